/*
 * A layer that clips one container node to its view rectangle and moves and scales that container
 * in answer to touches: one finger drags it, and two pinch-zoom it about their midpoint. The
 * container's position is the content offset, bounded by minContainerOffset and
 * maxContainerOffset, with a wider inset band while bounce is on. When a drag ends,
 * deaccelerateScrolling glides the container each frame with a shrinking step, and
 * relocateContainer then brings it back within bounds. Clipping is set around visit by beforeDraw
 * and afterDraw, nested inside any scissor already set. Script handlers and script-held objects
 * are kept in maps the view releases when it is destroyed.
 */
#include "GUI/CCScrollView/CCScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "actions/CCActionTween.h"
#include "actions/CCCallFuncN.h"
#include "actions/CCMoveTo.h"
#include "actions/CCSequence.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCEGLView.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"

NS_CC_EXT_BEGIN

const float CCScrollView::kAnimationDuration = 0.15f;
// The bounce band reaches 20% of the view's size past each limit, so a 200-point view may be
// dragged 40 points beyond.
const float CCScrollView::kInsetRatio = 0.2f;
// Each gliding frame keeps 95% of the last step: a 20-point step becomes 19, then 18.05, until
// both axes are at most kStopDistance.
const float CCScrollView::kDecelerationFactor = 0.95f;
const float CCScrollView::kStopDistance = 1.0f;
// At 160 dpi and a view scale of 1, a finger must move 7 points before a drag starts.
const float CCScrollView::kDragThresholdInches = 7.0f / 160.0f;

namespace {

const float kDefaultViewSide = 200.0f;

void releaseScriptHandler(int nHandler)
{
    // A zero id stands for no handler; otherwise the script engine frees it, if there is one.
    if (!nHandler)
    {
        return;
    }
    if (CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        pEngine->removeScriptHandler(nHandler);
    }
}

CCEGLView* glView()
{
    return CCDirector::sharedDirector()->getOpenGLView();
}

}

// The container and touch array stay null until initWithViewSize, and the methods below check for
// that.
CCScrollView::CCScrollView()
    : m_pDelegate(nullptr)
    , m_eDirection(kCCScrollViewDirectionBoth)
    , m_bDragging(false)
    , m_pContainer(nullptr)
    , m_bTouchMoved(false)
    , m_bBounceable(false)
    , m_bClippingToBounds(false)
    , m_fTouchLength(0.0f)
    , m_pTouches(nullptr)
    , m_fMinScale(0.0f)
    , m_fMaxScale(0.0f)
    , m_bScissorRestored(false)
{
}

CCScrollView::~CCScrollView()
{
    // Drops every reference the view holds: the container, the touch array, each kept script
    // object and each registered handler.
    CC_SAFE_RELEASE(m_pContainer);
    CC_SAFE_RELEASE(m_pTouches);
    for (const auto& entry : m_keptScriptObjects)
    {
        entry.second->release();
    }
    for (const auto& entry : m_mapScriptHandler)
    {
        releaseScriptHandler(entry.second);
    }
    m_mapScriptHandler.clear();
}

CCScrollView* CCScrollView::create()
{
    return createAutoreleased(new CCScrollView(), [](CCScrollView* view) { return view->init(); });
}

CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    return createAutoreleased(new CCScrollView(), [&](CCScrollView* view) {
        return view->initWithViewSize(size, container);
    });
}

bool CCScrollView::init()
{
    return initWithViewSize(CCSizeMake(kDefaultViewSide, kDefaultViewSide), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init())
    {
        return false;
    }
    if (container && !canAddChild(container))
    {
        CCLog("CCScrollView: a container the view can not hold as its child is replaced by a new one");
        container = nullptr;
    }
    // Kept with a reference of its own: a script may take the container out of the view.
    ccReplaceRetained(m_pContainer, container);
    if (!m_pContainer)
    {
        // The fallback container is a layer anchored at its bottom-left corner, so its position is
        // the content offset.
        ccReplaceRetained(m_pContainer, static_cast<CCNode*>(CCLayer::create()));
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(ccp(0.0f, 0.0f));
    }
    setViewSize(size);
    setTouchEnabled(true);
    if (!m_pTouches)
    {
        // Created only on the first init, so a second init keeps the existing touch array.
        m_pTouches = new CCArray();
        m_pTouches->init();
    }
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_pContainer->setPosition(ccp(0.0f, 0.0f));
    m_fTouchLength = 0.0f;
    // This goes through this class's addChild, which adds the container itself to the layer
    // instead of into the container.
    addChild(m_pContainer);
    m_fMinScale = m_fMaxScale = 1.0f;
    // Handlers from earlier registrations are freed, so an initialised view starts with none.
    for (const auto& entry : m_mapScriptHandler)
    {
        releaseScriptHandler(entry.second);
    }
    m_mapScriptHandler.clear();
    return true;
}

void CCScrollView::registerWithTouchDispatcher()
{
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    {
        // The last argument leaves touches unswallowed, so touches the view claims still reach
        // other targeted delegates.
        dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
    }
}

bool CCScrollView::isNodeVisible(CCNode* node)
{
    if (!node || !m_pContainer)
    {
        return false;
    }
    const CCPoint offset = getContentOffset();
    const float scale = getZoomScale();
    if (scale == 0.0f)
    {
        return false;
    }
    // Works in container space: the view's rectangle is shifted by the negated offset and divided
    // by the scale. Example: offset (-100, 0), scale 2 and a 200x100 view give a rectangle at (50,
    // 0) of 100x50.
    CCRect viewRect(-offset.x / scale, -offset.y / scale, m_tViewSize.width / scale,
                    m_tViewSize.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

void CCScrollView::pause(CCObject*)
{
    if (!m_pContainer)
    {
        return;
    }
    // Only the container and its direct children are paused; deeper descendants keep running.
    m_pContainer->pauseSchedulerAndActions();
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pContainer->getChildren(), pObject)
    {
        static_cast<CCNode*>(pObject)->pauseSchedulerAndActions();
    }
}

void CCScrollView::resume(CCObject*)
{
    if (!m_pContainer)
    {
        return;
    }
    CCObject* pObject = nullptr;
    // Children are resumed before the container, the reverse of pause.
    CCARRAY_FOREACH(m_pContainer->getChildren(), pObject)
    {
        static_cast<CCNode*>(pObject)->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

void CCScrollView::setTouchEnabled(bool e)
{
    CCLayer::setTouchEnabled(e);
    // Turning touches off forgets any drag or pinch in progress, so the next touch starts afresh.
    if (!e)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches)
        {
            m_pTouches->removeAllObjects();
        }
    }
}

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    if (!m_pContainer)
    {
        return;
    }
    if (animated)
    {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!m_bBounceable)
    {
        // Without bounce each axis is clamped to [minContainerOffset, maxContainerOffset]. With
        // bounce any offset is taken, and relocateContainer may pull it back later.
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float dt)
{
    if (!m_pContainer)
    {
        return;
    }
    CCFiniteTimeAction* scroll = CCMoveTo::create(dt, offset);
    CCFiniteTimeAction* expire =
        CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
    // The move runs on the container and ends with stoppedAnimatedScroll. That call unschedules
    // performedAnimatedScroll, which tells the delegate of each frame in between.
    m_pContainer->runAction(CCSequence::create(scroll, expire, nullptr));
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

CCPoint CCScrollView::getContentOffset()
{
    return m_pContainer ? m_pContainer->getPosition() : CCPointZero;
}

void CCScrollView::setZoomScale(float s)
{
    if (!m_pContainer || m_pContainer->getScale() == s)
    {
        return;
    }
    // Keeps the zoom centre still on screen. The centre's container point before scaling is mapped
    // back to world space afterwards, and the container is shifted by the difference. With no
    // pinch the centre is the middle of the view.
    CCPoint center;
    if (m_fTouchLength == 0.0f)
    {
        center = convertToWorldSpace(ccp(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    }
    else
    {
        // The pinch mid-point, kept in the view's own space and used as it stands.
        center = m_tTouchPoint;
    }
    const CCPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    // Clamped to [m_fMinScale, m_fMaxScale], which initWithViewSize sets to 1 each. The early
    // return above compares the unclamped value.
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, s)));
    const CCPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const CCPoint shift = ccpSub(center, newCenter);
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidZoom(this);
    }
    // Shifted through setContentOffset, so the clamp without bounce and the delegate's scroll call
    // both apply.
    setContentOffset(ccpAdd(m_pContainer->getPosition(), shift));
}

float CCScrollView::getZoomScale()
{
    return m_pContainer ? m_pContainer->getScale() : 1.0f;
}

void CCScrollView::setZoomScale(float s, bool animated)
{
    if (animated)
    {
        setZoomScaleInDuration(s, kAnimationDuration);
        return;
    }
    setZoomScale(s);
}

void CCScrollView::setZoomScaleInDuration(float s, float dt)
{
    // A zero or negative duration zooms at once.
    if (dt <= 0.0f)
    {
        setZoomScale(s);
        return;
    }
    if (s == getZoomScale())
    {
        return;
    }
    // Each step of the tween reaches updateTweenAction with the key "zoomScale".
    runAction(CCActionTween::create(dt, "zoomScale", getZoomScale(), s));
}

void CCScrollView::updateTweenAction(float value, const char* key)
{
    if (key && std::strcmp(key, "zoomScale") == 0)
    {
        setZoomScale(value);
    }
}

void CCScrollView::setViewSize(CCSize size)
{
    m_tViewSize = size;
    // Calls the base setter, because this class's setContentSize resizes the container instead.
    CCLayer::setContentSize(size);
}

void CCScrollView::setContainer(CCNode* pContainer)
{
    if (!pContainer)
    {
        return;
    }
    // The view sizes and moves its container as its own child: one that is the view itself,
    // an ancestor or another node's child would be moved from two places, or resized without end.
    if (pContainer->getParent() != this && !canAddChild(pContainer))
    {
        CCLog("CCScrollView: a container the view can not hold as its child is refused");
        return;
    }
    // The new container may be a child already: keep it alive across the removal.
    pContainer->retain();
    // Every child goes with cleanup, the old container included.
    removeAllChildrenWithCleanup(true);
    ccReplaceRetained(m_pContainer, pContainer);
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(ccp(0.0f, 0.0f));
    addChild(m_pContainer);
    pContainer->release();
    setViewSize(m_tViewSize);
}

void CCScrollView::relocateContainer(bool animated)
{
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint oldPoint = m_pContainer->getPosition();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal)
    {
        // Only axes the direction allows are clamped. When content is smaller than the view, min
        // exceeds max and the two orders differ: x settles at max (0), and y at min. Example: view
        // height 200 and content 150 give y = 50, with the content's top against the view's top.
        newX = std::min(std::max(newX, minOffset.x), maxOffset.x);
    }
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical)
    {
        newY = std::max(std::min(newY, maxOffset.y), minOffset.y);
    }
    // An in-bounds container causes no animation and no delegate call.
    if (newX != oldPoint.x || newY != oldPoint.y)
    {
        setContentOffset(ccp(newX, newY), animated);
    }
}

CCPoint CCScrollView::maxContainerOffset()
{
    return ccp(0.0f, 0.0f);
}

CCPoint CCScrollView::minContainerOffset()
{
    if (!m_pContainer)
    {
        return CCPointZero;
    }
    const CCSize& content = m_pContainer->getContentSize();
    // Example: a 200x200 view with 300x500 content at scale 1 gives (-100, -300), the furthest the
    // container's origin may move left and down.
    return ccp(m_tViewSize.width - content.width * m_pContainer->getScaleX(),
               m_tViewSize.height - content.height * m_pContainer->getScaleY());
}

void CCScrollView::deaccelerateScrolling(float)
{
    if (m_bDragging)
    {
        // A new drag stops the glide.
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }
    // The container moves by the last drag step, which then shrinks by kDecelerationFactor.
    m_pContainer->setPosition(ccpAdd(m_pContainer->getPosition(), m_tScrollDistance));

    CCPoint maxInset;
    CCPoint minInset;
    if (m_bBounceable)
    {
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    }
    else
    {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    const float newX = m_pContainer->getPosition().x;
    const float newY = m_pContainer->getPosition().y;
    m_tScrollDistance = ccpMult(m_tScrollDistance, kDecelerationFactor);
    // The same position is set again through setContentOffset, which clamps it without bounce and
    // tells the delegate.
    setContentOffset(ccp(newX, newY));

    const bool slow = std::fabs(m_tScrollDistance.x) <= kStopDistance &&
                      std::fabs(m_tScrollDistance.y) <= kStopDistance;
    // Reaching a limit exactly stops too: with bounce off a fixed axis sits on its limit.
    const bool atOrBeyondLimit = newY >= maxInset.y || newY <= minInset.y || newX >= maxInset.x ||
                                 newX <= minInset.x;
    if (slow || atOrBeyondLimit)
    {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        // Snapping back is animated through setContentOffsetInDuration.
        relocateContainer(true);
    }
}

void CCScrollView::stoppedAnimatedScroll(CCNode*)
{
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

void CCScrollView::performedAnimatedScroll(float)
{
    if (m_bDragging)
    {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate)
    {
        m_pDelegate->scrollViewDidScroll(this);
    }
}

const CCSize& CCScrollView::getContentSize()
{
    if (!m_pContainer)
    {
        return CCLayer::getContentSize();
    }
    // Reports the container's size, so code that sizes the view's content sizes the container.
    return m_pContainer->getContentSize();
}

void CCScrollView::setContentSize(const CCSize& size)
{
    if (!m_pContainer)
    {
        return;
    }
    m_pContainer->setContentSize(size);
    // The inset band depends on the container's size and is recomputed only here; changing the
    // view size alone leaves it as it was.
    updateInset();
}

void CCScrollView::updateInset()
{
    if (!m_pContainer)
    {
        return;
    }
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint minOffset = minContainerOffset();
    // Example: a 200x100 view with 300x500 content gives a max inset of (40, 20) and a min inset
    // of (-140, -420).
    m_fMaxInset = ccp(maxOffset.x + m_tViewSize.width * kInsetRatio,
                      maxOffset.y + m_tViewSize.height * kInsetRatio);
    m_fMinInset = ccp(minOffset.x - m_tViewSize.width * kInsetRatio,
                      minOffset.y - m_tViewSize.height * kInsetRatio);
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child)
    {
        return;
    }
    // Every child is anchored at its bottom-left corner. Any node but the container goes into the
    // container, so it scrolls with it.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(ccp(0.0f, 0.0f));
    if (m_pContainer != child && m_pContainer)
    {
        m_pContainer->addChild(child, zOrder, tag);
        return;
    }
    CCLayer::addChild(child, zOrder, tag);
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    if (!child)
    {
        return;
    }
    addChild(child, zOrder, child->getTag());
}

void CCScrollView::addChild(CCNode* child)
{
    if (!child)
    {
        return;
    }
    addChild(child, child->getZOrder(), child->getTag());
}

CCRect CCScrollView::getViewRect()
{
    // The origin comes from convertToWorldSpace, and the size from the product of the scales of
    // the view and each ancestor.
    CCPoint screenPos = convertToWorldSpace(CCPointZero);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (CCNode* p = m_pParent; p; p = p->getParent())
    {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view keeps a positive rectangle: its origin moves to the other edge.
    if (scaleX < 0.0f)
    {
        // Example: a 200-wide view under a parent scaled -1 has scaleX -1, so its origin moves 200
        // left and its width stays 200.
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f)
    {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return CCRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

void CCScrollView::beforeDraw()
{
    if (!m_bClippingToBounds)
    {
        return;
    }
    CCEGLView* view = glView();
    if (!view)
    {
        return;
    }
    m_bScissorRestored = false;
    const CCRect frame = getViewRect();
    if (view->isScissorEnabled())
    {
        m_bScissorRestored = true;
        // The enclosing scissor is saved so that afterDraw can restore it; this view clips to its
        // intersection with it.
        m_tParentScissorRect = view->getScissorRect();
        if (frame.intersectsRect(m_tParentScissorRect))
        {
            const float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, xx - x, yy - y);
        }
        else
        {
            // Outside the enclosing view's rectangle nothing of this view may show.
            view->setScissorInPoints(m_tParentScissorRect.getMinX(), m_tParentScissorRect.getMinY(),
                                     0.0f, 0.0f);
        }
        return;
    }
    // With no enclosing scissor the test is switched on here and off again in afterDraw.
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

void CCScrollView::afterDraw()
{
    if (!m_bClippingToBounds)
    {
        return;
    }
    CCEGLView* view = glView();
    if (!view)
    {
        return;
    }
    if (m_bScissorRestored)
    {
        view->setScissorInPoints(m_tParentScissorRect.origin.x, m_tParentScissorRect.origin.y,
                                 m_tParentScissorRect.size.width, m_tParentScissorRect.size.height);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
}

void CCScrollView::visit()
{
    if (!isVisible())
    {
        return;
    }
    // The clip is computed in world space, so it may be set before the node's transform.
    beforeDraw();
    CCLayer::visit();
    afterDraw();
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // A view made by new has no container nor touches until it is initialised.
    if (!isVisible() || !touch || !m_pContainer || !m_pTouches)
    {
        return false;
    }
    // At most three touches are held; a drag past its threshold takes no new one.
    if (m_pTouches->count() > 2 || m_bTouchMoved)
    {
        return false;
    }
    const CCRect frame = getViewRect();
    // The touch is tested in world space against the view rectangle, so touches outside the
    // visible area are not claimed.
    const CCPoint world = m_pContainer->convertToWorldSpace(m_pContainer->convertTouchToNodeSpace(touch));
    if (!frame.containsPoint(world))
    {
        return false;
    }
    // A touch is never added twice. A third touch is held but starts neither a drag nor a pinch.
    if (!m_pTouches->containsObject(touch))
    {
        m_pTouches->addObject(touch);
    }
    if (m_pTouches->count() == 1)
    {
        // The first finger starts a drag: its point is kept in the view's own space, and the step
        // and pinch length are reset.
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = ccp(0.0f, 0.0f);
        m_fTouchLength = 0.0f;
    }
    else if (m_pTouches->count() == 2)
    {
        CCTouch* first = static_cast<CCTouch*>(m_pTouches->objectAtIndex(0));
        CCTouch* second = static_cast<CCTouch*>(m_pTouches->objectAtIndex(1));
        // A second finger turns the drag into a pinch. Its midpoint centres the zoom, and its
        // length in container space is the base that later moves are compared with.
        m_tTouchPoint = ccpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        m_fTouchLength = ccpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                     m_pContainer->convertTouchToNodeSpace(second));
        m_bDragging = false;
    }
    return true;
}

float CCScrollView::touchDistanceInInches(const CCPoint& move)
{
    float distance = 0.0f;
    switch (m_eDirection)
    {
    case kCCScrollViewDirectionVertical:
        distance = move.y;
        break;
    case kCCScrollViewDirectionHorizontal:
        distance = move.x;
        break;
    default:
        // Vertical and horizontal views measure only their own axis, with its sign; the caller
        // drops the sign with fabs.
        distance = std::sqrt(move.x * move.x + move.y * move.y);
        break;
    }
    CCEGLView* view = glView();
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
    const int dpi = CCDevice::getDPI();
    // Example: a 14-point move at view scale 1 and 160 dpi gives 0.0875 inch. With no DPI the
    // answer is 0, so a drag never starts.
    return dpi > 0 ? distance * scale / static_cast<float>(dpi) : 0.0f;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!isVisible() || !m_pContainer || !m_pTouches || !m_pTouches->containsObject(touch))
    {
        return;
    }
    if (m_pTouches->count() == 1 && m_bDragging)
    {
        const CCPoint newPoint = convertTouchToNodeSpace(static_cast<CCTouch*>(m_pTouches->objectAtIndex(0)));
        CCPoint moveDistance = ccpSub(newPoint, m_tTouchPoint);
        if (!m_bTouchMoved)
        {
            if (std::fabs(touchDistanceInInches(moveDistance)) < kDragThresholdInches)
            {
                return;
            }
            // The step that crosses the threshold only starts the drag.
            moveDistance = CCPointZero;
        }
        // The point is updated before the bounds check, so movement made outside the view is
        // dropped and not saved up.
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;
        if (!getViewRect().containsPoint(convertToWorldSpace(newPoint)))
        {
            return;
        }
        switch (m_eDirection)
        {
        case kCCScrollViewDirectionVertical:
            moveDistance = ccp(0.0f, moveDistance.y);
            break;
        case kCCScrollViewDirectionHorizontal:
            moveDistance = ccp(moveDistance.x, 0.0f);
            break;
        default:
            break;
        }
        // The last step becomes the glide's starting speed when the finger lifts.
        m_tScrollDistance = moveDistance;
        setContentOffset(ccpAdd(m_pContainer->getPosition(), moveDistance));
        return;
    }
    if (m_pTouches->count() == 2 && !m_bDragging)
    {
        // A pinch that began with both fingers on one point has no length to scale by.
        if (m_fTouchLength == 0.0f)
        {
            return;
        }
        CCTouch* first = static_cast<CCTouch*>(m_pTouches->objectAtIndex(0));
        CCTouch* second = static_cast<CCTouch*>(m_pTouches->objectAtIndex(1));
        const float len = ccpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                      m_pContainer->convertTouchToNodeSpace(second));
        // Example: fingers 100 apart at scale 1 give a base of 100. Spread to 150, they ask for
        // 1.5; once scaled, the same spread measures 100 in container space, so the scale stays at
        // 1.5.
        setZoomScale(getZoomScale() * len / m_fTouchLength);
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (!isVisible() || !m_pTouches)
    {
        return;
    }
    if (m_pTouches->containsObject(touch))
    {
        if (m_pTouches->count() == 1 && m_bTouchMoved)
        {
            // Only a drag that really moved starts the glide, when its single finger lifts.
            schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        }
        m_pTouches->removeObject(touch);
    }
    if (m_pTouches->count() == 0)
    {
        // When the last touch goes the drag state resets, so the next touch can start a new drag.
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    if (!isVisible() || !m_pTouches)
    {
        return;
    }
    // A cancelled touch starts no glide.
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0)
    {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

void CCScrollView::registerScriptHandler(int nFunID, int nScriptEventType)
{
    auto found = m_mapScriptHandler.find(nScriptEventType);
    if (found != m_mapScriptHandler.end())
    {
        // Registering the same id again keeps it; a different id frees the old one first.
        if (found->second != nFunID)
        {
            releaseScriptHandler(found->second);
        }
        found->second = nFunID;
        return;
    }
    m_mapScriptHandler[nScriptEventType] = nFunID;
}

void CCScrollView::unregisterScriptHandler(int nScriptEventType)
{
    auto found = m_mapScriptHandler.find(nScriptEventType);
    if (found == m_mapScriptHandler.end())
    {
        return;
    }
    const int nHandler = found->second;
    // Erased before it is freed, so the map never holds a freed id.
    m_mapScriptHandler.erase(found);
    releaseScriptHandler(nHandler);
}

int CCScrollView::getScriptHandler(int nScriptEventType)
{
    auto found = m_mapScriptHandler.find(nScriptEventType);
    return found == m_mapScriptHandler.end() ? 0 : found->second;
}

void CCScrollView::keepScriptObject(const std::string& key, CCObject* object)
{
    // Retained before the old entry is released, so keeping the object already stored under the
    // key does not free it. A null object only drops the key.
    CC_SAFE_RETAIN(object);
    auto found = m_keptScriptObjects.find(key);
    if (found != m_keptScriptObjects.end())
    {
        found->second->release();
        m_keptScriptObjects.erase(found);
    }
    if (object)
    {
        m_keptScriptObjects[key] = object;
    }
}

CCObject* CCScrollView::keptScriptObject(const std::string& key)
{
    auto found = m_keptScriptObjects.find(key);
    return found == m_keptScriptObjects.end() ? nullptr : found->second;
}

NS_CC_EXT_END
