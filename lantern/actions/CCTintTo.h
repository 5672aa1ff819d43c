#ifndef LANTERN_CCTINTTO_H
#define LANTERN_CCTINTTO_H

// Tints its target to a colour from the colour found at start. A target without colour
// protocol stays as it is.

#include "actions/CCActionInterval.h"
#include "ccTypes.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCTintTo : public CCActionInterval
{
public:
    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to = {0, 0, 0};
    ccColor3B m_from = {0, 0, 0};
};

NS_CC_END

#endif
