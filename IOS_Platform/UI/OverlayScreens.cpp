/*
 * Routes each screen request first to the PlatformScreens base and then to an overlay view. Login
 * and update requests go to LoginScreens, tips and the busy state go to the root view controller,
 * and alerts, action sheets and web pages become new views presented in the current overlay. The
 * root is presented underneath all other views whenever it is asked for and the current overlay
 * isn't showing it. When no overlay is current, alerts and sheets stop after the base call, and a
 * web page goes to the base alone.
 */
#include "OverlayScreens.h"

#include "PlatformOverlay.h"
#include "ZVActionSheet.h"
#include "ZVAlertView.h"
#include "ZVViewController.h"
#include "ZVWebViewController.h"
#include "platform/CCCommon.h"

namespace {

// The window's root view: tips show on it, touches pass it by.
class RootViewController : public ZVViewController
{
public:
    // Because it is not modal, topModal passes it over, so touches with no modal view above it go
    // on to the engine.
    bool isModal() const override { return false; }
};

}

// The root controller exists from construction but is put into an overlay only by
// rootViewController.
OverlayScreens::OverlayScreens() : m_root(std::make_shared<RootViewController>())
{
}

OverlayScreens::~OverlayScreens()
{
    m_root->dismiss();
}

ZVViewController& OverlayScreens::rootViewController()
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    // This is checked on every call, so after a new overlay becomes current, or after the root was
    // dismissed, the next call shows it again.
    if (overlay && !overlay->isShown(m_root.get()))
    {
        overlay->presentUnderneath(m_root);
    }
    return *m_root;
}

LoginScreens& OverlayScreens::loginScreens()
{
    // The result is unused; the call is made so the root is presented before any login view.
    rootViewController();
    return m_login;
}

void OverlayScreens::changeBgFrame(const std::string& name)
{
    PlatformScreens::changeBgFrame(name);
    loginScreens().changeBgFrame(name);
}

void OverlayScreens::enableLoginBtn(bool show)
{
    PlatformScreens::enableLoginBtn(show);
    loginScreens().enableLoginBtn(show);
}

void OverlayScreens::disableLoginBtn()
{
    PlatformScreens::disableLoginBtn();
    loginScreens().disableLoginBtn();
}

void OverlayScreens::presentLoginForm()
{
    PlatformScreens::presentLoginForm();
    loginScreens().presentLoginForm();
}

void OverlayScreens::dismissLoginForm()
{
    PlatformScreens::dismissLoginForm();
    loginScreens().dismissLoginForm();
}

void OverlayScreens::showGameView()
{
    PlatformScreens::showGameView();
    // The form is closed in the base only, not through this class's dismissLoginForm, so
    // LoginScreens receives just its showGameView call.
    if (loginFormShown())
    {
        PlatformScreens::dismissLoginForm();
    }
    loginScreens().showGameView();
}

void OverlayScreens::showDownLoad()
{
    PlatformScreens::showDownLoad();
    loginScreens().showDownLoad();
}

void OverlayScreens::showUnZipRes()
{
    PlatformScreens::showUnZipRes();
    loginScreens().showUnZipRes();
}

void OverlayScreens::showUpdateUnZip()
{
    PlatformScreens::showUpdateUnZip();
    loginScreens().showUpdateUnZip();
}

void OverlayScreens::setDownTips(const std::string& tip)
{
    PlatformScreens::setDownTips(tip);
    loginScreens().setDownTips(tip);
}

void OverlayScreens::setNumber(int percent)
{
    // Unlike the other update calls, this one does not pass the percent to the base.
    loginScreens().setNumber(percent);
}

void OverlayScreens::hideUpdateView()
{
    PlatformScreens::hideUpdateView();
    loginScreens().hideUpdateView();
}

void OverlayScreens::showProgress(const std::string& label)
{
    PlatformScreens::showProgress(label);
    rootViewController().showProgressTip(label);
}

void OverlayScreens::closeProgress()
{
    PlatformScreens::closeProgress();
    rootViewController().closeProgressTip();
}

void OverlayScreens::showTip(const std::string& tip)
{
    PlatformScreens::showTip(tip);
    rootViewController().showTip(tip);
}

void OverlayScreens::showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                               Answer answer)
{
    // The base call comes first, so it runs even when no overlay is current or there are no
    // buttons.
    PlatformScreens::showAlert(tag, message, buttons, answer);
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (!overlay)
    {
        return;
    }
    if (buttons.empty())
    {
        // Nothing could ever take it away.
        lantern::CCLog("platform: an alert without buttons is not shown");
        return;
    }
    overlay->present(std::make_shared<ZVAlertView>(tag, message, buttons, std::move(answer)));
}

void OverlayScreens::showActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                                     Answer answer)
{
    PlatformScreens::showActionSheet(tag, title, buttons, answer);
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (!overlay)
    {
        return;
    }
    // Unlike an alert, a sheet with an empty button list is still presented.
    overlay->present(std::make_shared<ZVActionSheet>(tag, title, buttons, std::move(answer)));
}

void OverlayScreens::presentWebPage(const std::string& url)
{
    // This is the only request whose base call depends on the overlay: it runs only when none is
    // current.
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (!overlay)
    {
        PlatformScreens::presentWebPage(url);
        return;
    }
    // Each call makes a new page controller; earlier pages stay shown until they are dismissed.
    auto page = std::make_shared<ZVWebViewController>();
    page->setUrl(url);
    // The page's web view logs the address it opens.
    overlay->present(page);
}
