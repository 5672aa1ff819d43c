/*
 * Logs each request the platform layer makes of the screens instead of drawing anything, so a
 * launcher or test can put a subclass in its place. The only state it keeps is whether the login
 * form is up, set by presentLoginForm and cleared by dismissLoginForm. mainScreen measures the
 * engine's view when there is one.
 */
#include "PlatformScreens.h"

#include "platform/CCCommon.h"
#include "platform/linux/EAGLView.h"

using lantern::CCLog;

void PlatformScreens::setRootInteraction(bool enabled)
{
    CCLog("platform: root view interaction %s", enabled ? "on" : "off");
}

void PlatformScreens::changeBgFrame(const std::string& name)
{
    CCLog("platform: login screen background %s", name.c_str());
}

void PlatformScreens::enableLoginBtn(bool show)
{
    CCLog("platform: login button %s", show ? "shown" : "hidden");
}

void PlatformScreens::disableLoginBtn()
{
    CCLog("platform: login button off");
}

void PlatformScreens::showProgress(const std::string& label)
{
    CCLog("platform: progress %s", label.c_str());
}

void PlatformScreens::closeProgress()
{
    CCLog("platform: progress closed");
}

void PlatformScreens::showTip(const std::string& tip)
{
    CCLog("platform: tip %s", tip.c_str());
}

void PlatformScreens::presentLoginForm()
{
    // The flag is what loginFormShown reports. It changes only here and in dismissLoginForm;
    // showGameView leaves it as it is.
    m_loginFormShown = true;
    CCLog("platform: login form shown");
}

void PlatformScreens::dismissLoginForm()
{
    m_loginFormShown = false;
    CCLog("platform: login form closed");
}

void PlatformScreens::showDownLoad()
{
    CCLog("platform: update view downloading");
}

void PlatformScreens::showUnZipRes()
{
    CCLog("platform: update view unpacking resources");
}

void PlatformScreens::showUpdateUnZip()
{
    CCLog("platform: update view unpacking patches");
}

void PlatformScreens::setDownTips(const std::string& tip)
{
    CCLog("platform: update tip %s", tip.c_str());
}

void PlatformScreens::setNumber(int percent)
{
    CCLog("platform: update %d%%", percent);
}

void PlatformScreens::hideUpdateView()
{
    CCLog("platform: update view hidden");
}

namespace
{
// Joins labels with "|": {"OK", "Cancel"} gives "OK|Cancel", and an empty list gives an empty
// string. The separator goes in only once the text is non-empty, so a leading empty label adds
// none: {"", "B"} gives "B".
std::string joinButtons(const std::vector<std::string>& buttons)
{
    std::string joined;
    for (const std::string& button : buttons)
    {
        joined += joined.empty() ? "" : "|";
        joined += button;
    }
    return joined;
}
}

// The tag and the answer are ignored, so the answer never runs and no button index comes back from
// this base.
void PlatformScreens::showAlert(int, const std::string& message, const std::vector<std::string>& buttons, Answer)
{
    CCLog("alert: %s [%s]", message.c_str(), joinButtons(buttons).c_str());
}

void PlatformScreens::showActionSheet(int, const std::string& title, const std::vector<std::string>& buttons,
                                      Answer)
{
    CCLog("alert: %s [%s]", title.c_str(), joinButtons(buttons).c_str());
}

void PlatformScreens::showGameView()
{
    CCLog("platform: game view shown");
}

void PlatformScreens::presentWebPage(const std::string& url)
{
    CCLog("platform: web page %s", url.c_str());
}

MainScreen PlatformScreens::mainScreen() const
{
    const lantern::EAGLView* view = lantern::EAGLView::sharedEGLView();
    if (!view)
    {
        return MainScreen();
    }
    // Landscape only when strictly wider than tall: 1136 by 640 gives true, and 640 by 640 gives
    // false. The last argument is false in every case here.
    return MainScreen(view->getWidth(), view->getHeight(), view->getWidth() > view->getHeight(), false);
}
