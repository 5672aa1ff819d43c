#ifndef LANTERN_CCTEXTCOMPOSERLINUX_H
#define LANTERN_CCTEXTCOMPOSERLINUX_H

// Composes text written with combining marks or conjoining jamo (ICU's NFC), one segment at a
// time (a letter and what composes with it), and only where the caller's faces hold what it
// composes to: a font holding the precomposed letters but not the marks draws the letter
// whole, while a segment whose composed letter no face holds stays as it was written. Text
// with nothing to compose is handed back as it is, without a call to the normaliser.

#include <unicode/utypes.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "CCPlatformMacros.h"
#include "platform/linux/CCTextShaperLinux.h"

struct UNormalizer2;

NS_CC_BEGIN

class CCTextComposerLinux
{
public:
    // Segments longer than this (a letter with more marks than a shaper's cluster holds) stay
    // as they are: reordering marks in a segment costs the square of its length.
    static const size_t kLongestSegment = CCTextShaperLinux::kMaxContinuingCharacters + 1;

    // Whether the face that draws base holds every one of count characters.
    typedef std::function<bool(char32_t base, const char32_t* characters, size_t count)> Holds;

    CCTextComposerLinux();
    CCTextComposerLinux(const CCTextComposerLinux&) = delete;
    CCTextComposerLinux& operator=(const CCTextComposerLinux&) = delete;

    // The text with each segment that composes, and that holds accepts, composed; the text
    // itself when none does. What it hands back lives until the next call.
    const std::u32string& compose(const std::u32string& text, const Holds& holds);

private:
    // Whether some segment of the text may compose (ICU's quick check says it is not composed).
    bool mayCompose(const std::u32string& text);
    // The end of the segment that begins at begin.
    size_t segmentEnd(const std::u32string& text, size_t begin) const;
    // Composes text[begin, end) into m_segment; false when that composes nothing.
    bool composeSegment(const std::u32string& text, size_t begin, size_t end);
    // Normalises m_source into m_target.
    bool normalize();

    const UNormalizer2* m_normalizer;
    std::vector<UChar> m_source;
    std::vector<UChar> m_target;
    std::u32string m_segment;
    std::u32string m_composed;
};

NS_CC_END

#endif
