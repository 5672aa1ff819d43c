/*
 * Declares the instant hide action: its update clears the target's visibility and its reverse
 * shows it.
 */
#ifndef LANTERN_CCHIDE_H
#define LANTERN_CCHIDE_H

// Makes its target invisible.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCHide : public CCActionInstant
{
public:
    static CCHide* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A show.
    CCFiniteTimeAction* reverse() override;
};

NS_CC_END

#endif
