#ifndef LANTERN_CCPROGRESSFROMTO_H
#define LANTERN_CCPROGRESSFROMTO_H

// Runs a progress timer's percentage from one value to another. A target that is no
// progress timer is left as it is.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCProgressFromTo : public CCActionInterval
{
public:
    CCProgressFromTo() : m_fTo(0), m_fFrom(0) {}

    static CCProgressFromTo* create(float duration, float fFromPercentage, float fToPercentage);
    bool initWithDuration(float duration, float fFromPercentage, float fToPercentage);

    CCObject* copyWithZone(CCZone* pZone) override;
    // From the end value back to the start value.
    CCActionInterval* reverse() override;
    void update(float time) override;

protected:
    float m_fTo;
    float m_fFrom;
};

NS_CC_END

#endif
