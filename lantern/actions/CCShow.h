/*
 * Declares the show action: it is created autoreleased, copied through copyAs, and acts only in
 * update.
 */
#ifndef LANTERN_CCSHOW_H
#define LANTERN_CCSHOW_H

// Makes its target visible.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCShow : public CCActionInstant
{
public:
    static CCShow* create();

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    // A hide.
    CCFiniteTimeAction* reverse() override;
};

NS_CC_END

#endif
