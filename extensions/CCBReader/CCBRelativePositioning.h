#ifndef LANTERN_EXT_CCBRELATIVEPOSITIONING_H
#define LANTERN_EXT_CCBRELATIVEPOSITIONING_H

// How a layout document's positions, sizes and scales become absolute values against a
// container, shared by the loaders and the timeline player.

#include "cocoa/CCGeometry.h"

namespace lantern {
class CCNode;
}

NS_CC_EXT_BEGIN

// W * v / 100 cut towards zero. A product that is not finite gives 0; one beyond the
// range of int is already whole and is kept, so no float is ever converted out of range.
float ccbPercentOf(float containerLength, float value);

lantern::CCPoint getAbsolutePosition(const lantern::CCPoint& pt, int nType, const lantern::CCSize& containerSize);
// Logs "Unknown CCB type." for a type above 5 and gives the size as read.
lantern::CCSize getAbsoluteSize(const lantern::CCSize& size, int nType, const lantern::CCSize& containerSize);
void setRelativeScale(lantern::CCNode* pNode, float fScaleX, float fScaleY, int nType);

NS_CC_EXT_END

#endif
