#ifndef LANTERN_EXT_CCBROTATEXTO_H
#define LANTERN_EXT_CCBROTATEXTO_H

// Turns its target's rotation X to an angle, the long way if need be, as CCBRotateTo does.

#include "CCBRotateTo.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBRotateXTo
    : public CCBRotateFieldTo<CCBRotateXTo, &lantern::CCNode::getRotationX, &lantern::CCNode::setRotationX>
{
};

NS_CC_EXT_END

#endif
