#ifndef LANTERN_EXT_CCBROTATEYTO_H
#define LANTERN_EXT_CCBROTATEYTO_H

// Turns its target's rotation Y to an angle, the long way if need be, as CCBRotateTo does.

#include "CCBRotateTo.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBRotateYTo
    : public CCBRotateFieldTo<CCBRotateYTo, &lantern::CCNode::getRotationY, &lantern::CCNode::setRotationY>
{
};

NS_CC_EXT_END

#endif
