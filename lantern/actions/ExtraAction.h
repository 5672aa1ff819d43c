#ifndef LANTERN_EXTRAACTION_H
#define LANTERN_EXTRAACTION_H

// The empty filler that the sequence and spawn list creators pair with a single action: no
// duration, nothing to do, done at once.

#include "actions/CCAction.h"

NS_CC_BEGIN

class CC_DLL ExtraAction : public CCFiniteTimeAction
{
public:
    static ExtraAction* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

NS_CC_END

#endif
