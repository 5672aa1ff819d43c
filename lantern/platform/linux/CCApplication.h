#ifndef LANTERN_CCAPPLICATION_H
#define LANTERN_CCAPPLICATION_H

// The engine's application object; the game derives from it and supplies the start-up and
// background hooks. The one instance that exists is reached through sharedApplication.

#include "platform/CCApplicationProtocol.h"

NS_CC_BEGIN

class CC_DLL CCApplication : public CCApplicationProtocol
{
public:
    // Becomes the shared application.
    CCApplication();
    ~CCApplication() override;

    // Null when no application exists.
    static CCApplication* sharedApplication();

    // Runs applicationDidFinishLaunching and, when it returns true, starts the main loop.
    // Returns 0 at once either way: the frame loop (CCFrameLoop) drives the frames.
    virtual int run();

    // Passed to the display-link caller.
    void setAnimationInterval(double interval) override;
    // From the device locale's language; codes outside the table give English.
    ccLanguageType getCurrentLanguage() override;
    // Always the phone.
    TargetPlatform getTargetPlatform() override;

    CCApplication(const CCApplication&) = delete;
    CCApplication& operator=(const CCApplication&) = delete;
};

NS_CC_END

#endif
