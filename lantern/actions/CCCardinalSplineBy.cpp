/*
 * Moves a node along spline points that are offsets from where the node stood at start.
 * startWithTarget records that position after the base setup. updatePosition adds it to each point
 * the base spline computes. reverse builds offsets that retrace the path from its end.
 */
#include "actions/CCCardinalSplineBy.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCCardinalSplineBy::CCCardinalSplineBy() : m_startPosition(0, 0)
{
}

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points, float tension)
{
    return createAutoreleased(new CCCardinalSplineBy(),
                              [&](CCCardinalSplineBy* p) { return p->initWithDuration(duration, points, tension); });
}

CCObject* CCCardinalSplineBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCCardinalSplineBy>(pZone, [this](CCCardinalSplineBy* pCopy) { copySplineTo(pCopy); });
}

void CCCardinalSplineBy::startWithTarget(CCNode* pTarget)
{
    CCCardinalSplineTo::startWithTarget(pTarget);
    // A null target starts from (0, 0).
    m_startPosition = pTarget ? pTarget->getPosition() : CCPointZero;
}

void CCCardinalSplineBy::updatePosition(CCPoint& newPosition)
{
    const CCPoint position = ccpAdd(newPosition, m_startPosition);
    m_pTarget->setPosition(position);
    // Storing the absolute position lets the base's next update measure other moves against where
    // the node really is.
    m_previousPosition = position;
}

CCPointArray* CCCardinalSplineBy::reversedOffsets()
{
    // copy() returns a retained array, which is released once reverse() has made its own.
    CCPointArray* pSteps = static_cast<CCPointArray*>(m_pPoints->copy());
    const unsigned int count = pSteps->count();
    // Each point from the second on becomes the step from the point before it.
    CCPoint previous = pSteps->getControlPointAtIndex(0);
    for (unsigned int i = 1; i < count; ++i)
    {
        CCPoint current = pSteps->getControlPointAtIndex(i);
        CCPoint step = ccpSub(current, previous);
        pSteps->replaceControlPoint(step, i);
        previous = current;
    }

    // For points (0,0), (10,0), (10,20) the steps are (0,0), (10,0), (0,20), and reversed they are
    // (0,20), (10,0), (0,0).
    CCPointArray* pReversed = pSteps->reverse();
    pSteps->release();
    // An empty array has nothing to rebuild and is returned as is.
    if (pReversed->count() == 0)
    {
        return pReversed;
    }

    // The last entry, the original first point, is negated and put first. Each later entry becomes
    // the previous result minus its step, giving (0,0), (0,-20), (-10,-20); from the end at
    // (10,20) that passes (10,0) and comes back to (0,0).
    CCPoint p = pReversed->getControlPointAtIndex(pReversed->count() - 1);
    pReversed->removeControlPointAtIndex(pReversed->count() - 1);
    p = ccpNeg(p);
    pReversed->insertControlPoint(p, 0);

    for (unsigned int i = 1; i < pReversed->count(); ++i)
    {
        CCPoint current = pReversed->getControlPointAtIndex(i);
        CCPoint absolute = ccpSub(p, current);
        pReversed->replaceControlPoint(absolute, i);
        p = absolute;
    }
    return pReversed;
}

CCActionInterval* CCCardinalSplineBy::reverse()
{
    return CCCardinalSplineBy::create(m_fDuration, reversedOffsets(), m_fTension);
}

NS_CC_END
