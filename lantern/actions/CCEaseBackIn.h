#ifndef LANTERN_CCEASEBACKIN_H
#define LANTERN_CCEASEBACKIN_H

// Eases in after backing off a little first (down to about -0.1).

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseBackIn : public CCActionEase
{
public:
    static CCEaseBackIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A back ease-out of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
