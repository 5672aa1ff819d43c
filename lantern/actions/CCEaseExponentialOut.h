#ifndef LANTERN_CCEASEEXPONENTIALOUT_H
#define LANTERN_CCEASEEXPONENTIALOUT_H

// Eases out exponentially.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseExponentialOut : public CCActionEase
{
public:
    static CCEaseExponentialOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // An exponential ease-in of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
