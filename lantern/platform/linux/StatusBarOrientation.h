#ifndef LANTERN_STATUSBARORIENTATION_H
#define LANTERN_STATUSBARORIENTATION_H

// The interface orientation that the keyboard and the accelerometer turn their values by.
// A desktop window never turns, so it stays portrait unless set (tests set it).

#include "CCPlatformMacros.h"

NS_CC_BEGIN

enum
{
    kStatusBarOrientationPortrait = 1,
    kStatusBarOrientationPortraitUpsideDown = 2,
    kStatusBarOrientationLandscapeRight = 3,
    kStatusBarOrientationLandscapeLeft = 4,
};

class CC_DLL StatusBarOrientation
{
public:
    static int get();
    static void set(int orientation);
};

NS_CC_END

#endif
