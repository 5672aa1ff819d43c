#ifndef TALVOK_PLATFORMSCREENS_H
#define TALVOK_PLATFORMSCREENS_H

// What the platform layer asks of the screens: the login screen, alerts, the share sheet,
// the web page screen and the update view, and the screen's measures. This base logs each
// request and keeps whether the login form is up; the screens themselves take its place
// (tests record with a subclass).

#include <functional>
#include <string>
#include <vector>

#include "MainScreen.h"

class PlatformScreens
{
public:
    virtual ~PlatformScreens() = default;

    // User interaction on the root view.
    virtual void setRootInteraction(bool enabled);
    // The login screen's background ("Login_Logo", "Login_Bg").
    virtual void changeBgFrame(const std::string& name);
    // The login button shows only when show is set.
    virtual void enableLoginBtn(bool show);
    virtual void disableLoginBtn();
    virtual void showProgress(const std::string& label);
    virtual void closeProgress();
    virtual void showTip(const std::string& tip);

    virtual void presentLoginForm();
    virtual void dismissLoginForm();
    // The game's view replaces the login screen (and the form, should it be up).
    virtual void showGameView();
    bool loginFormShown() const { return m_loginFormShown; }

    // The login screen's update view. setNumber runs on the main thread; the updater's worker
    // hands the number over and waits.
    virtual void showDownLoad();
    virtual void showUnZipRes();
    virtual void showUpdateUnZip();
    virtual void setDownTips(const std::string& tip);
    virtual void setNumber(int percent);
    virtual void hideUpdateView();

    // A modal alert without title, or the share sheet (title, buttons, the last one cancels).
    // answer runs once, on the main thread, with the index of the pressed button; the sheet
    // dismissed without a choice answers with the cancel index.
    typedef std::function<void(int)> Answer;
    virtual void showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                           Answer answer);
    virtual void showActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                                 Answer answer);
    // The modal web page screen for a complete address.
    virtual void presentWebPage(const std::string& url);

    // The screen the views are measured on; this base reads the engine's view (phone idiom,
    // landscape when wider than tall), or the default surface when there is none yet.
    virtual MainScreen mainScreen() const;

private:
    bool m_loginFormShown = false;
};

#endif
