/*
 * Declares an ease with no state of its own; because its curve is symmetric about the midpoint,
 * reverse wraps the inner reverse in the same ease.
 */
#ifndef LANTERN_CCEASESINEINOUT_H
#define LANTERN_CCEASESINEINOUT_H

// Eases in and out along half a cosine.

#include "actions/CCActionEase.h"

NS_CC_BEGIN

class CC_DLL CCEaseSineInOut : public CCActionEase
{
public:
    static CCEaseSineInOut* create(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

private:
    float curve(float time);
};

NS_CC_END

#endif
