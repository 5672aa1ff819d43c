/*
 * Declares the instant placing action; m_tPosition is set once at init and each copy takes its
 * own.
 */
#ifndef LANTERN_CCPLACE_H
#define LANTERN_CCPLACE_H

// Puts its target at a position.

#include "actions/CCActionInstant.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CC_DLL CCPlace : public CCActionInstant
{
public:
    static CCPlace* create(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_tPosition;
};

NS_CC_END

#endif
