/*
 * Keeps a single node tree, the director's notification node, as the parent of every shown
 * controller's view, along with a list of those controllers ordered bottom to top. Z orders count
 * up for present and down for presentUnderneath. The constructor retains and enters the root and
 * registers the overlay as current and as the view's touch filter; the destructor undoes the
 * current and filter registrations only if it still holds them. runFrame and filterTouch re-attach
 * or re-scale the root each time, so later changes to the director's GL view or scale are picked
 * up. filterTouch sends each touch to the topmost modal controller, which is recorded per touch id
 * through a weak reference.
 */
#include "PlatformOverlay.h"

#include <algorithm>

#include "CCDirector.h"
#include "OverlayControl.h"
#include "ZVViewController.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"

USING_NS_CC;

namespace {

// Set by each constructor and cleared only by the destructor of the overlay it points to.
PlatformOverlay* s_current = nullptr;

bool gameHasDisplayLink()
{
    CCDirectorCaller* caller = CCDirectorCaller::existingDirectorCaller();
    // Once the game's own display link runs, runFrame stops drawing.
    return caller && caller->hasDisplayLink();
}

}

PlatformOverlay* PlatformOverlay::current()
{
    return s_current;
}

CCSize PlatformOverlay::surfaceSize()
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view)
    {
        return CCSizeZero;
    }
    return CCSize(static_cast<float>(view->getWidth()), static_cast<float>(view->getHeight()));
}

PlatformOverlay::PlatformOverlay(EAGLView* view) : m_view(view), m_root(CCNode::create())
{
    // Retained so the root outlives the autorelease pool; it is released in the destructor.
    m_root->retain();
    // The director never enters its notification node: entering it here lets the views'
    // actions run.
    m_root->onEnter();
    s_current = this;
    if (m_view)
    {
        m_view->setTouchFilter(this);
    }
    attachToDirector();
    layoutRoot();
}

PlatformOverlay::~PlatformOverlay()
{
    if (m_view && m_view->getTouchFilter() == this)
    {
        m_view->setTouchFilter(nullptr);
    }
    m_shown.clear();
    m_taken.clear();
    // The director may still hold the root (it may be gone already, so it is not asked):
    // an empty root draws nothing.
    m_root->removeAllChildrenWithCleanup(false);
    // Balances the constructor's onEnter.
    m_root->onExit();
    m_root->release();
    // Cleared only when it still points here, so a newer overlay built before this one is
    // destroyed stays current.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

void PlatformOverlay::attachToDirector()
{
    CCDirector* director = CCDirector::sharedDirector();
    // The director's GL set-up comes before the views make their textures: text drawn
    // into labels made before it does not show.
    if (!director->getOpenGLView())
    {
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
    }
    if (director->getNotificationNode() != m_root)
    {
        director->setNotificationNode(m_root);
    }
}

void PlatformOverlay::layoutRoot()
{
    // World coordinates are design points: the root turns surface pixels into them.
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const float scaleX = glView->getScaleX();
    const float scaleY = glView->getScaleY();
    // The negated comparisons also reject NaN, and a zero scale would divide by zero below.
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f))
    {
        return;
    }
    const CCPoint origin = glView->getViewPortRect().origin;
    // With a scale of 2 and a viewport origin of (40, 0), the root gets scale 0.5 and position
    // (-20, 0), so pixel (40, 0) maps to world x = 0.
    m_root->setScaleX(1.0f / scaleX);
    m_root->setScaleY(1.0f / scaleY);
    m_root->setPosition(CCPoint(-origin.x / scaleX, -origin.y / scaleY));
}

void PlatformOverlay::present(const std::shared_ptr<ZVViewController>& controller)
{
    show(controller, false);
}

void PlatformOverlay::presentUnderneath(const std::shared_ptr<ZVViewController>& controller)
{
    show(controller, true);
}

void PlatformOverlay::show(const std::shared_ptr<ZVViewController>& controller, bool underneath)
{
    if (!controller)
    {
        return;
    }
    // A controller shown again is moved to its new place rather than listed twice.
    auto shown = std::find(m_shown.begin(), m_shown.end(), controller);
    if (shown != m_shown.end())
    {
        m_shown.erase(shown);
    }
    m_shown.insert(underneath ? m_shown.begin() : m_shown.end(), controller);
    // The first present gets z 1 and the next gets 2; the first presentUnderneath gets -1 and the
    // next gets -2.
    const int zOrder = underneath ? --m_lowestZOrder : ++m_nextZOrder;
    CCNode* view = controller->view();
    // A view already under the root is only reordered, so it is never removed and re-added.
    if (view->getParent() == m_root)
    {
        m_root->reorderChild(view, zOrder);
        return;
    }
    // Taken from any other parent without cleanup, so its actions survive the move.
    view->removeFromParentAndCleanup(false);
    m_root->addChild(view, zOrder);
}

void PlatformOverlay::dismiss(ZVViewController* controller)
{
    auto shown = std::find_if(m_shown.begin(), m_shown.end(),
                              [controller](const std::shared_ptr<ZVViewController>& entry) {
                                  return entry.get() == controller;
                              });
    if (shown == m_shown.end())
    {
        return;
    }
    // Held until the view is off the tree, whoever dismisses it.
    std::shared_ptr<ZVViewController> keep = *shown;
    m_shown.erase(shown);
    // Its actions stay, paused off the tree, should it be shown again.
    keep->view()->removeFromParentAndCleanup(false);
}

bool PlatformOverlay::isShown(const ZVViewController* controller) const
{
    return std::any_of(m_shown.begin(), m_shown.end(), [controller](const std::shared_ptr<ZVViewController>& entry) {
        return entry.get() == controller;
    });
}

ZVViewController* PlatformOverlay::topModal() const
{
    // Searches from the top down, so the most recently presented modal view wins.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
    {
        if ((*it)->isModal())
        {
            return it->get();
        }
    }
    return nullptr;
}

void PlatformOverlay::runFrame()
{
    attachToDirector();
    layoutRoot();
    if (gameHasDisplayLink())
    {
        return;
    }
    CCDirector* director = CCDirector::sharedDirector();
    if (!m_drewBeforeGame)
    {
        // The first frame has no time before it.
        director->setNextDeltaTimeZero(true);
        m_drewBeforeGame = true;
    }
    director->drawScene();
    CCPoolManager::sharedPoolManager()->pop();
}

CCPoint PlatformOverlay::worldPointForPixel(float x, float y) const
{
    const CCSize surface = surfaceSize();
    // Touch pixels count from the top, while the root counts from the bottom: on a surface 1136
    // high, y = 100 becomes 1036.
    return m_root->convertToWorldSpace(CCPoint(x, surface.height - y));
}

bool PlatformOverlay::findControl(const std::string& nameOrTitle, CCPoint* windowPoint) const
{
    ZVViewController* top = topModal();
    OverlayControl* control = top ? top->controlNamed(nameOrTitle) : nullptr;
    if (!control)
    {
        return false;
    }
    // The centre is turned back into surface pixels, then divided by the content scale and
    // flipped: with scale 2, pixel (320, 900) on a surface 1136 high gives (160, 118).
    const CCPoint pixel = m_root->convertToNodeSpace(control->worldCentre());
    const float scale = m_view ? m_view->getContentScaleFactor() : 1.0f;
    *windowPoint = CCPoint(pixel.x / scale, (surfaceSize().height - pixel.y) / scale);
    return true;
}

bool PlatformOverlay::filterTouch(EAGLTouchPhase phase, int id, float x, float y)
{
    // Refreshed before mapping, so the point reflects the current scale.
    layoutRoot();
    const CCPoint world = worldPointForPixel(x, y);
    // Only a beginning chooses a target; later phases follow what m_taken recorded.
    if (phase == EAGLTouchPhase::Began)
    {
        ZVViewController* top = topModal();
        if (!top)
        {
            // Returning false passes the touch on to the engine.
            return false;
        }
        auto shown = std::find_if(m_shown.begin(), m_shown.end(),
                                  [top](const std::shared_ptr<ZVViewController>& entry) { return entry.get() == top; });
        // Held while it handles the touch, which may dismiss it.
        std::shared_ptr<ZVViewController> keep = *shown;
        // Held weakly, so an unfinished touch does not keep a dismissed view alive.
        m_taken[id] = keep;
        keep->touchBegan(id, world);
        return true;
    }
    auto taken = m_taken.find(id);
    if (taken == m_taken.end())
    {
        return false;
    }
    std::shared_ptr<ZVViewController> keep = taken->second.lock();
    if (phase == EAGLTouchPhase::Ended || phase == EAGLTouchPhase::Cancelled)
    {
        // Erased before dispatch, so the entry goes away even when the view has already gone or is
        // dismissed while handling the touch.
        m_taken.erase(taken);
    }
    if (!keep || !isShown(keep.get()))
    {
        // The rest of a touch that a view took is still swallowed after that view is gone, so the
        // engine never sees phases of a touch whose beginning it missed.
        return true;
    }
    switch (phase)
    {
    case EAGLTouchPhase::Moved:
        keep->touchMoved(id, world);
        break;
    case EAGLTouchPhase::Ended:
        keep->touchEnded(id, world);
        break;
    case EAGLTouchPhase::Cancelled:
        keep->touchCancelled(id, world);
        break;
    case EAGLTouchPhase::Began:
        // Never reached with Began, which returned above.
        break;
    }
    return true;
}
