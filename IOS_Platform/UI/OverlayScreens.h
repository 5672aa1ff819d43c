#ifndef TALVOK_OVERLAYSCREENS_H
#define TALVOK_OVERLAYSCREENS_H

// The screens of this platform: what the platform layer asks to show is drawn as views of
// the current overlay. Tips and the busy overlay go on the root view controller (the window's
// own, under every other view, taking no touches); alerts and the share sheet are modal views
// that answer with the pressed button; web pages open in the page screen. Without an overlay
// the requests are only logged. Main thread.

#include <memory>

#include "LoginScreens.h"
#include "PlatformScreens.h"

class ZVViewController;

class OverlayScreens : public PlatformScreens
{
public:
    OverlayScreens();
    ~OverlayScreens() override;

    void changeBgFrame(const std::string& name) override;
    void enableLoginBtn(bool show) override;
    void disableLoginBtn() override;
    void presentLoginForm() override;
    void dismissLoginForm() override;
    void showGameView() override;
    void showDownLoad() override;
    void showUnZipRes() override;
    void showUpdateUnZip() override;
    void setDownTips(const std::string& tip) override;
    void setNumber(int percent) override;
    void hideUpdateView() override;

    void showProgress(const std::string& label) override;
    void closeProgress() override;
    void showTip(const std::string& tip) override;

    void showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                   Answer answer) override;
    void showActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                         Answer answer) override;
    void presentWebPage(const std::string& url) override;

    // Shown in the current overlay on first use.
    ZVViewController& rootViewController();
    // The login screen and the form; the root view is shown first, so that tips lie over them.
    LoginScreens& loginScreens();

private:
    std::shared_ptr<ZVViewController> m_root;
    LoginScreens m_login;
};

#endif
