/*
 * Answers device questions for the engine. The DPI is derived once from the shared view's scale.
 * Model and system version come from uname. The locale comes from an override or LANG, reduced to
 * its language and region.
 */
#include "platform/linux/CCDevice.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>

#include "platform/CCCommon.h"
#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

namespace {

// The base density; at a content scale of 2, getDPI gives 326.
const int kPhoneDPI = 163;

std::string s_localeOverride;

// "zh_CN.UTF-8@modifier" to "zh_CN"; empty for C, POSIX and anything that is not a name.
std::string localeName(const std::string& raw)
{
    // Everything from the first "." or "@" is dropped: "zh_CN.UTF-8@mod" becomes "zh_CN".
    const std::string name = raw.substr(0, raw.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
    {
        return std::string();
    }
    for (char c : name)
    {
        // Only letters, digits, "_" and "-" pass; any other character empties the result with one
        // log line.
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
        {
            CCLog("CCDevice: locale \"%s\" ignored: not a locale name", raw.c_str());
            return std::string();
        }
    }
    return name;
}

}

int CCDevice::getDPI()
{
    static int s_dpi = -1;
    if (s_dpi < 0)
    {
        EAGLView* view = EAGLView::sharedEGLView();
        const float scale = view ? view->getContentScaleFactor() : 1.0f;
        // The result is cached even when no view exists yet, in which case it is 163.
        s_dpi = static_cast<int>(scale * kPhoneDPI);
    }
    return s_dpi;
}

std::string CCDevice::getModel()
{
    utsname names;
    return uname(&names) == 0 ? std::string(names.machine) : std::string();
}

std::string CCDevice::getSystemVersion()
{
    utsname names;
    return uname(&names) == 0 ? std::string(names.release) : std::string();
}

std::string CCDevice::getLocale()
{
    if (!s_localeOverride.empty())
    {
        return localeName(s_localeOverride);
    }
    const char* lang = getenv("LANG");
    return localeName(lang ? lang : "");
}

std::string CCDevice::getLanguageCode()
{
    std::string code = getLocale();
    // "zh_CN" and "pt-BR" both keep only the part before the separator, then lower-case it.
    code = code.substr(0, code.find_first_of("_-"));
    for (char& c : code)
    {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

void CCDevice::setLocaleOverride(const std::string& locale)
{
    s_localeOverride = locale;
}

NS_CC_END
