#ifndef LANTERN_CCSKEWBY_H
#define LANTERN_CCSKEWBY_H

// Skews its target by given angles from the skews found at start.

#include "actions/CCSkewTo.h"

NS_CC_BEGIN

class CC_DLL CCSkewBy : public CCSkewTo
{
public:
    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY) override;

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
