#ifndef LANTERN_CCACTIONCAMERA_H
#define LANTERN_CCACTIONCAMERA_H

// The base of the actions that move a node's camera; reversed, it runs backwards in time.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCActionCamera : public CCActionInterval
{
public:
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
