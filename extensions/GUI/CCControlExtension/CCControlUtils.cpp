/*
 * Stateless helpers for the control extension: placing a sprite-frame sprite in a node, converting
 * between RGB and HSV with hue in degrees, and taking the bounding union of two rectangles.
 */
#include "GUI/CCControlExtension/CCControlUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base_nodes/CCNode.h"
#include "sprite_nodes/CCSprite.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCSprite* CCControlUtils::addSpriteToTargetWithPosAndAnchor(const char* spriteName, CCNode* target, CCPoint pos,
                                                           CCPoint anchor)
{
    // Null for a null name or target, or when no sprite can be made from that frame name.
    if (!spriteName || !target)
    {
        return nullptr;
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(spriteName);
    if (!sprite)
    {
        return nullptr;
    }
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

HSV CCControlUtils::HSVfromRGB(RGBA value)
{
    HSV out;
    double max = std::max(value.r, std::max(value.g, value.b));
    double min = std::min(value.r, std::min(value.g, value.b));
    out.v = max;
    // Black has no saturation or hue and is marked with hue -1.
    if (max <= 0)
    {
        out.s = 0;
        out.h = -1;
        return out;
    }
    double delta = max - min;
    out.s = delta / max;
    if (delta == 0)
    {
        // A grey has no hue.
        out.h = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    // With r=1, g=0.5, b=0 the hue is 0.5 × 60 = 30. With r=1, g=0, b=0.5 it is -30, which wraps
    // to 330.
    if (value.r >= max)
    {
        out.h = (value.g - value.b) / delta;
    }
    else if (value.g >= max)
    {
        out.h = 2 + (value.b - value.r) / delta;
    }
    else
    {
        out.h = 4 + (value.r - value.g) / delta;
    }
    out.h *= 60;
    if (out.h < 0)
    {
        out.h += 360;
    }
    return out;
}

RGBA CCControlUtils::RGBfromHSV(HSV value)
{
    RGBA out;
    out.a = 1;
    if (value.s <= 0)
    {
        // A zero saturation gives grey only for the NaN hue that HSVfromRGB uses for greys. Any
        // other hue, including the -1 black marker, gives black.
        double grey = std::isnan(value.h) ? value.v : 0;
        out.r = out.g = out.b = grey;
        return out;
    }
    double hh = value.h;
    // 360 and above is red again; so is a hue no whole sector number can hold.
    if (!(hh < 360 && hh > -360))
    {
        hh = 0;
    }
    hh /= 60;
    // The sector is the hue's whole part after dividing by 60. With h=30, s=1, v=1: i=0 and f=0.5,
    // so p=0 and t=0.5, giving (1, 0.5, 0).
    long i = static_cast<long>(hh);
    double f = hh - i;
    double p = value.v * (1 - value.s);
    double q = value.v * (1 - value.s * f);
    double t = value.v * (1 - value.s * (1 - f));
    switch (i)
    {
    case 0: out.r = value.v; out.g = t; out.b = p; break;
    case 1: out.r = q; out.g = value.v; out.b = p; break;
    case 2: out.r = p; out.g = value.v; out.b = t; break;
    case 3: out.r = p; out.g = q; out.b = value.v; break;
    case 4: out.r = t; out.g = p; out.b = value.v; break;
    // Sector 5 lands here, along with any other sector number.
    default: out.r = value.v; out.g = p; out.b = q; break;
    }
    return out;
}

CCRect CCControlUtils::CCRectUnion(const CCRect& src1, const CCRect& src2)
{
    // Takes the smallest minimum corner and the largest maximum corner. (0,0,10,10) and
    // (5,-5,10,10) give (0,-5,15,15). A zero-size rect still stretches the union to include its
    // origin.
    float x1 = std::min(src1.getMinX(), src2.getMinX());
    float y1 = std::min(src1.getMinY(), src2.getMinY());
    float x2 = std::max(src1.getMaxX(), src2.getMaxX());
    float y2 = std::max(src1.getMaxY(), src2.getMaxY());
    return CCRectMake(x1, y1, x2 - x1, y2 - y1);
}

NS_CC_EXT_END
