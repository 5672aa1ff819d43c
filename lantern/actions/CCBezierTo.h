#ifndef LANTERN_CCBEZIERTO_H
#define LANTERN_CCBEZIERTO_H

// Moves its target along a cubic Bezier curve given in absolute positions; the curve is made
// relative to the position found at every start.

#include "actions/CCBezierBy.h"

NS_CC_BEGIN

class CC_DLL CCBezierTo : public CCBezierBy
{
public:
    static CCBezierTo* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

protected:
    ccBezierConfig m_sToConfig;
};

NS_CC_END

#endif
