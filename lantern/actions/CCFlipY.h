#ifndef LANTERN_CCFLIPY_H
#define LANTERN_CCFLIPY_H

// Flips its target sprite vertically, or back; a target that is no sprite stays as it is.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCFlipY : public CCActionInstant
{
public:
    CCFlipY() : m_bFlipY(false) {}

    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipY;
};

NS_CC_END

#endif
