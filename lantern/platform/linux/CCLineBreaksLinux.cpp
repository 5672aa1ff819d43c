/*
 * Finds where a line may begin in a span of UTF-32 text, as one flag per character, through one
 * instance shared by the process. find first checks whether the span holds only ASCII letters,
 * digits, spaces and joining punctuation; if so it marks breaks after runs of spaces without
 * asking ICU. Otherwise findWithIterator converts the span to UTF-16, keeping a map from each unit
 * back to its character. It picks the Chinese iterator when isChinese holds and the root one
 * otherwise, and flags the character at each boundary ICU reports. The iterators and the m_breaks,
 * m_utf16 and m_characterOf buffers are shared state, so an answer lasts only until the next call.
 */
#include "platform/linux/CCLineBreaksLinux.h"

#include <unicode/ubrk.h>
#include <unicode/uscript.h>

#include <initializer_list>

NS_CC_BEGIN

namespace {

bool isLetterOrDigit(char32_t c)
{
    // ASCII only: an accented or non-Latin letter is not counted here, so text holding one goes to
    // the iterator.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Punctuation that joins the letter before it: a line breaks neither before nor after it there.
bool isJoiningPunctuation(char32_t c)
{
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '"';
}

// A line break iterator by the locale's rules; null when ICU can not open one.
UBreakIterator* openIterator(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // An empty locale selects ICU's root rules.
    UBreakIterator* iterator = ubrk_open(UBRK_LINE, locale, nullptr, 0, &status);
    if (U_FAILURE(status))
    {
        return nullptr;
    }
    return iterator;
}

}  // namespace

CCLineBreaksLinux& CCLineBreaksLinux::shared()
{
    static CCLineBreaksLinux breaks;
    return breaks;
}

// Both iterators are opened once for the process. Either may be null, and every path that uses one
// checks it first.
CCLineBreaksLinux::CCLineBreaksLinux() : m_iterator(openIterator("")), m_chineseIterator(openIterator("zh"))
{
}

CCLineBreaksLinux::~CCLineBreaksLinux()
{
    // Each iterator is closed only if it was opened.
    for (UBreakIterator* iterator : {m_iterator, m_chineseIterator})
    {
        if (iterator)
        {
            ubrk_close(iterator);
        }
    }
}

bool CCLineBreaksLinux::breaksOnlyAfterSpaces(const std::u32string& text, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
    {
        const char32_t c = text[i];
        if (isLetterOrDigit(c) || c == ' ')
        {
            continue;
        }
        // After a space, a full stop may begin a number, a comma may not begin a line.
        if (!isJoiningPunctuation(c) || (i > begin && text[i - 1] == ' '))
        {
            return false;
        }
    }
    return true;
}

bool CCLineBreaksLinux::isChinese(const std::u32string& text, size_t begin, size_t end)
{
    bool han = false;
    for (size_t i = begin; i < end; ++i)
    {
        const char32_t c = text[i];
        // Below the CJK radicals only the Hangul jamo are of these scripts; the common ideographs,
        // kana and Hangul syllables are told without asking.
        if (c < 0x2E80 && (c < 0x1100 || c > 0x11FF))
        {
            continue;
        }
        // Han of the unified block and of extension A is recognised without ICU; for example
        // U+4E2D sets han.
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
        {
            han = true;
            continue;
        }
        // Hiragana, katakana and Hangul syllables mark Japanese or Korean at once, so the span is
        // not Chinese however much Han it also holds.
        if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xAC00 && c <= 0xD7A3))
        {
            return false;
        }
        // The remaining characters at or above U+2E80, and the Hangul jamo, are asked of ICU. Only
        // a kana or Hangul script ends the scan, and a Han script counts as Han.
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
        if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA
            || script == USCRIPT_HANGUL)
        {
            return false;
        }
        han = han || script == USCRIPT_HAN;
    }
    return han;
}

const std::vector<unsigned char>& CCLineBreaksLinux::find(const std::u32string& text, size_t begin, size_t end)
{
    // Without the root iterator every span takes the spaces rule.
    if (!m_iterator || breaksOnlyAfterSpaces(text, begin, end))
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    return findWithIterator(text, begin, end);
}

void CCLineBreaksLinux::findAfterSpaces(const std::u32string& text, size_t begin, size_t end)
{
    // The first character never gets a break. For example "ab cd" from 0 gives 0,0,0,1,0, flagging
    // only the 'c' after the space; a run of spaces breaks once, before the character that ends
    // it.
    m_breaks.assign(end - begin, 0);
    for (size_t i = begin + 1; i < end; ++i)
    {
        m_breaks[i - begin] = text[i - 1] == ' ' && text[i] != ' ';
    }
}

const std::vector<unsigned char>& CCLineBreaksLinux::findWithIterator(const std::u32string& text, size_t begin,
                                                                      size_t end)
{
    // A Chinese span takes the Chinese iterator only when it opened; otherwise it takes the root
    // one, which may itself be null.
    UBreakIterator* iterator = m_chineseIterator && isChinese(text, begin, end) ? m_chineseIterator : m_iterator;
    if (!iterator)
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    m_breaks.assign(end - begin, 0);
    // ICU works on UTF-16, so the offsets it returns are units, which are translated back to
    // characters through m_characterOf.
    toUtf16(text, begin, end);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(m_utf16.data()), static_cast<int32_t>(m_utf16.size()),
                 &status);
    if (U_FAILURE(status))
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    for (int32_t unit = ubrk_first(iterator); unit != UBRK_DONE; unit = ubrk_next(iterator))
    {
        // Offset 0 and the length are the span's own edges, not breaks between characters. For
        // U+1F600 followed by 'a', units 0 and 1 map to character 0 and unit 2 to character 1, so
        // a boundary at unit 2 flags character 1.
        if (unit > 0 && static_cast<size_t>(unit) < m_utf16.size())
        {
            m_breaks[m_characterOf[static_cast<size_t>(unit)]] = 1;
        }
    }
    return m_breaks;
}

// Characters are written in order, a supplementary one as a high then a low surrogate, and each
// unit records its character's index relative to begin.
void CCLineBreaksLinux::toUtf16(const std::u32string& text, size_t begin, size_t end)
{
    m_utf16.clear();
    m_characterOf.clear();
    for (size_t i = begin; i < end; ++i)
    {
        char32_t c = text[i];
        // Not a character (a surrogate, past the last plane): the replacement character.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        {
            c = 0xFFFD;
        }
        // For example, U+1F600 minus 0x10000 is 0xF600, giving a high unit of 0xD800+0x3D = 0xD83D
        // and a low unit of 0xDC00+0x200 = 0xDE00.
        if (c >= 0x10000)
        {
            m_utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            m_characterOf.push_back(i - begin);
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        m_utf16.push_back(static_cast<char16_t>(c));
        m_characterOf.push_back(i - begin);
    }
}

NS_CC_END
