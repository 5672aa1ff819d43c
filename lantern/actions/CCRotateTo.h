#ifndef LANTERN_CCROTATETO_H
#define LANTERN_CCROTATETO_H

// Turns its target to an angle, the short way round from the rotation found at start.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCRotateTo : public CCActionInterval
{
public:
    CCRotateTo();

    // The same angle for both axes.
    static CCRotateTo* create(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX;
    float m_fStartAngleX;
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

NS_CC_END

#endif
