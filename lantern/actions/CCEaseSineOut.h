#ifndef LANTERN_CCEASESINEOUT_H
#define LANTERN_CCEASESINEOUT_H

// Eases out along a quarter of a sine.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseSineOut : public CCActionEase
{
public:
    static CCEaseSineOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A sine ease-in of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
