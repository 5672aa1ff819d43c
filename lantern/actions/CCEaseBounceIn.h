#ifndef LANTERN_CCEASEBOUNCEIN_H
#define LANTERN_CCEASEBOUNCEIN_H

// Eases in with the bounces at the start.

#include "actions/CCEaseBounce.h"

NS_CC_BEGIN

class CC_DLL CCEaseBounceIn : public CCEaseBounce
{
public:
    static CCEaseBounceIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A bounce ease-out of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
