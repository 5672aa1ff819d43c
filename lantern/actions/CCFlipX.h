#ifndef LANTERN_CCFLIPX_H
#define LANTERN_CCFLIPX_H

// Flips its target sprite horizontally, or back; a target that is no sprite stays as it is.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCFlipX : public CCActionInstant
{
public:
    CCFlipX() : m_bFlipX(false) {}

    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipX;
};

NS_CC_END

#endif
