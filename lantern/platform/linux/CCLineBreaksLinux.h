#ifndef LANTERN_CCLINEBREAKSLINUX_H
#define LANTERN_CCLINEBREAKSLINUX_H

// Where a line may begin in a paragraph, by Unicode's line breaking rules as ICU's line break
// iterator applies them (with its dictionaries for Thai, Lao, Khmer and Myanmar, written without
// spaces). A Chinese paragraph takes ICU's rules for Chinese, which let a line end before an
// opening quotation mark and after a closing one; other text the root rules, which glue them to
// both neighbours (Japanese keeps those stricter rules). Text of plain Latin letters, digits and
// spaces, whose only breaks are after its spaces, never reaches an iterator. The iterators and
// their buffers serve the process, taken in turn.

#include <mutex>
#include <string>
#include <vector>

#include "CCPlatformMacros.h"

struct UBreakIterator;

NS_CC_BEGIN

class CCLineBreaksLinux
{
public:
    static constexpr char32_t kZeroWidthSpace = 0x200B;
    static constexpr char32_t kSoftHyphen = 0x00AD;

    static CCLineBreaksLinux& shared();

    // Held while find's answer is read.
    std::mutex& mutex() { return m_mutex; }

    // For each character of text[begin, end), nonzero where a line may begin before it (never
    // before the first). Valid until the next call.
    const std::vector<unsigned char>& find(const std::u32string& text, size_t begin, size_t end);
    // The same, always from the iterator.
    const std::vector<unsigned char>& findWithIterator(const std::u32string& text, size_t begin, size_t end);

    // Whether the text's breaks are just those after its spaces: letters, digits and spaces, with
    // the punctuation that never breaks after a letter (. , : ; ' ") and never after a space.
    static bool breaksOnlyAfterSpaces(const std::u32string& text, size_t begin, size_t end);
    // Whether the paragraph is Chinese: it holds Han ideographs and no kana or Hangul. Judged from
    // the text alone, never from the machine's locale.
    static bool isChinese(const std::u32string& text, size_t begin, size_t end);

    ~CCLineBreaksLinux();

private:
    CCLineBreaksLinux();
    CCLineBreaksLinux(const CCLineBreaksLinux&) = delete;
    CCLineBreaksLinux& operator=(const CCLineBreaksLinux&) = delete;

    void findAfterSpaces(const std::u32string& text, size_t begin, size_t end);
    // The paragraph in UTF-16, and the character each of its units begins or continues.
    void toUtf16(const std::u32string& text, size_t begin, size_t end);

    std::mutex m_mutex;
    UBreakIterator* m_iterator;
    // By the rules for Chinese; null where ICU has none, and Chinese takes the root rules.
    UBreakIterator* m_chineseIterator;
    std::vector<unsigned char> m_breaks;
    std::u16string m_utf16;
    std::vector<size_t> m_characterOf;
};

NS_CC_END

#endif
