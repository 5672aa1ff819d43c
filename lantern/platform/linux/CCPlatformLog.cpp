/*
 * Writes a printf-style message to standard error and ends it with a newline, so callers pass no
 * trailing newline.
 */
#include "platform/linux/CCPlatformLog.h"

#include <cstdarg>
#include <cstdio>

NS_CC_BEGIN

void CCPlatformLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

NS_CC_END
