#ifndef LANTERN_CCTINTBY_H
#define LANTERN_CCTINTBY_H

// Tints its target by signed amounts per channel from the colour found at start; a channel
// that leaves 0 to 255 wraps. A target without colour protocol stays as it is.

#include "actions/CCActionInterval.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCTintBy : public CCActionInterval
{
public:
    static CCTintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    GLshort m_deltaR = 0;
    GLshort m_deltaG = 0;
    GLshort m_deltaB = 0;
    GLshort m_fromR = 0;
    GLshort m_fromG = 0;
    GLshort m_fromB = 0;
};

NS_CC_END

#endif
