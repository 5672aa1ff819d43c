/*
 * Plays an animation's frames on a sprite. Init works out the fraction of one loop at which each
 * frame begins. Each update maps overall progress to a loop and a place within it, then shows
 * every frame whose split time has been reached since the last frame shown. Start resets the frame
 * and loop counters and may keep the sprite's current frame, which stop puts back when the
 * animation asks for that.
 */
#include "actions/CCAnimate.h"

#include <algorithm>

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationFrame.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccTimeCount.h"

NS_CC_BEGIN

CCAnimate::CCAnimate()
    : m_pAnimation(nullptr)
    , m_nNextFrame(0)
    , m_pOrigFrame(nullptr)
    , m_uExecutedLoops(0)
{
}

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    return createAutoreleased(new CCAnimate(), [&](CCAnimate* p) { return p->initWithAnimation(pAnimation); });
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation)
    {
        CCLog("CCAnimate: can not play a null animation");
        return false;
    }
    const float singleDuration = pAnimation->getDuration();
    // The duration covers every loop: 0.5 s per loop with 3 loops gives 1.5 s.
    CCActionInterval::initWithDuration(singleDuration * pAnimation->getLoops());
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    // Any frame kept from an earlier start is dropped; startWithTarget takes a fresh one.
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // A loop of no time shows every frame at once instead of dividing 0 by 0.
    const bool timeless = singleDuration == 0.0f;
    const float delayPerUnit = timeless ? 0.0f : singleDuration / pAnimation->getTotalDelayUnits();
    float accumulatedUnits = 0.0f;
    m_splitTimes.clear();
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pAnimation->getFrames(), pObject)
    {
        CCAnimationFrame* pFrame = dynamic_cast<CCAnimationFrame*>(pObject);
        if (!pFrame)
        {
            break;
        }
        // Each split time is the delay units before the frame divided by the total. Example:
        // delays of 1, 1 and 2 units over a 1 s loop give 0, 0.25 and 0.5. A non-frame entry ends
        // the list, so the frames after it get no split time.
        m_splitTimes.push_back(timeless ? 0.0f : (accumulatedUnits * delayPerUnit) / singleDuration);
        accumulatedUnits += pFrame->getDelayUnits();
    }
    return true;
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    return copyAs<CCAnimate>(pZone, [this](CCAnimate* pCopy) {
        // The copy plays a copy of the animation, not this action's animation object.
        pCopy->initWithAnimation(static_cast<CCAnimation*>(m_pAnimation->copy()->autorelease()));
    });
}

void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    ccReplaceRetained(m_pAnimation, pAnimation);
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
    CCSprite* pSprite = dynamic_cast<CCSprite*>(pTarget);
    // The frame is kept only when the animation asks for restoring. It stays retained until the
    // next start or destruction.
    if (pSprite && m_pAnimation->getRestoreOriginalFrame())
    {
        m_pOrigFrame = pSprite->displayFrame();
        CC_SAFE_RETAIN(m_pOrigFrame);
    }
}

void CCAnimate::stop()
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (pSprite && m_pOrigFrame && m_pAnimation->getRestoreOriginalFrame())
    {
        pSprite->setDisplayFrame(m_pOrigFrame);
    }
    CCActionInterval::stop();
}

float CCAnimate::placeInLoop(float t)
{
    const unsigned int loops = m_pAnimation->getLoops();
    if (loops == 0)
    {
        // With no loops, progress jumps straight to the loop's end once it reaches 1.
        return t >= 1.0f ? 1.0f : 0.0f;
    }
    // The loop is counted, not taken from the float's whole part: a progress a rounding
    // short of a loop's end would otherwise start that loop a frame late, or twice. A step
    // over a whole loop starts the loop it lands in, once; the end is in the last loop.
    const double scaled = t >= 1.0f ? loops : static_cast<double>(std::max(t, 0.0f)) * loops;
    // Clamping to the last loop keeps t = 1 inside it. Example: with 3 loops, t = 1 scales to 3
    // and lands in loop 2 with a place of 1.
    const unsigned int loop = std::min(ccWholePeriods(scaled, 1.0, loops), loops - 1);
    // Only a later loop restarts the frame walk at the first frame, so the loop counter only moves
    // forward.
    if (loop > m_uExecutedLoops)
    {
        m_nNextFrame = 0;
        m_uExecutedLoops = loop;
    }
    const double within = std::max(0.0, scaled - loop);
    return ccTimeReached(within, 1.0) ? 1.0f : static_cast<float>(within);
}

void CCAnimate::update(float t)
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (!pSprite)
    {
        return;
    }
    t = placeInLoop(t);

    // Only as many frames as there are split times and as the animation still holds.
    CCArray* pFrames = m_pAnimation->getFrames();
    const unsigned int frameCount = pFrames ? pFrames->count() : 0;
    const int shown = static_cast<int>(std::min<size_t>(m_splitTimes.size(), frameCount));
    // The walk starts at the first frame not yet shown and stops at the first split time not
    // reached. So a large step shows each passed frame in turn and leaves the sprite on the last
    // one reached.
    for (int i = m_nNextFrame; i < shown && ccTimeReached(t, m_splitTimes[i]); ++i)
    {
        CCAnimationFrame* pFrame = dynamic_cast<CCAnimationFrame*>(pFrames->objectAtIndex(i));
        if (!pFrame)
        {
            break;
        }
        pSprite->setDisplayFrame(pFrame->getSpriteFrame());
        m_nNextFrame = i + 1;
    }
}

CCActionInterval* CCAnimate::reverse()
{
    CCArray* pReversed = CCArray::create();
    CCObject* pObject = nullptr;
    // Each frame is copied, and the delay per unit, loop count and restore flag carry over to the
    // reversed animation.
    CCARRAY_FOREACH_REVERSE(m_pAnimation->getFrames(), pObject)
    {
        pReversed->addObject(pObject->copy()->autorelease());
    }
    CCAnimation* pAnimation = CCAnimation::create(pReversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    pAnimation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(pAnimation);
}

NS_CC_END
