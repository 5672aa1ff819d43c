#ifndef TALVOK_LOGINSCREENS_H
#define TALVOK_LOGINSCREENS_H

// The login screen and the account form as the platform's screens show them in the current
// overlay: the login screen from start-up until the game view replaces it, the form over it
// while a login asks for it. What the platform layer asks of the login screen (background,
// login button, update view) reaches it here. Main thread.

#include <memory>
#include <string>

class Login_Frame;
class ZVLoginViewController;

class LoginScreens
{
public:
    LoginScreens();
    ~LoginScreens();
    LoginScreens(const LoginScreens&) = delete;
    LoginScreens& operator=(const LoginScreens&) = delete;

    // Made, and shown in the current overlay while the game does not run, on first use.
    Login_Frame& loginFrame();
    // Null while the form is not up.
    ZVLoginViewController* loginForm() const { return m_form.get(); }

    void presentLoginForm();
    void dismissLoginForm();
    // The game view takes the screen: the login screen and the form go.
    void showGameView();

    void changeBgFrame(const std::string& name);
    void enableLoginBtn(bool show);
    void disableLoginBtn();
    void showDownLoad();
    void showUnZipRes();
    void showUpdateUnZip();
    void setDownTips(const std::string& tip);
    void setNumber(int percent);
    void hideUpdateView();

private:
    // A view going away may be the one whose button or task runs now: it is let go on a
    // later main-queue turn.
    template <typename Controller>
    static void dismissLater(std::shared_ptr<Controller>& controller);

    std::shared_ptr<Login_Frame> m_frame;
    std::shared_ptr<ZVLoginViewController> m_form;
    bool m_gameShown = false;
};

#endif
