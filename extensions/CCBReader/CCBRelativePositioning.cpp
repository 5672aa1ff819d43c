/*
 * Converts a layout document's positions, sizes and scales into absolute values against a
 * container size, and applies scales to nodes. Each function switches on a type code read from the
 * document. Percent cases go through ccbPercentOf, and resolution cases multiply by the reader's
 * resolution scale.
 */
#include "CCBRelativePositioning.h"

#include <cmath>

#include "CCBReader.h"
#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

float ccbPercentOf(float containerLength, float value)
{
    const float product = containerLength * value / 100.0f;
    // A product of infinity or NaN, for example from an infinite container width, gives 0 so that
    // no non-finite value reaches the trunc call.
    if (!std::isfinite(product))
    {
        return 0;
    }
    // Cuts toward zero and stays a float: 320 * 33 / 100 = 105.6 gives 105, and -105.6 gives -105.
    return std::trunc(product);
}

CCPoint getAbsolutePosition(const CCPoint& pt, int nType, const CCSize& containerSize)
{
    const float s = CCBReader::getResolutionScale();
    switch (nType)
    {
    case kCCBPositionTypeRelativeBottomLeft:
        return pt;
    // Measures y down from the container's top: in a 480-high container, y 30 becomes 450.
    case kCCBPositionTypeRelativeTopLeft:
        return CCPoint(pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeTopRight:
        return CCPoint(containerSize.width - pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeBottomRight:
        return CCPoint(containerSize.width - pt.x, pt.y);
    case kCCBPositionTypePercent:
        // Both axes are read as percentages: 50 of a 320-wide container gives 160.
        return CCPoint(ccbPercentOf(containerSize.width, pt.x), ccbPercentOf(containerSize.height, pt.y));
    case kCCBPositionTypeMultiplyResolution:
        return CCPoint(pt.x * s, pt.y * s);
    default:
        // An unknown position type gives the origin, while getAbsoluteSize keeps the size as read.
        return CCPoint(0, 0);
    }
}

CCSize getAbsoluteSize(const CCSize& size, int nType, const CCSize& containerSize)
{
    const float s = CCBReader::getResolutionScale();
    switch (nType)
    {
    case kCCBSizeTypeAbsolute:
        return size;
    case kCCBSizeTypePercent:
        return CCSize(ccbPercentOf(containerSize.width, size.width), ccbPercentOf(containerSize.height, size.height));
    case kCCBSizeTypeRelativeContainer:
        // The size is an inset from the container: 320 wide less 20 gives 300.
        return CCSize(containerSize.width - size.width, containerSize.height - size.height);
    case kCCBSizeTypeHorizontalPercent:
        return CCSize(ccbPercentOf(containerSize.width, size.width), size.height);
    case kCCBSizeTypeVerticalPercent:
        return CCSize(size.width, ccbPercentOf(containerSize.height, size.height));
    case kCCBSizeTypeMultiplyResolution:
        return CCSize(size.width * s, size.height * s);
    default:
        CCLog("Unknown CCB type.");
        return size;
    }
}

void setRelativeScale(CCNode* pNode, float fScaleX, float fScaleY, int nType)
{
    // Only the resolution type changes the scale. Any other type sets the values as given.
    if (nType == kCCBScaleTypeMultiplyResolution)
    {
        const float s = CCBReader::getResolutionScale();
        fScaleX *= s;
        fScaleY *= s;
    }
    pNode->setScaleX(fScaleX);
    pNode->setScaleY(fScaleY);
}

NS_CC_EXT_END
