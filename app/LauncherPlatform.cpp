#include "LauncherPlatform.h"

#include <string>

#include "Platform_CallBack.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCPlatformPaths.h"

namespace {

// The texts live until the next call, as the platform layer's answers do.
const char* documentsRoot()
{
    static std::string root;
    root = lantern::CCPlatformPaths::getDocumentsRoot();
    return root.c_str();
}

const char* locale()
{
    static std::string text;
    text = lantern::CCDevice::getLocale();
    return text.c_str();
}

}

void LauncherPlatform::fill()
{
    Platform_CallBack::getResPath = &documentsRoot;
    Platform_CallBack::getLocaleInfo = &locale;
}
