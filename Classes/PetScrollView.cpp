/*
 * Turns a scroll view into a snapping carousel. The view creates and retains its
 * PetScrollViewDelegate and makes it the scroll delegate. When the last moved touch lifts,
 * deaccelerateTest moves the container each frame by a decaying step. Once that step is slow or
 * the container is at an edge, settle clamps the position and snaps it to the delegate's heaviest
 * item. The delegate reads the step to tell motion from rest.
 */
#include "PetScrollView.h"

#include <cmath>

#include "GameSound.h"
#include "PetScrollViewDelegate.h"
#include "cocoa/CCArray.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

// Each frame the step shrinks to 95%: a step of 20 points falls to 1 or less after 59 frames (20 ×
// 0.95^59 ≈ 0.97).
const float kStepDecay = 0.95f;
const float kStopStep = 1.0f;

}

PetScrollView::~PetScrollView()
{
    // Unscheduled first so the fling callback cannot run on a destroyed view, and the delegate is
    // detached before its release so the view keeps no pointer to it.
    unschedule(schedule_selector(PetScrollView::deaccelerateTest));
    setDelegate(nullptr);
    if (m_petDelegate)
    {
        m_petDelegate->release();
    }
}

PetScrollView* PetScrollView::create()
{
    PetScrollView* view = new PetScrollView();
    if (!view->init())
    {
        delete view;
        return nullptr;
    }
    view->m_petDelegate = PetScrollViewDelegate::create();
    if (view->m_petDelegate)
    {
        view->m_petDelegate->retain();
    }
    view->setDelegate(view->m_petDelegate);
    view->autorelease();
    return view;
}

void PetScrollView::setScrollViewChildren()
{
    if (!m_petDelegate)
    {
        return;
    }
    // Call after the items are in the container: the delegate takes and sorts them, and the scroll
    // call lays them out at the current offset at once.
    m_petDelegate->setScrollViewChildren(this);
    m_petDelegate->scrollViewDidScroll(this);
}

int PetScrollView::getShowIdx()
{
    return m_petDelegate ? m_petDelegate->getSelectedIdx() + 1 : 0;
}

void PetScrollView::scrollToIdx(int index)
{
    if (!m_petDelegate)
    {
        return;
    }
    // Item i is centred at content offset -i × spacing: index 2 with spacing 300 goes to -600,
    // without animation.
    setContentOffset(CCPoint(static_cast<float>(-static_cast<double>(index) * m_petDelegate->getSpacing()), 0),
                     false);
}

void PetScrollView::setDelegateParent(CCNode* parent)
{
    if (!parent || !m_petDelegate)
    {
        return;
    }
    // Detached without cleanup so its scheduled work survives the move; the view's own retain
    // keeps it alive meanwhile.
    m_petDelegate->removeFromParentAndCleanup(false);
    parent->addChild(m_petDelegate);
}

void PetScrollView::setSoundPath(const char* path)
{
    if (path)
    {
        m_soundPath = path;
    }
}

bool PetScrollView::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    m_touchBeganPoint = touch->getLocation();
    const bool taken = CCScrollView::ccTouchBegan(touch, event);
    if (taken)
    {
        m_soundPlayed = false;
    }
    return taken;
}

void PetScrollView::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!m_soundPath.empty() && !m_soundPlayed)
    {
        m_soundPlayed = true;
        playGameEffect(m_soundPath);
    }
    CCScrollView::ccTouchMoved(touch, event);
}

void PetScrollView::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!isVisible())
    {
        return;
    }
    if (m_pTouches->containsObject(touch))
    {
        // The carousel's own deceleration, which snaps, takes the place of the view's.
        if (m_pTouches->count() == 1 && m_bTouchMoved)
        {
            // Only the last remaining touch, after it moved, starts the fling; a tap schedules
            // nothing.
            schedule(schedule_selector(PetScrollView::deaccelerateTest));
        }
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
    CCLayer::ccTouchEnded(touch, event);
}

void PetScrollView::deaccelerateTest(float dt)
{
    (void)dt;
    if (m_bDragging)
    {
        unschedule(schedule_selector(PetScrollView::deaccelerateTest));
        m_tScrollDistance = CCPointZero;
        return;
    }
    const CCPoint maxInset = m_bBounceable ? m_fMaxInset : maxContainerOffset();
    const CCPoint minInset = m_bBounceable ? m_fMinInset : minContainerOffset();
    m_pContainer->setPosition(m_pContainer->getPosition() + m_tScrollDistance);
    m_tScrollDistance = m_tScrollDistance * kStepDecay;
    setContentOffset(m_pContainer->getPosition(), false);
    const float x = m_pContainer->getPositionX();
    const float y = m_pContainer->getPositionY();
    const bool slow = std::fabs(m_tScrollDistance.x) <= kStopStep && std::fabs(m_tScrollDistance.y) <= kStopStep;
    // Stops when both step parts are 1 point or less, or the container is at or past an inset on
    // either axis.
    const bool atLimit = x <= minInset.x || x >= maxInset.x || y <= minInset.y || y >= maxInset.y;
    if (slow || atLimit)
    {
        settle();
    }
}

void PetScrollView::settle()
{
    unschedule(schedule_selector(PetScrollView::deaccelerateTest));
    // Zeroed before the offset change, since the delegate reports a newly centred item only when
    // the step is zero.
    m_tScrollDistance = CCPointZero;
    const CCPoint at = m_pContainer->getPosition();
    CCPoint target = at;
    const CCPoint low = minContainerOffset();
    const CCPoint high = maxContainerOffset();
    if (m_eDirection == kCCScrollViewDirectionHorizontal || m_eDirection == kCCScrollViewDirectionBoth)
    {
        target.x = std::fmax(low.x, std::fmin(target.x, high.x));
    }
    if (m_eDirection == kCCScrollViewDirectionVertical || m_eDirection == kCCScrollViewDirectionBoth)
    {
        target.y = std::fmax(low.y, std::fmin(target.y, high.y));
    }
    if (m_petDelegate)
    {
        // Snaps x: at -650 with spacing 300, item 2 weighs most, so the target x becomes -600.
        target.x = m_petDelegate->getOffset(target.x);
    }
    if (!target.equals(at))
    {
        setContentOffset(target, true);
    }
}
