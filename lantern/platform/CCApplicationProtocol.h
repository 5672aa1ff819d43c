#ifndef LANTERN_CCAPPLICATIONPROTOCOL_H
#define LANTERN_CCAPPLICATIONPROTOCOL_H

// What the engine asks of the application object: the start-up and background hooks the
// game implements, the frame interval, the device language and the platform.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

enum ccLanguageType
{
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform
{
    kTargetWindows,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
};

class CC_DLL CCApplicationProtocol
{
public:
    virtual ~CCApplicationProtocol() {}

    // Sets up the engine and the first scene; true lets the main loop start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Seconds per frame.
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

NS_CC_END

#endif
