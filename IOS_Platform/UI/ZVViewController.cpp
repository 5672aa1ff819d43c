/*
 * Base controller for overlay screens. view() builds an engine node the size of the platform
 * surface on first call and lets viewDidLoad fill it. The controller holds its own references to
 * that node, its tip and its controls, and drops them in the destructor. Tips replace one another
 * through replaceProgressTip, and short tips get a timed removal. Touches go to controls
 * registered by addControl: touchBegan records the control each touch id started on, and
 * touchEnded activates it only if the touch ends over it. A touch that started on no control is
 * reported as a background tap. Orientation answers come from Info.plist's "Direction" entry.
 */
#include "ZVViewController.h"

#include <cstdlib>
#include <optional>

#include "BackgroundQueue.h"
#include "InfoPlist.h"
#include "MainQueue.h"
#include "OverlayControl.h"
#include "OverlayTip.h"
#include "PlatformOverlay.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/StatusBarOrientation.h"

USING_NS_CC;

namespace {

const char* const kDirectionKey = "Direction";
const long kLandscapeDirection = 1;
// Tips lie above everything else of the view.
const int kTipZOrder = 1000;

bool startsInLandscape()
{
    const std::optional<std::string> direction = InfoPlist::applicationPlist().text(kDirectionKey);
    if (!direction || direction->empty())
    {
        return false;
    }
    // The whole text must parse as a base-10 number. "1" means landscape, while "1x" or "2" mean
    // portrait. strtol skips leading spaces, so " 1" counts too.
    char* end = nullptr;
    const long value = std::strtol(direction->c_str(), &end, 10);
    return *end == '\0' && value == kLandscapeDirection;
}

}

// Each mask sets the bit numbered by its status-bar orientation value.
const int ZVViewController::kOrientationMaskPortrait = 1 << kStatusBarOrientationPortrait;
const int ZVViewController::kOrientationMaskLandscapeRight = 1 << kStatusBarOrientationLandscapeRight;

ZVViewController::ZVViewController() : m_alive(std::make_shared<bool>(true))
{
}

ZVViewController::~ZVViewController()
{
    // Balances the retain taken in addControl.
    for (OverlayControl* control : m_controls)
    {
        control->release();
    }
    if (m_progressTip)
    {
        m_progressTip->release();
    }
    if (m_view)
    {
        // Its actions hold its nodes until they are stopped, on the tree or off it.
        m_view->removeFromParentAndCleanup(false);
        m_view->cleanup();
        m_view->release();
    }
}

void ZVViewController::initWithNibName(const std::string& nibName, const std::string&)
{
    m_nibName = nibName;
}

CCNode* ZVViewController::view()
{
    // viewDidLoad runs after m_view is set and sized, so a viewDidLoad that calls view() gets this
    // node back instead of building a second one.
    if (!m_view)
    {
        m_view = CCNode::create();
        // The retain keeps the node alive while no parent holds it, whether shown or not.
        m_view->retain();
        m_view->setContentSize(PlatformOverlay::surfaceSize());
        viewDidLoad();
    }
    return m_view;
}

void ZVViewController::dismiss()
{
    // With no current overlay the call does nothing.
    if (PlatformOverlay* overlay = PlatformOverlay::current())
    {
        overlay->dismiss(this);
    }
}

void ZVViewController::showTip(const std::string& text)
{
    OverlayTip* tip = OverlayTip::create(text, false, view()->getContentSize());
    replaceProgressTip(tip);
    // The timer holds only a weak reference. Once the controller and its m_alive are destroyed,
    // the lock fails and the callback touches nothing.
    std::weak_ptr<bool> alive = m_alive;
    MainQueue::sharedQueue()->postAfter(kTipSeconds, [this, alive, tip]() {
        // Only the tip that is still up goes: a later one has taken its place already.
        if (alive.lock() && m_progressTip == tip)
        {
            replaceProgressTip(nullptr);
        }
    });
}

void ZVViewController::showProgressTip(const std::string& text)
{
    replaceProgressTip(OverlayTip::create(text, true, view()->getContentSize()));
}

void ZVViewController::closeProgressTip()
{
    replaceProgressTip(nullptr);
}

void ZVViewController::replaceProgressTip(OverlayTip* tip)
{
    if (m_progressTip)
    {
        // Cleanup stops the old tip's actions before it leaves its parent, and the release
        // balances the retain below.
        m_progressTip->removeFromParentAndCleanup(true);
        m_progressTip->release();
    }
    m_progressTip = tip;
    if (tip)
    {
        // The controller's own retain keeps the tip for as long as it is m_progressTip, apart from
        // the reference its parent holds.
        tip->retain();
        view()->addChild(tip, kTipZOrder);
    }
}

void ZVViewController::dispatchBlockOnUI(Block block)
{
    // The block is posted even from the main thread, so it never runs inside the caller.
    MainQueue::sharedQueue()->post(std::move(block));
}

void ZVViewController::dispatchBlockAsync(Block block)
{
    BackgroundQueue::sharedQueue()->async(std::move(block));
}

bool ZVViewController::isLandscape()
{
    const int orientation = StatusBarOrientation::get();
    return orientation == kStatusBarOrientationLandscapeLeft || orientation == kStatusBarOrientationLandscapeRight;
}

int ZVViewController::supportedInterfaceOrientations()
{
    return startsInLandscape() ? kOrientationMaskLandscapeRight : kOrientationMaskPortrait;
}

bool ZVViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    // True for both landscape sides and upside-down portrait. Plain portrait and any other value
    // give false.
    return orientation == kStatusBarOrientationLandscapeLeft || orientation == kStatusBarOrientationLandscapeRight ||
           orientation == kStatusBarOrientationPortraitUpsideDown;
}

int ZVViewController::startOrientation()
{
    return startsInLandscape() ? kStatusBarOrientationLandscapeRight : kStatusBarOrientationPortrait;
}

void ZVViewController::addControl(OverlayControl* control)
{
    if (!control)
    {
        return;
    }
    control->retain();
    m_controls.push_back(control);
}

OverlayControl* ZVViewController::controlNamed(const std::string& nameOrTitle) const
{
    // Two passes: first names over all controls, then titles. Each pass goes newest first and
    // looks only at shown controls. A hidden control named "ok" is skipped, and a shown one titled
    // "ok" is then found by the second pass.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
    {
        if ((*it)->name() == nameOrTitle && (*it)->isShownOnScreen())
        {
            return *it;
        }
    }
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
    {
        if ((*it)->title() == nameOrTitle && (*it)->isShownOnScreen())
        {
            return *it;
        }
    }
    return nullptr;
}

OverlayControl* ZVViewController::controlAt(const CCPoint& world) const
{
    // Newest first, so where two controls overlap the one drawn above wins. Disabled controls let
    // the touch fall to those below or to the background.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
    {
        if ((*it)->isEnabled() && (*it)->containsWorldPoint(world))
        {
            return *it;
        }
    }
    return nullptr;
}

void ZVViewController::touchBegan(int id, const CCPoint& world)
{
    OverlayControl* control = controlAt(world);
    // A null entry is stored too, so touchEnded can tell a background tap from an unknown touch. A
    // repeated id overwrites the earlier entry.
    m_pressed[id] = control;
    if (control)
    {
        control->setHighlighted(true);
    }
}

void ZVViewController::touchMoved(int id, const CCPoint& world)
{
    auto pressed = m_pressed.find(id);
    if (pressed != m_pressed.end() && pressed->second)
    {
        // The highlight follows the finger on and off its control.
        pressed->second->setHighlighted(pressed->second->containsWorldPoint(world));
    }
}

void ZVViewController::touchEnded(int id, const CCPoint& world)
{
    auto pressed = m_pressed.find(id);
    if (pressed == m_pressed.end())
    {
        return;
    }
    OverlayControl* control = pressed->second;
    // Erased before any callback runs, so a callback that dismisses the view or starts new touches
    // finds no stale entry.
    m_pressed.erase(pressed);
    if (!control)
    {
        backgroundTapped(world);
        return;
    }
    control->setHighlighted(false);
    // A touch that slides off the control before lifting only clears the highlight, without
    // activating it.
    if (control->isEnabled() && control->containsWorldPoint(world))
    {
        control->activate();
    }
}

void ZVViewController::touchCancelled(int id, const CCPoint&)
{
    auto pressed = m_pressed.find(id);
    if (pressed == m_pressed.end())
    {
        return;
    }
    // A cancelled touch never activates a control or reports a background tap.
    if (pressed->second)
    {
        pressed->second->setHighlighted(false);
    }
    m_pressed.erase(pressed);
}
