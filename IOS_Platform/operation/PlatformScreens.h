#ifndef TALVOK_PLATFORMSCREENS_H
#define TALVOK_PLATFORMSCREENS_H

// What the start-up and login road asks of the screens, alerts, web pages, share sheet and
// intro movie. This base logs each request and keeps whether the login form is up; the
// screens themselves take its place (tests record with a subclass).

#include <string>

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
    bool loginFormShown() const { return m_loginFormShown; }

    // The retry alert while the network is down; its retry button runs Platform_Manager Init.
    virtual void alertNetTip();
    virtual void alertApplicationCloseTip(const std::string& message);

    virtual void showWebView(const std::string& url, int x, int y, int width, int height, bool vbar, bool hbar);
    virtual void closeWebView();
    virtual void openWebpage(const std::string& url);
    virtual void onShare(int type, const std::string& url, const std::string& icon, const std::string& title,
                         const std::string& content);

    virtual void playVideo();

private:
    bool m_loginFormShown = false;
};

#endif
