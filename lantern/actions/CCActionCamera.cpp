/*
 * startWithTarget only forwards to the interval base; reverse hands this action to CCReverseTime.
 */
#include "actions/CCActionCamera.h"

#include "actions/CCReverseTime.h"

NS_CC_BEGIN

void CCActionCamera::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
}

CCActionInterval* CCActionCamera::reverse()
{
    return CCReverseTime::create(this);
}

NS_CC_END
