/*
 * Rewrites UTF-32 text into ICU's NFC one segment at a time. A segment is a character plus the
 * ones after it that NFC puts no boundary before. compose first asks mayCompose whether any work
 * is needed, then walks the segments with segmentEnd. Each segment goes to UTF-16 in m_source, is
 * normalised into m_target and comes back in m_segment. Segments the caller accepts are spliced
 * into m_composed. These buffers are reused members, so each result lives only until the next
 * compose.
 */
#include "platform/linux/CCTextComposerLinux.h"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// Below the first combining mark every character is composed and composes with nothing before it.
const char32_t kFirstComposing = 0x0300;

// Code points from U+10000 on take a surrogate pair: U+10000 itself becomes D800 DC00.
void appendUtf16(std::vector<UChar>& out, char32_t character)
{
    if (U_IS_BMP(character))
    {
        out.push_back(static_cast<UChar>(character));
        return;
    }
    out.push_back(U16_LEAD(character));
    out.push_back(U16_TRAIL(character));
}

void toUtf16(const std::u32string& text, size_t begin, size_t end, std::vector<UChar>& out)
{
    out.clear();
    for (size_t i = begin; i < end; ++i)
    {
        appendUtf16(out, text[i]);
    }
}

void toUtf32(const UChar* text, size_t length, std::u32string& out)
{
    out.clear();
    for (size_t i = 0; i < length;)
    {
        UChar32 character = 0;
        // U16_NEXT moves i past one or two units, so the loop header does not advance it.
        U16_NEXT(text, i, length, character);
        out.push_back(static_cast<char32_t>(character));
    }
}

}  // namespace

CCTextComposerLinux::CCTextComposerLinux() : m_normalizer(nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    m_normalizer = unorm2_getNFCInstance(&status);
    // With the normaliser left null, mayCompose refuses every text and compose hands each one back
    // unchanged.
    if (U_FAILURE(status))
    {
        CCLog("ICU: no composing normaliser: %s", u_errorName(status));
        m_normalizer = nullptr;
    }
}

const std::u32string& CCTextComposerLinux::compose(const std::u32string& text, const Holds& holds)
{
    if (!mayCompose(text))
    {
        return text;
    }
    m_composed.clear();
    size_t copied = 0;
    for (size_t begin = 0; begin < text.size();)
    {
        // Worked example: for "e", U+0301, "x" the first segment is [0, 2) and composes to U+00E9.
        // If holds accepts it, the result is U+00E9 then "x". The one-character segment [2, 3) is
        // left alone.
        const size_t end = segmentEnd(text, begin);
        if (composeSegment(text, begin, end) && holds(text[begin], m_segment.data(), m_segment.size()))
        {
            // Only the text since the last spliced segment is copied here.
            m_composed.append(text, copied, begin - copied);
            m_composed += m_segment;
            copied = end;
        }
        begin = end;
    }
    // copied stays 0 only when nothing was replaced, because each replacement moves it to a
    // segment end of at least 1.
    if (copied == 0)
    {
        return text;
    }
    m_composed.append(text, copied, std::u32string::npos);
    return m_composed;
}

bool CCTextComposerLinux::mayCompose(const std::u32string& text)
{
    // Each character takes at most two UTF-16 units, so this keeps the length within the int32_t
    // that ICU takes.
    if (!m_normalizer || text.size() > static_cast<size_t>(INT_MAX) / 2
        || std::none_of(text.begin(), text.end(), [](char32_t c) { return c >= kFirstComposing; }))
    {
        return false;
    }
    toUtf16(text, 0, text.size(), m_source);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizationCheckResult check =
        unorm2_quickCheck(m_normalizer, m_source.data(), static_cast<int32_t>(m_source.size()), &status);
    // UNORM_MAYBE counts as possibly composing; only a clear yes, or an ICU error, skips the
    // segment walk.
    return U_SUCCESS(status) && check != UNORM_YES;
}

size_t CCTextComposerLinux::segmentEnd(const std::u32string& text, size_t begin) const
{
    // Starting one past begin makes every segment at least one character long, so compose's loop
    // always advances.
    size_t end = begin + 1;
    while (end < text.size() && !unorm2_hasBoundaryBefore(m_normalizer, static_cast<UChar32>(text[end])))
    {
        ++end;
    }
    return end;
}

bool CCTextComposerLinux::composeSegment(const std::u32string& text, size_t begin, size_t end)
{
    // A character alone composes with nothing (what NFC changes there, such as a compatibility
    // ideograph, is drawn as written).
    if (end - begin < 2 || end - begin > kLongestSegment)
    {
        return false;
    }
    toUtf16(text, begin, end, m_source);
    if (!normalize())
    {
        return false;
    }
    toUtf32(m_target.data(), m_target.size(), m_segment);
    // A segment that NFC only reorders keeps its length and counts as composing nothing.
    return m_segment.size() < end - begin;
}

bool CCTextComposerLinux::normalize()
{
    // A segment that composes is no longer in UTF-16 either; one that grows overflows and stays.
    m_target.resize(std::max<size_t>(m_source.size(), 1));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unorm2_normalize(m_normalizer, m_source.data(), static_cast<int32_t>(m_source.size()),
                                            m_target.data(), static_cast<int32_t>(m_target.size()), &status);
    if (U_FAILURE(status))
    {
        return false;
    }
    // Once no error is reported, length is what ICU wrote, at most the buffer's size.
    m_target.resize(static_cast<size_t>(length));
    return true;
}

NS_CC_END
