#ifndef LANTERN_CCEASESINEIN_H
#define LANTERN_CCEASESINEIN_H

// Eases in along a quarter of a cosine.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseSineIn : public CCActionEase
{
public:
    static CCEaseSineIn* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A sine ease-out of the inner reverse.
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
