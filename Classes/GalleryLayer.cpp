/*
 * Horizontal paging picker built on a scroll view that it creates and holds an extra reference to.
 * Children added to the layer are placed in a row one item width apart, starting at the view's
 * centre, and are kept both in m_items and in the scroll view. Each touch move shifts the scroll
 * offset and works out the current index, and updateScrollView then shows, orders, fades and
 * scales the items around it. When the finger lifts, the offset animates to that index and runAnim
 * scales the items to their rest sizes. Touches are registered on enter and removed on exit.
 */
#include "GalleryLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CCDirector.h"
#include "NodeOpacity.h"
#include "actions/CCScaleTo.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

const float kSnapDuration = 0.15f;
const float kMinItemScale = 0.8f;
const int kTouchPriority = 1;
const int kScrollViewTag = -1;

// The scale step of an item d places from the current one: 1, 0.9, 0.8, ...
float distanceScale(int d)
{
    // Goes negative for d above 10; every caller clamps the result to at least kMinItemScale.
    return static_cast<float>(100 - 10 * d) / 100.0f;
}

}

GalleryLayer::GalleryLayer() = default;

GalleryLayer::~GalleryLayer()
{
    if (m_items)
    {
        m_items->release();
    }
    CC_SAFE_RELEASE(m_scrollView);
}

GalleryLayer* GalleryLayer::create()
{
    GalleryLayer* layer = new GalleryLayer();
    if (!layer->init())
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GalleryLayer::init()
{
    if (!CCLayer::init())
    {
        return false;
    }
    m_showIdx = 0;
    m_width = 60;
    m_sideCount = 4;
    m_baseScale = 0.5f;
    m_pageStartX = 0;
    // The array keeps its own reference to each item, apart from the scroll view holding it as a
    // child.
    m_items = CCArray::createWithCapacity(4);
    m_items->retain();
    // Kept with a reference of its own: a script may take the view out of the layer.
    ccReplaceRetained(m_scrollView, CCScrollView::create());
    m_scrollView->setContentOffset(CCPointZero, false);
    // The view does not handle touches itself; this layer moves its container from its own
    // targeted touch handlers.
    m_scrollView->setTouchEnabled(false);
    m_scrollView->setDirection(kCCScrollViewDirectionHorizontal);
    // The base addChild is named explicitly because this class's addChild would treat the view as
    // an item and add it into itself.
    CCLayer::addChild(m_scrollView, 0, kScrollViewTag);
    return true;
}

void GalleryLayer::setWidth(int width)
{
    if (width <= 0)
    {
        CCLog("GalleryLayer::setWidth: %d refused, the width must be above 0", width);
        return;
    }
    m_width = width;
}

void GalleryLayer::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    // m_scrollView is null until init creates it, so a size set before then reaches only the
    // layer.
    if (m_scrollView)
    {
        m_scrollView->setViewSize(size);
    }
}

void GalleryLayer::addChild(CCNode* child)
{
    // The shorter overloads forward to the three-argument one, keeping the child's own z order and
    // tag when none is given.
    if (child)
    {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void GalleryLayer::addChild(CCNode* child, int zOrder)
{
    if (child)
    {
        addChild(child, zOrder, child->getTag());
    }
}

void GalleryLayer::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child || !m_scrollView)
    {
        return;
    }
    // The count is read before the item is added, so item n sits n widths right of the view's
    // centre: with a 480-wide view and width 60, the third item (n = 2) lands at x = 360. In y, a
    // 100-high item at base scale 0.5 gets 35, its scaled bottom 10 above the container's.
    const float n = static_cast<float>(m_items->count());
    child->setPosition(CCPoint(m_scrollView->getViewSize().width * 0.5f + n * static_cast<float>(m_width),
                               child->getContentSize().height * 0.5f * m_baseScale + 10));
    m_items->addObject(child);
    m_scrollView->addChild(child, zOrder, tag);
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
}

void GalleryLayer::onEnter()
{
    CCLayer::onEnter();
    // Priority 1 without swallowing, so other handlers still receive the same touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void GalleryLayer::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

float GalleryLayer::offsetX() const
{
    return m_scrollView->getContainer()->getPositionX();
}

bool GalleryLayer::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    (void)event;
    CCNode* container = m_scrollView->getContainer();
    const CCPoint location = touch->getLocation();
    const CCPoint world = container->convertToWorldSpace(container->convertToNodeSpace(location));
    const CCPoint origin = m_scrollView->convertToWorldSpace(CCPointZero);
    const CCSize size = m_scrollView->getViewSize();
    const CCRect view(origin.x, origin.y, size.width, size.height);
    // A touch outside the view's world rectangle is declined, and its later moves and end are not
    // delivered here.
    if (!view.containsPoint(world))
    {
        return false;
    }
    m_lastTouchPoint = location;
    m_touchBeganPoint = location;
    // adjustScrollView compares later offsets with this one to tell which way the drag goes.
    m_pageStartX = offsetX();
    return true;
}

void GalleryLayer::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    const CCPoint location = touch->getLocation();
    // Each move applies only the x change since the last event, so the row follows the finger and
    // vertical motion is ignored.
    adjustScrollView(location.x - m_lastTouchPoint.x);
    m_lastTouchPoint = location;
    CCLayer::ccTouchMoved(touch, event);
}

void GalleryLayer::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    const float d = touch->getLocation().x - m_lastTouchPoint.x;
    // A last step longer than one item width is applied before snapping; a shorter one is dropped.
    if (std::fabs(d) > static_cast<float>(m_width))
    {
        adjustScrollView(d);
    }
    // In double: a script's width times the page can pass the int range.
    m_scrollView->setContentOffset(CCPoint(static_cast<float>(-static_cast<double>(m_showIdx) * m_width), 0), true);
    runAnim();
    // Cleared so the next drag or scrollToIdx measures from zero.
    m_pageStartX = 0;
    CCLayer::ccTouchEnded(touch, event);
}

void GalleryLayer::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // Unlike an ended touch, a cancelled one leaves the offset where it is and only runs the scale
    // animation.
    const float d = touch->getLocation().x - m_lastTouchPoint.x;
    if (std::fabs(d) > static_cast<float>(m_width))
    {
        adjustScrollView(d);
    }
    m_pageStartX = 0;
    runAnim();
    CCLayer::ccTouchCancelled(touch, event);
}

void GalleryLayer::adjustScrollView(float dx)
{
    const float x = offsetX() + dx;
    m_scrollView->setContentOffset(CCPoint(x, m_scrollView->getContainer()->getPositionY()), false);
    const int count = static_cast<int>(m_items->count());
    // Worked in double and clamped before the cast: a script's offset can be anything.
    double page = std::trunc(-static_cast<double>(x) / m_width) + (x - m_pageStartX > 0 ? 1 : 0);
    // With no items this yields -1, which the next line turns into 0.
    page = std::min(page, static_cast<double>(count - 1));
    const int idx = page > 0 ? static_cast<int>(page) : 0;
    if (idx != m_showIdx)
    {
        m_showIdx = idx;
        // Moving the page start to where the index changed makes the direction term count from
        // there.
        m_pageStartX = x;
    }
    // Items are rescaled on every offset change, even when the index stays the same.
    updateScrollView();
}

int GalleryLayer::firstShown() const
{
    // With m_sideCount 4 the window holds three items either side of the current one: at index 5
    // of 10 items, indexes 2 to 8. With no items lastShown is -1 and the loops run zero times.
    return std::max(0, m_showIdx - m_sideCount + 1);
}

int GalleryLayer::lastShown() const
{
    return std::min(static_cast<int>(m_items->count()) - 1, m_showIdx + m_sideCount - 1);
}

void GalleryLayer::updateScrollView()
{
    if (!m_items || m_items->count() == 0)
    {
        return;
    }
    for (unsigned int i = 0; i < m_items->count(); ++i)
    {
        CCNode* item = static_cast<CCNode*>(m_items->objectAtIndex(i));
        // All items are stopped and hidden first, so any that leave the window lose their scale
        // animation and go off screen.
        item->stopAllActions();
        item->setVisible(false);
    }
    const float delta = (offsetX() - m_pageStartX) * 0.1f;
    // A drag of 30 px right of the page start at width 60 gives delta 3 and shift 0.05. The
    // current item then scales to 0.95, and so does its left neighbour (0.9 + 0.05).
    const float shift = delta / static_cast<float>(m_width);
    for (int i = firstShown(); i <= lastShown(); ++i)
    {
        CCNode* item = static_cast<CCNode*>(m_items->objectAtIndex(static_cast<unsigned int>(i)));
        const int d = std::abs(i - m_showIdx);
        item->setVisible(true);
        // Items up to two places away are opaque; three places away, half transparent.
        setNodeOpacity(item, d < 3 ? 255 : 128);
        if (CCNode* parent = item->getParent())
        {
            // The current item gets the highest z and nearer items cover farther ones on each
            // side. Left items, with z 0 and up, also cover the right ones.
            parent->reorderChild(item, i <= m_showIdx ? i : -i);
        }
        const float s = distanceScale(d) + (i >= m_showIdx ? -shift : shift);
        item->setScale(m_baseScale * std::min(1.0f, std::max(kMinItemScale, s)));
    }
}

void GalleryLayer::runAnim()
{
    if (!m_items || m_items->count() == 0)
    {
        return;
    }
    for (int i = firstShown(); i <= lastShown(); ++i)
    {
        CCNode* item = static_cast<CCNode*>(m_items->objectAtIndex(static_cast<unsigned int>(i)));
        // Rest scales by distance are 1, 0.9, then 0.8 for every farther item, times the base
        // scale.
        const float s = std::max(kMinItemScale, distanceScale(std::abs(i - m_showIdx)));
        item->runAction(CCScaleTo::create(kSnapDuration, m_baseScale * s));
    }
}

void GalleryLayer::scrollToIdx(int index)
{
    m_scrollView->setContentOffset(CCPointZero, false);
    // The jump has no animation: the offset goes to zero and is then moved by index widths as one
    // drag.
    m_showIdx = 0;
    // Reset first: a page start left from an earlier jump would count toward this one.
    m_pageStartX = 0;
    // Index 3 at width 60 becomes a drag to x = -180 from a page start of 0, giving page 3,
    // clamped to the last item.
    adjustScrollView(static_cast<float>(-static_cast<double>(index) * m_width));
}
