#ifndef LANTERN_CCSCALETO_H
#define LANTERN_CCSCALETO_H

// Scales its target to given factors from the scales found at start.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCScaleTo : public CCActionInterval
{
public:
    CCScaleTo();

    // The same scale for both axes.
    static CCScaleTo* create(float duration, float s);
    static CCScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

NS_CC_END

#endif
