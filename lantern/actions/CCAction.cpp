/*
 * Implements the base action's bookkeeping, which covers a retained original target, a borrowed
 * working target and a tag, plus two actions built on it. CCSpeed forwards start, stop, done and
 * reverse to an inner interval action and scales every frame time it passes on. CCFollow places
 * its target on each step so that the followed node sits at the screen centre, clamped to bounds
 * worked out once at init. Both create with new, then init, then autorelease, and delete the
 * object when init fails. Their copies run CCAction::copyWithZone on the copy first, so the tag
 * carries over.
 */
#include "actions/CCAction.h"

#include "CCDirector.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCAction::CCAction()
    : m_pOriginalTarget(nullptr)
    , m_pTarget(nullptr)
    , m_nTag(kCCActionTagInvalid)
{
}

CCAction::~CCAction()
{
    // Only the original target holds a reference; m_pTarget is a plain pointer, so it is not
    // released.
    CC_SAFE_RELEASE(m_pOriginalTarget);
}

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    // A subclass passes its half-built copy in the zone, and this fills it; called directly, it
    // makes a new CCAction.
    CCAction* pCopy = CCActionCopyTarget<CCAction>(pZone);
    pCopy->m_nTag = m_nTag;
    return pCopy;
}

bool CCAction::isDone()
{
    return true;
}

bool CCAction::owesWork()
{
    return false;
}

void CCAction::startWithTarget(CCNode* pTarget)
{
    // The original target is kept through setOriginalTarget, while m_pTarget stays a borrowed
    // pointer that stop clears.
    setOriginalTarget(pTarget);
    m_pTarget = pTarget;
}

void CCAction::setOriginalTarget(CCNode* pOriginalTarget)
{
    ccReplaceRetained(m_pOriginalTarget, pOriginalTarget);
}

void CCAction::stop()
{
    m_pTarget = nullptr;
}

void CCAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

void CCAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    // Subclasses that can undo themselves override this.
    return nullptr;
}

// CCSpeed

CCSpeed::~CCSpeed()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCSpeed* CCSpeed::create(CCActionInterval* pAction, float fSpeed)
{
    CCSpeed* pRet = new CCSpeed();
    if (!pRet->initWithAction(pAction, fSpeed))
    {
        // Deleted rather than released: it was never autoreleased, so nothing else holds it.
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fSpeed)
{
    if (!pAction)
    {
        CCLog("CCSpeed: can not run a null action");
        return false;
    }
    // The speed holds a reference to the inner action, which the destructor drops.
    ccReplaceRetained(m_pInnerAction, pAction);
    m_fSpeed = fSpeed;
    return true;
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone)
{
    CCSpeed* pCopy = CCActionCopyTarget<CCSpeed>(pZone);
    // The zone hands the copy to the base, so the tag lands on this same object and no second one
    // is made.
    CCZone zone(pCopy);
    CCAction::copyWithZone(&zone);

    // copy() gives the caller one reference and initWithAction takes its own, so the first one is
    // released and the copy ends up as the only holder.
    CCActionInterval* pInnerCopy = static_cast<CCActionInterval*>(m_pInnerAction->copy());
    pCopy->initWithAction(pInnerCopy, m_fSpeed);
    pInnerCopy->release();
    return pCopy;
}

void CCSpeed::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    // The inner action gets the same target, so its changes land on the node this speed runs on.
    m_pInnerAction->startWithTarget(pTarget);
}

void CCSpeed::stop()
{
    m_pInnerAction->stop();
    CCAction::stop();
}

void CCSpeed::step(float dt)
{
    // Speed 2 with a 1/60 s frame moves the inner action on by 1/30 s; speed 0 freezes it.
    m_pInnerAction->step(dt * m_fSpeed);
}

bool CCSpeed::isDone()
{
    // There is no clock here: the speed finishes exactly when its inner action does.
    return m_pInnerAction->isDone();
}

CCSpeed* CCSpeed::reverse()
{
    CCActionInterval* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        CCLog("CCSpeed: the inner action has no reverse");
        return nullptr;
    }
    return CCSpeed::create(pReversed, m_fSpeed);
}

// CCFollow

CCFollow::CCFollow()
    : m_pobFollowedNode(nullptr)
    , m_bBoundarySet(false)
    , m_bBoundaryFullyCovered(false)
    , m_fLeftBoundary(0.0f)
    , m_fRightBoundary(0.0f)
    , m_fTopBoundary(0.0f)
    , m_fBottomBoundary(0.0f)
{
}

CCFollow::~CCFollow()
{
    CC_SAFE_RELEASE(m_pobFollowedNode);
}

CCFollow* CCFollow::create(CCNode* pFollowedNode, const CCRect& rect)
{
    CCFollow* pRet = new CCFollow();
    if (!pRet->initWithTarget(pFollowedNode, rect))
    {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool CCFollow::initWithTarget(CCNode* pFollowedNode, const CCRect& rect)
{
    if (!pFollowedNode)
    {
        CCLog("CCFollow: can not follow a null node");
        return false;
    }
    ccReplaceRetained(m_pobFollowedNode, pFollowedNode);
    // Any rect other than the zero rect turns the boundaries on.
    m_bBoundarySet = !rect.equals(CCRectZero);
    m_bBoundaryFullyCovered = false;

    // The screen size is read only here, and copies take it over, so a later change of window size
    // is not seen.
    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

    if (!m_bBoundarySet)
    {
        return true;
    }

    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Screen 480x320 with a world rect of (0,0,1000,800) gives left -520, right 0, top 0, bottom
    // -480: the target may scroll across the whole world and no further.
    m_fLeftBoundary = -((x + w) - m_obFullScreenSize.x);
    m_fRightBoundary = -x;
    m_fTopBoundary = -y;
    m_fBottomBoundary = -((y + h) - m_obFullScreenSize.y);

    // A world narrower or lower than the screen pins that axis at the midpoint.
    if (m_fRightBoundary < m_fLeftBoundary)
    {
        // A world of width 300 at x 0 on a 480-wide screen gives left 180 and right 0; both become
        // 90, which centres the world, since (480-300)/2 = 90.
        m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) * 0.5f;
    }
    if (m_fTopBoundary < m_fBottomBoundary)
    {
        m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) * 0.5f;
    }
    if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary)
    {
        // With both axes pinned the target can never move, so step returns at once.
        m_bBoundaryFullyCovered = true;
    }
    return true;
}

CCObject* CCFollow::copyWithZone(CCZone* pZone)
{
    CCFollow* pCopy = CCActionCopyTarget<CCFollow>(pZone);
    CCZone zone(pCopy);
    CCAction::copyWithZone(&zone);

    // The retain comes before the release, so a copy that already follows this same node can't
    // free it in between.
    m_pobFollowedNode->retain();
    CC_SAFE_RELEASE(pCopy->m_pobFollowedNode);
    pCopy->m_pobFollowedNode = m_pobFollowedNode;
    pCopy->m_bBoundarySet = m_bBoundarySet;
    pCopy->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
    pCopy->m_obHalfScreenSize = m_obHalfScreenSize;
    pCopy->m_obFullScreenSize = m_obFullScreenSize;
    pCopy->m_fLeftBoundary = m_fLeftBoundary;
    pCopy->m_fRightBoundary = m_fRightBoundary;
    pCopy->m_fTopBoundary = m_fTopBoundary;
    pCopy->m_fBottomBoundary = m_fBottomBoundary;
    return pCopy;
}

void CCFollow::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    // No target before a start or after a stop, so there is nothing to move.
    if (!m_pTarget)
    {
        return;
    }
    if (m_bBoundarySet && m_bBoundaryFullyCovered)
    {
        return;
    }
    // This offset puts the followed node at the screen centre: a half screen of (240,160) and a
    // node at (600,400) give (-360,-240).
    CCPoint p = ccpSub(m_obHalfScreenSize, m_pobFollowedNode->getPosition());
    if (m_bBoundarySet)
    {
        p = ccp(clampf(p.x, m_fLeftBoundary, m_fRightBoundary),
                clampf(p.y, m_fBottomBoundary, m_fTopBoundary));
    }
    m_pTarget->setPosition(p);
}

bool CCFollow::isDone()
{
    return !m_pobFollowedNode->isRunning();
}

void CCFollow::stop()
{
    m_pTarget = nullptr;
    CCAction::stop();
}

NS_CC_END
