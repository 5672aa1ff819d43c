#ifndef LANTERN_CCFADETO_H
#define LANTERN_CCFADETO_H

// Fades its target to an opacity from the opacity found at start. A target without colour
// protocol stays as it is.

#include "actions/CCActionInterval.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCFadeTo : public CCActionInterval
{
public:
    CCFadeTo() : m_toOpacity(0), m_fromOpacity(0) {}

    static CCFadeTo* create(float duration, GLubyte opacity);
    bool initWithDuration(float duration, GLubyte opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    GLubyte m_toOpacity;
    GLubyte m_fromOpacity;
};

NS_CC_END

#endif
