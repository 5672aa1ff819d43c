#ifndef LANTERN_CCSKEWTO_H
#define LANTERN_CCSKEWTO_H

// Skews its target to given angles, the short way round from the skews found at start.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCSkewTo : public CCActionInterval
{
public:
    CCSkewTo();

    static CCSkewTo* create(float t, float sx, float sy);
    // Stores the end skews; the skew-by stores its amounts instead.
    virtual bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    // The amounts of a skew-by.
    float m_fSkewX;
    float m_fSkewY;
    float m_fStartSkewX;
    float m_fStartSkewY;
    float m_fEndSkewX;
    float m_fEndSkewY;
    float m_fDeltaX;
    float m_fDeltaY;
};

NS_CC_END

#endif
