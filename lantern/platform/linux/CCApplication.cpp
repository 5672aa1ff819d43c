/*
 * Keeps one global pointer to the most recently constructed application, passes start-up to the
 * game's launch hook and frame timing to the display-link caller, and maps the device's language
 * code to the engine's language through a fixed table.
 */
#include "platform/linux/CCApplication.h"


#include "platform/linux/CCDevice.h"
#include "platform/linux/CCDirectorCaller.h"

NS_CC_BEGIN

namespace {

CCApplication* s_pSharedApplication = nullptr;

struct LanguageCode
{
    const char* code;
    ccLanguageType language;
};

const LanguageCode kLanguageCodes[] = {
    {"en", kLanguageEnglish},  {"zh", kLanguageChinese},   {"fr", kLanguageFrench},
    {"it", kLanguageItalian},  {"de", kLanguageGerman},    {"es", kLanguageSpanish},
    {"ru", kLanguageRussian},  {"ko", kLanguageKorean},    {"ja", kLanguageJapanese},
    {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
};

}

CCApplication::CCApplication()
{
    // A later application replaces an earlier one as shared; the destructor clears the pointer
    // only when it still names this object, so destroying an older one leaves the newer in place.
    s_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    if (s_pSharedApplication == this)
    {
        s_pSharedApplication = nullptr;
    }
}

CCApplication* CCApplication::sharedApplication()
{
    return s_pSharedApplication;
}

int CCApplication::run()
{
    if (applicationDidFinishLaunching())
    {
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return 0;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    const std::string code = CCDevice::getLanguageCode();
    // The whole code is compared, so only a code exactly equal to one of the table's two-letter
    // entries matches; anything longer falls through to English.
    for (const LanguageCode& entry : kLanguageCodes)
    {
        if (code == entry.code)
        {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform()
{
    return kTargetIphone;
}

NS_CC_END
