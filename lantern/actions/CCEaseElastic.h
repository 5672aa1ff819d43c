#ifndef LANTERN_CCEASEELASTIC_H
#define LANTERN_CCEASEELASTIC_H

// The base of the elastic eases, which swing past their ends with a period. Its own curve is
// t, and it has no reverse.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseElastic : public CCActionEase
{
public:
    CCEaseElastic() : m_fPeriod(0.3f) {}

    static CCEaseElastic* create(CCActionInterval* pAction, float fPeriod = 0.3f);
    bool initWithAction(CCActionInterval* pAction, float fPeriod = 0.3f);

    float getPeriod() { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // Null.
    CCActionInterval* reverse() override;

protected:
    // The in and out curves divide by the period: 0 counts as the default 0.3.
    float periodOrDefault() const;

    float m_fPeriod;
};

NS_CC_END

#endif
