/*
 * Turns a one-cell grid over in depth: each update recomputes the cell's four corners from the
 * grid's original vertices and the progress, so frames do not build on each other. The flip is
 * shared with a vertical version through the alongY flag; initWithSize refuses any grid but 1 × 1,
 * and copies go through it with the stored size.
 */
#include "actions/CCFlipX3D.h"

#include <algorithm>
#include <cmath>

#include "actions/ccGridActionSupport.h"
#include "effects/CCGrid3D.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCFlipX3D* CCFlipX3D::create(float duration)
{
    return createAutoreleased(new CCFlipX3D(), [&](CCFlipX3D* p) { return p->initWithDuration(duration); });
}

bool CCFlipX3D::initWithDuration(float duration)
{
    return CCGrid3DAction::initWithDuration(duration, CCSize(1, 1));
}

bool CCFlipX3D::initWithSize(const CCSize& gridSize, float duration)
{
    if (gridSize.width != 1 || gridSize.height != 1)
    {
        CCLog("CCFlipX3D: the grid must be 1 x 1, not %g x %g", gridSize.width, gridSize.height);
        return false;
    }
    return CCGrid3DAction::initWithDuration(duration, gridSize);
}

CCObject* CCFlipX3D::copyWithZone(CCZone* pZone)
{
    return copyAs<CCFlipX3D>(pZone, [this](CCFlipX3D* pCopy) { pCopy->initWithSize(m_sGridSize, m_fDuration); });
}

void CCFlipX3D::update(float time)
{
    flip(time, false);
}

void CCFlipX3D::flip(float time, bool alongY)
{
    CCGrid3D* pGrid = drawableGrid3D();
    if (!pGrid)
    {
        return;
    }
    const float mz = sinf(kCCGridPi * time);
    const float mx = cosf(kCCGridPi * time / 2);
    const ccVertex3F far = pGrid->originalVertex(CCPoint(1, 1));
    const ccVertex3F near = pGrid->originalVertex(CCPoint(0, 0));
    const float c0 = alongY ? far.y : far.x;
    const float c1 = alongY ? near.y : near.x;
    // A mirrored grid has its corners the other way round.
    const bool normal = c0 > c1;
    CCPoint corners[4] = {CCPoint(0, 0), CCPoint(0, 1), CCPoint(1, 0), CCPoint(1, 1)};
    if (!normal)
    {
        const CCPoint flippedX[4] = {CCPoint(1, 0), CCPoint(1, 1), CCPoint(0, 0), CCPoint(0, 1)};
        const CCPoint flippedY[4] = {CCPoint(0, 1), CCPoint(0, 0), CCPoint(1, 1), CCPoint(1, 0)};
        std::copy(alongY ? flippedY : flippedX, (alongY ? flippedY : flippedX) + 4, corners);
    }
    const float c = normal ? c0 : c1;
    // For a cell from 0 to 480: mx = 1 gives delta 0 and the original cell; mx = 0 gives delta
    // 480, so the raised edge lands at 480 and the other at 0, a mirror image.
    const float delta = c - c * mx;
    // The z lift is a quarter of c scaled by mz, floored: mz = 1 and c = 480 give 120, added to
    // the raised edge and taken from the other.
    const float dz = fabsf(floorf(mz * c * 0.25f));
    // Corners a, b, c, d in that order: along x, a and b move to the edge and rise; along y,
    // a and c do.
    const bool raisedX[4] = {true, true, false, false};
    const bool raisedY[4] = {true, false, true, false};
    for (int k = 0; k < 4; ++k)
    {
        ccVertex3F v = pGrid->originalVertex(corners[k]);
        // A reference into v, so the one assignment below moves x or y as alongY chooses.
        float& coordinate = alongY ? v.y : v.x;
        if ((alongY ? raisedY : raisedX)[k])
        {
            coordinate = delta;
            v.z += dz;
        }
        else
        {
            coordinate -= delta;
            v.z -= dz;
        }
        pGrid->setVertex(corners[k], v);
    }
}

NS_CC_END
