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
    for (size_t i = 0; i < whole.size(); ++i)
    {
        // A character begins at each byte that does not continue one.
        if ((static_cast<unsigned char>(whole[i]) & 0xC0) != 0x80 && ++characters == kMaxLogQuotedCharacters + 1)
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
