#ifndef LANTERN_CCREMOVESELF_H
#define LANTERN_CCREMOVESELF_H

// Removes its target from its parent, with or without clean-up; with clean-up the target's
// other actions stop too.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCRemoveSelf : public CCActionInstant
{
public:
    CCRemoveSelf() : m_bIsNeedCleanUp(true) {}

    static CCRemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bIsNeedCleanUp;
};

NS_CC_END

#endif
