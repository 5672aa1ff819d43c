/*
 * Refuses every ETC load and logs the file name, or "(null)" when none is given.
 */
#include "textures/CCTextureETC.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

bool CCTextureETC::initWithFile(const char* file)
{
    CCLog("ETC textures are not supported on this platform: %s", file ? file : "(null)");
    return false;
}

NS_CC_END
