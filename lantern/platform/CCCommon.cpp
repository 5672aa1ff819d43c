#include "platform/CCCommon.h"

#include <cstdarg>
#include <cstdio>

#include "platform/linux/SDLMessageBox.h"

NS_CC_BEGIN

namespace {

const char* const kLanternVersion = "2.2.0";

}

void CCLog(const char* pszFormat, ...)
{
    char szBuf[kMaxLogLength + 1];
    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(szBuf, sizeof(szBuf), pszFormat, ap);
    va_end(ap);
    printf("Lantern: %s\n", szBuf);
    fflush(stdout);
}

void CCLuaLog(const char* pszText)
{
    // Script text is never a format string.
    fputs(pszText ? pszText : "", stdout);
    fputc('\n', stdout);
    fflush(stdout);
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
