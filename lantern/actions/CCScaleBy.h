#ifndef LANTERN_CCSCALEBY_H
#define LANTERN_CCSCALEBY_H

// Scales its target by given factors from the scales found at start.

#include "actions/CCScaleTo.h"

NS_CC_BEGIN

class CC_DLL CCScaleBy : public CCScaleTo
{
public:
    // The same factor for both axes.
    static CCScaleBy* create(float duration, float s);
    static CCScaleBy* create(float duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The inverse factors.
    CCActionInterval* reverse() override;
};

NS_CC_END

#endif
