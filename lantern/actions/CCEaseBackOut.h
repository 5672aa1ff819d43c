#ifndef LANTERN_CCEASEBACKOUT_H
#define LANTERN_CCEASEBACKOUT_H

// Eases out past the end and back.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseBackOut : public CCActionEase
{
public:
    static CCEaseBackOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A back ease-in of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
