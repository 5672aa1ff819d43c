/*
 * Uses the shared flip routine with alongY set, turning the cell's bottom and top edges; copies go
 * through initWithSize with the stored grid size.
 */
#include "actions/CCFlipY3D.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFlipY3D* CCFlipY3D::create(float duration)
{
    return createAutoreleased(new CCFlipY3D(), [&](CCFlipY3D* p) { return p->initWithDuration(duration); });
}

CCObject* CCFlipY3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFlipY3D>(pZone, [this](CCFlipY3D* pCopy) { pCopy->initWithSize(m_sGridSize, m_fDuration); });
}

void CCFlipY3D::update(float time)
{
    flip(time, true);
}

NS_CC_END
