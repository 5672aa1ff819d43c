#ifndef LANTERN_EXT_CCCONTROLUTILS_H
#define LANTERN_EXT_CCCONTROLUTILS_H

// What the controls share: a sprite built from a cached frame, colour-space conversions and
// a rectangle union.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace lantern {
class CCNode;
class CCSprite;
}

NS_CC_EXT_BEGIN

// A pressed thumb or part is drawn grey; a disabled control's thumb half transparent.
static const lantern::ccColor3B kControlPressedColour = {166, 166, 166};
static const unsigned char kControlDisabledOpacity = 128;

struct RGBA
{
    double r = 0; // 0 to 1
    double g = 0;
    double b = 0;
    double a = 0;
};

struct HSV
{
    double h = 0; // degrees, 0 to 360; -1 for black, NaN for a grey
    double s = 0; // 0 to 1
    double v = 0;
};

class CC_DLL CCControlUtils
{
public:
    // A sprite of the cached frame, placed and added to the target; null and nothing added
    // when the frame is unknown.
    static lantern::CCSprite* addSpriteToTargetWithPosAndAnchor(const char* spriteName, lantern::CCNode* target,
                                                                lantern::CCPoint pos, lantern::CCPoint anchor);
    static HSV HSVfromRGB(RGBA value);
    static RGBA RGBfromHSV(HSV value);
    static lantern::CCRect CCRectUnion(const lantern::CCRect& src1, const lantern::CCRect& src2);
};

NS_CC_EXT_END

#endif
