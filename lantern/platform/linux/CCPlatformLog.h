#ifndef LANTERN_CCPLATFORMLOG_H
#define LANTERN_CCPLATFORMLOG_H

// The platform classes' log: the system log (standard error here), without CCLog's prefix.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

void CC_DLL CCPlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

NS_CC_END

#endif
