#ifndef LANTERN_CCEASEBOUNCEOUT_H
#define LANTERN_CCEASEBOUNCEOUT_H

// Eases out with the bounces at the end.

#include "actions/CCEaseBounce.h"

NS_CC_BEGIN

class CC_DLL CCEaseBounceOut : public CCEaseBounce
{
public:
    static CCEaseBounceOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A bounce ease-in of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
