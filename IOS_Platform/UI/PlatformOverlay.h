#ifndef TALVOK_PLATFORMOVERLAY_H
#define TALVOK_PLATFORMOVERLAY_H

// The layer the platform's own views are shown in, over the engine: one node tree that the
// director draws after the running scene (its notification node), laid out in pixels of the
// surface whatever design resolution the game sets. Before the game runs nothing lies under
// it and the overlay has the director draw it on each frame itself. It sees every touch
// first: while a modal view is shown the topmost one takes them, hit or not; otherwise they
// go on to the engine. A touch stays with whoever took its beginning until it ends.
// Main thread; one at a time.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocoa/CCGeometry.h"
#include "platform/linux/EAGLTouchFilter.h"

namespace lantern {
class CCNode;
class EAGLView;
}

class OverlayControl;
class ZVViewController;

class PlatformOverlay : public lantern::EAGLTouchFilter
{
public:
    // The overlay in use, or null.
    static PlatformOverlay* current();
    // The shared platform view's surface in pixels (zero without a view).
    static lantern::CCSize surfaceSize();

    // Becomes the current overlay over the view: its root is the director's notification
    // node and it filters the view's touches.
    explicit PlatformOverlay(lantern::EAGLView* view);
    ~PlatformOverlay() override;
    PlatformOverlay(const PlatformOverlay&) = delete;
    PlatformOverlay& operator=(const PlatformOverlay&) = delete;

    lantern::CCNode* root() const { return m_root; }

    // Shows the view above the others (again on top when already shown); dismiss takes it
    // away. The overlay holds what it shows.
    void present(const std::shared_ptr<ZVViewController>& controller);
    // Shows the view under every other one (the window's root view).
    void presentUnderneath(const std::shared_ptr<ZVViewController>& controller);
    void dismiss(ZVViewController* controller);
    bool isShown(const ZVViewController* controller) const;
    // Bottom first.
    const std::vector<std::shared_ptr<ZVViewController>>& shownViews() const { return m_shown; }
    ZVViewController* topModal() const;

    // Once per frame before the display link: keeps the root in surface pixels and, while
    // the game has no display link yet, draws the director's scene (the overlay alone) and
    // ends the frame's autorelease pool as the display link would.
    void runFrame();

    // A control of the topmost modal view by outlet name or title: its centre in window
    // coordinates (the ones input events use, origin top left). False when none is shown.
    bool findControl(const std::string& nameOrTitle, lantern::CCPoint* windowPoint) const;

    bool filterTouch(lantern::EAGLTouchPhase phase, int id, float x, float y) override;

private:
    void attachToDirector();
    void layoutRoot();
    lantern::CCPoint worldPointForPixel(float x, float y) const;
    void show(const std::shared_ptr<ZVViewController>& controller, bool underneath);

    lantern::EAGLView* m_view;
    lantern::CCNode* m_root;
    std::vector<std::shared_ptr<ZVViewController>> m_shown;
    // Touches whose beginning a view took, and that view.
    std::map<int, std::weak_ptr<ZVViewController>> m_taken;
    bool m_drewBeforeGame = false;
    // Draw orders: later views above, views shown underneath below.
    int m_nextZOrder = 0;
    int m_lowestZOrder = 0;
};

#endif
