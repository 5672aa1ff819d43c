#include "platform/linux/CCLineBreaksLinux.h"

#include <unicode/ubrk.h>

NS_CC_BEGIN

namespace {

bool isLetterOrDigit(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Punctuation that joins the letter before it: a line breaks neither before nor after it there.
bool isJoiningPunctuation(char32_t c)
{
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == '"';
}

}  // namespace

CCLineBreaksLinux& CCLineBreaksLinux::shared()
{
    static CCLineBreaksLinux breaks;
    return breaks;
}

CCLineBreaksLinux::CCLineBreaksLinux() : m_iterator(nullptr)
{
    UErrorCode status = U_ZERO_ERROR;
    m_iterator = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    if (U_FAILURE(status))
    {
        m_iterator = nullptr;
    }
}

CCLineBreaksLinux::~CCLineBreaksLinux()
{
    if (m_iterator)
    {
        ubrk_close(m_iterator);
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

const std::vector<unsigned char>& CCLineBreaksLinux::find(const std::u32string& text, size_t begin, size_t end)
{
    if (!m_iterator || breaksOnlyAfterSpaces(text, begin, end))
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    return findWithIterator(text, begin, end);
}

void CCLineBreaksLinux::findAfterSpaces(const std::u32string& text, size_t begin, size_t end)
{
    m_breaks.assign(end - begin, 0);
    for (size_t i = begin + 1; i < end; ++i)
    {
        m_breaks[i - begin] = text[i - 1] == ' ' && text[i] != ' ';
    }
}

const std::vector<unsigned char>& CCLineBreaksLinux::findWithIterator(const std::u32string& text, size_t begin,
                                                                      size_t end)
{
    if (!m_iterator)
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    m_breaks.assign(end - begin, 0);
    toUtf16(text, begin, end);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_iterator, reinterpret_cast<const UChar*>(m_utf16.data()), static_cast<int32_t>(m_utf16.size()),
                 &status);
    if (U_FAILURE(status))
    {
        findAfterSpaces(text, begin, end);
        return m_breaks;
    }
    for (int32_t unit = ubrk_first(m_iterator); unit != UBRK_DONE; unit = ubrk_next(m_iterator))
    {
        if (unit > 0 && static_cast<size_t>(unit) < m_utf16.size())
        {
            m_breaks[m_characterOf[static_cast<size_t>(unit)]] = 1;
        }
    }
    return m_breaks;
}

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
