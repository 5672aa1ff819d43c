#ifndef LANTERN_CCPROGRESSTO_H
#define LANTERN_CCPROGRESSTO_H

// Runs a progress timer's percentage to a value from where it stands at start; a full timer
// starts again from empty. A target that is no progress timer is left as it is.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCProgressTo : public CCActionInterval
{
public:
    CCProgressTo() : m_fTo(0), m_fFrom(0) {}

    static CCProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fTo;
    float m_fFrom;
};

NS_CC_END

#endif
