/*
 * Declares an ease with no state of its own: its curve is two exponential halves meeting at 0.5 at
 * the midpoint, and reverse reuses the same ease.
 */
#ifndef LANTERN_CCEASEEXPONENTIALINOUT_H
#define LANTERN_CCEASEEXPONENTIALINOUT_H

// Eases in and out exponentially; it runs from 0.00048828125 to 0.99951171875.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseExponentialInOut : public CCActionEase
{
public:
    static CCEaseExponentialInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
