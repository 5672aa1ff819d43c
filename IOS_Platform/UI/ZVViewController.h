#ifndef TALVOK_ZVVIEWCONTROLLER_H
#define TALVOK_ZVVIEWCONTROLLER_H

// The base of the platform's own screens. Its view is an engine node sized to the surface
// (pixels, origin bottom left), built in code on first use by viewDidLoad and shown in the
// platform overlay. It offers short tips and a busy overlay, running work on the main or a
// background thread, the orientation rules, and the taps on its controls. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocoa/CCGeometry.h"

namespace lantern {
class CCNode;
}

class OverlayControl;
class OverlayTip;

class ZVViewController
{
public:
    typedef std::function<void()> Block;

    // How long showTip's text stays, in seconds of the frame clock.
    static constexpr double kTipSeconds = 1.0;

    // Interface orientations as the status bar reports them, and the masks of the supported
    // ones.
    static const int kOrientationMaskPortrait;
    static const int kOrientationMaskLandscapeRight;

    ZVViewController();
    virtual ~ZVViewController();
    ZVViewController(const ZVViewController&) = delete;
    ZVViewController& operator=(const ZVViewController&) = delete;

    // Plain initialisation: the views are built in code, the names only kept.
    void initWithNibName(const std::string& nibName, const std::string& bundle);
    const std::string& nibName() const { return m_nibName; }

    // The view, built on first use with the size of the surface and then viewDidLoad.
    lantern::CCNode* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    virtual void viewDidLoad() {}
    virtual void didReceiveMemoryWarning() {}
    // Takes the view out of the overlay showing it.
    void dismiss();

    // Tips over the view. Both share progressTip: a tip shown while another is up takes its
    // place (the one before goes away).
    void showTip(const std::string& text);
    void showProgressTip(const std::string& text);
    void closeProgressTip();
    OverlayTip* progressTip() const { return m_progressTip; }

    // The block runs on a later main-queue turn; on the shared background queue.
    static void dispatchBlockOnUI(Block block);
    static void dispatchBlockAsync(Block block);

    // Phone idiom on Linux.
    static bool isIPAD() { return false; }
    static bool isLandscape();
    static bool prefersStatusBarHidden() { return true; }
    static bool shouldAutorotate() { return true; }
    // Landscape right only when Info.plist's "Direction" is 1, else portrait only.
    static int supportedInterfaceOrientations();
    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    // The status-bar orientation the application starts in, by the same rule.
    static int startOrientation();

    // Whether the view takes every touch while it is the topmost modal view shown.
    virtual bool isModal() const { return true; }
    // Touches, world coordinates. The base presses and taps the controls.
    virtual void touchBegan(int id, const lantern::CCPoint& world);
    virtual void touchMoved(int id, const lantern::CCPoint& world);
    virtual void touchEnded(int id, const lantern::CCPoint& world);
    virtual void touchCancelled(int id, const lantern::CCPoint& world);

    // A control the player can tap (kept while the view lives); later ones lie above.
    void addControl(OverlayControl* control);
    // A shown control by outlet name, else by title; null when none.
    OverlayControl* controlNamed(const std::string& nameOrTitle) const;

protected:
    // A touch that began on no control ended (a tap on the view itself).
    virtual void backgroundTapped(const lantern::CCPoint& world) { (void)world; }

private:
    void replaceProgressTip(OverlayTip* tip);
    OverlayControl* controlAt(const lantern::CCPoint& world) const;

    std::string m_nibName;
    lantern::CCNode* m_view = nullptr;
    OverlayTip* m_progressTip = nullptr;
    std::vector<OverlayControl*> m_controls;
    // Touches down: the control each began on, or null for the view itself.
    std::map<int, OverlayControl*> m_pressed;
    // Lets a timer that outlives the controller know it is gone.
    std::shared_ptr<bool> m_alive;
};

#endif
