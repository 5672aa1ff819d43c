#ifndef LANTERN_CCDEVICE_H
#define LANTERN_CCDEVICE_H

// What the scripts and the engine may ask about the device: screen density, model, system
// version and the user's locale (LANG, or the launcher's --locale).

#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCDevice
{
public:
    // A phone's 163 dots per inch times the view's content scale, fixed at the first call.
    static int getDPI();
    // The machine name of uname ("x86_64").
    static std::string getModel();
    // The kernel release of uname.
    static std::string getSystemVersion();

    // "ll_CC" ("zh_CN" for "zh_CN.UTF-8"): the override when one is set, else LANG. Empty
    // for the C and POSIX locales, an unset LANG, and names that are not a locale.
    static std::string getLocale();
    // The language part of the locale in lower case ("zh"); empty without a locale.
    static std::string getLanguageCode();
    // Takes the place of LANG; an empty text removes the override.
    static void setLocaleOverride(const std::string& locale);
};

NS_CC_END

#endif
