#include "actions/CCCardinalSplineTo.h"

#include <cmath>

#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// The fewest points that make a path.
const unsigned int kMinPathPoints = 2;
// The largest segment number an unsigned index holds.
const double kMaxSegment = 4294967295.0;

}

CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1 - tension) * 0.5f;

    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);

    const float x = ((p0.x * b1 + p1.x * b2) + p2.x * b3) + p3.x * b4;
    const float y = ((p0.y * b1 + p1.y * b2) + p2.y * b3) + p3.y * b4;
    return ccp(x, y);
}

CCCardinalSplineTo::CCCardinalSplineTo() : m_pPoints(nullptr), m_fDeltaT(0.0f), m_fTension(0.0f)
{
}

CCCardinalSplineTo::~CCCardinalSplineTo()
{
    CC_SAFE_RELEASE(m_pPoints);
}

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points, float tension)
{
    return createAutoreleased(new CCCardinalSplineTo(),
                              [&](CCCardinalSplineTo* p) { return p->initWithDuration(duration, points, tension); });
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension)
{
    if (!points)
    {
        CCLog("CCCardinalSplineTo: no control points");
        return false;
    }
    if (!CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    setPoints(points);
    m_fTension = tension;
    return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points)
{
    ccReplaceRetained(m_pPoints, points);
}

void CCCardinalSplineTo::copySplineTo(CCCardinalSplineTo* pCopy)
{
    pCopy->setPoints(m_pPoints);
    pCopy->m_fTension = m_fTension;
}

CCObject* CCCardinalSplineTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCCardinalSplineTo>(pZone, [this](CCCardinalSplineTo* pCopy) { copySplineTo(pCopy); });
}

void CCCardinalSplineTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    const unsigned int count = m_pPoints ? m_pPoints->count() : 0;
    m_fDeltaT = count >= kMinPathPoints ? 1.0f / static_cast<float>(count - 1) : 0.0f;
    m_previousPosition = pTarget ? pTarget->getPosition() : CCPointZero;
    m_accumulatedDiff = CCPointZero;
}

void CCCardinalSplineTo::update(float time)
{
    if (!m_pTarget || !m_pPoints || m_pPoints->count() < kMinPathPoints)
    {
        return;
    }
    unsigned int p;
    float lt;
    if (time == 1.0f)
    {
        p = m_pPoints->count() - 1;
        lt = 1.0f;
    }
    else
    {
        // An ease that undershoots gives negative progress: it stays on the first segment.
        const double segment = std::fmax(0.0, static_cast<double>(time / m_fDeltaT));
        p = static_cast<unsigned int>(std::fmin(segment, kMaxSegment));
        lt = (time - m_fDeltaT * static_cast<float>(p)) / m_fDeltaT;
    }

    // p - 1 wraps for the first segment, so the point before the first is the last point.
    CCPoint pp0 = m_pPoints->getControlPointAtIndex(p - 1);
    CCPoint pp1 = m_pPoints->getControlPointAtIndex(p + 0);
    CCPoint pp2 = m_pPoints->getControlPointAtIndex(p + 1);
    CCPoint pp3 = m_pPoints->getControlPointAtIndex(p + 2);

    CCPoint newPosition = ccCardinalSplineAt(pp0, pp1, pp2, pp3, m_fTension, lt);

    // Every move made since, not only one in this frame, stays added to the rest of the path;
    // otherwise the node would jump back to the bare path one frame after the move.
    m_accumulatedDiff = ccpAdd(m_accumulatedDiff, ccpSub(m_pTarget->getPosition(), m_previousPosition));
    newPosition = ccpAdd(newPosition, m_accumulatedDiff);
    updatePosition(newPosition);
}

void CCCardinalSplineTo::updatePosition(CCPoint& newPosition)
{
    m_pTarget->setPosition(newPosition);
    m_previousPosition = newPosition;
}

CCActionInterval* CCCardinalSplineTo::reverse()
{
    return CCCardinalSplineTo::create(m_fDuration, m_pPoints->reverse(), m_fTension);
}

NS_CC_END
