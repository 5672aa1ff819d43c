#include "platform/CCCommon.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/linux/SDLMessageBox.h"

NS_CC_BEGIN

namespace {

const char* const kLanternVersion = "2.2.0";

// Read by the loader threads too.
std::atomic<bool> s_debugLogEnabled(false);

// "Lantern: " and the message, cut to kMaxLogLength characters, then a newline.
void writeLog(FILE* stream, const char* format, va_list args)
{
    char buffer[kMaxLogLength + 1];
    vsnprintf(buffer, sizeof(buffer), format, args);
    fprintf(stream, "Lantern: %s\n", buffer);
    fflush(stream);
}

// Whether a byte of UTF-8 text starts a character; `continuing` counts the bytes the one before
// still owes. A byte continuing no character counts as one of its own, as a decoder shows it, so
// that no run of bytes counts as fewer characters than a fourth of its length.
bool startsCharacter(unsigned char byte, size_t& continuing)
{
    if ((byte & 0xC0) == 0x80 && continuing > 0)
    {
        --continuing;
        return false;
    }
    continuing = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    return true;
}

}

void CCLog(const char* pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    writeLog(stdout, pszFormat, ap);
    va_end(ap);
}

std::string CCLogQuoted(const char* text)
{
    const std::string whole = text ? text : "";
    size_t characters = 0;
    size_t cut = whole.size();
    size_t continuing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
    {
        if (!startsCharacter(static_cast<unsigned char>(whole[i]), continuing))
        {
            continue;
        }
        if (++characters == kMaxLogQuotedCharacters + 1)
        {
            cut = i;
        }
    }
    if (characters <= kMaxLogQuotedCharacters)
    {
        return "\"" + whole + "\"";
    }
    return "\"" + whole.substr(0, cut) + "...\" (" + std::to_string(characters) + " characters)";
}

void CCLuaLog(const char* pszText)
{
    // Script text is never a format string.
    fputs(pszText ? pszText : "", stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

void CCSetDebugLogEnabled(bool enabled)
{
    s_debugLogEnabled = enabled;
}

bool CCDebugLogEnabled()
{
    return s_debugLogEnabled;
}

void CCDebugLogLine(const char* pszText)
{
    if (!s_debugLogEnabled)
    {
        return;
    }
    fputs(pszText ? pszText : "", stderr);
    fputc('\n', stderr);
}

void CCDebugLog(const char* pszFormat, ...)
{
    if (!s_debugLogEnabled)
    {
        return;
    }
    va_list ap;
    va_start(ap, pszFormat);
    writeLog(stderr, pszFormat, ap);
    va_end(ap);
}

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    CCLog("%s: %s", pszTitle ? pszTitle : "", pszMsg ? pszMsg : "");
    showSDLMessageBox(pszTitle, pszMsg);
}

const char* lanternVersion()
{
    return kLanternVersion;
}

NS_CC_END
