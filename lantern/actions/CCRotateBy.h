#ifndef LANTERN_CCROTATEBY_H
#define LANTERN_CCROTATEBY_H

// Turns its target by an angle from the rotation found at start.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCRotateBy : public CCActionInterval
{
public:
    CCRotateBy();

    // The same angle for both axes.
    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fAngleX;
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

NS_CC_END

#endif
