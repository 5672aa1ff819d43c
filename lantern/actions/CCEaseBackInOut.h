#ifndef LANTERN_CCEASEBACKINOUT_H
#define LANTERN_CCEASEBACKINOUT_H

// Eases in and out, backing off at both ends.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseBackInOut : public CCActionEase
{
public:
    static CCEaseBackInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
