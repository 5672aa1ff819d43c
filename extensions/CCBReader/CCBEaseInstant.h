#ifndef LANTERN_EXT_CCBEASEINSTANT_H
#define LANTERN_EXT_CCBEASEINSTANT_H

// The easing of a timeline segment that jumps: its action shows its end value from the
// segment's first frame and holds it.

#include "actions/CCActionEase.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBEaseInstant : public lantern::CCActionEase
{
public:
    static CCBEaseInstant* create(lantern::CCActionInterval* pAction);

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override;
    void update(float dt) override;
};

NS_CC_EXT_END

#endif
