#ifndef TALVOK_ZVLOGINVIEWCONTROLLER_H
#define TALVOK_ZVLOGINVIEWCONTROLLER_H

// The account form: a login page and a registration page, each with an account field and a
// secure password field over SDL text input, sending them to the account server and handing
// the reply to the login flow. The view moves up out of the simulated keyboard's way; the
// pages flip on the frame clock. Built in code; main thread. The password is never logged or
// kept beyond the field and the request.

#include <atomic>
#include <memory>
#include <string>

#include "GUI/CCEditBox/linux/CustomUITextFieldDelegate.h"
#include "ZVViewController.h"

class OverlayButton;
class OverlayTextField;

class ZVLoginViewController : public ZVViewController, public lantern::extension::CustomUITextFieldDelegate
{
public:
    typedef lantern::extension::CustomUITextField TextField;

    // The keyboard height the shift makes room for, and the margin above it, in points.
    static const int kKeyboardHeight = 216;
    static const int kKeyboardMargin = 20;
    // Seconds of the frame clock.
    static constexpr double kFlipSeconds = 0.5;
    static constexpr double kResizeForKeyboardSeconds = 0.3;

    ZVLoginViewController();
    ~ZVLoginViewController() override;

    // (H - 216) - (|y| + h + 20), each part cut to an integer; H in single precision, the
    // sum in double precision.
    static int keyboardOffset(double screenHeight, double y, double h);

    void viewDidLoad() override;

    void doLogin();
    void doRegister();
    void goLogin();
    void goRegister();
    void close();
    void dismissKeyboard();

    // True while a flip runs.
    bool isFlipping();
    bool showsRegisterPage() const { return m_onRegisterPage; }

    void keyboardWillShow(const lantern::CCRect& end);
    void keyboardDidShow(const lantern::CCRect& end);
    void keyboardWillHide(const lantern::CCRect& end);

    bool textFieldShouldBeginEditing(TextField* textField) override;
    bool textFieldShouldEndEditing(TextField* textField) override;
    bool textFieldShouldChangeCharacters(TextField* textField, int location, int length,
                                         const std::string& replacement) override;
    void textFieldTextChanged(TextField* textField) override;
    bool textFieldShouldReturn(TextField* textField) override;
    void alertViewClickedButtonAtIndex(int index);

    int viewOffset() const { return m_viewOffset.load(); }

    lantern::CCNode* registerView() const { return m_registerView; }
    lantern::CCNode* loginView() const { return m_loginView; }
    lantern::CCNode* loginFieldsView() const { return m_loginFieldsView; }
    TextField* loginAuthValueTF() const;
    TextField* loginpPasswordTF() const;
    lantern::CCNode* loginSplitView() const { return m_loginSplitView; }
    OverlayButton* loginBtn() const { return m_loginBtn; }
    lantern::CCNode* regFieldsView() const { return m_regFieldsView; }
    TextField* regAuthValueTF() const;
    TextField* regPasswordTF() const;
    OverlayButton* regBtn() const { return m_regBtn; }
    OverlayButton* goRegisterBtn() const { return m_goRegisterBtn; }
    OverlayButton* goLoginBtn() const { return m_goLoginBtn; }
    OverlayButton* closeBtn() const { return m_closeBtn; }

protected:
    void backgroundTapped(const lantern::CCPoint& world) override;

private:
    class KeyboardObserver;
    class FormView;

    lantern::CCNode* makePage(const char* title);
    // A frame of the layout (points of the reference screen, origin top left) in pixels of
    // the form's view, centred across it.
    lantern::CCRect place(const lantern::CCRect& frame) const;
    // frame: points of the reference screen, origin top left, in the form's view.
    OverlayTextField* makeField(lantern::CCNode* container, const lantern::CCRect& containerFrame,
                                const lantern::CCRect& frame, const char* name, const char* placeholder);
    // A filled button, or a link-style one (a caption only).
    OverlayButton* makeButton(lantern::CCNode* page, const lantern::CCRect& frame, const char* name,
                              const char* caption, bool link);
    lantern::CCNode* makeFrameView(lantern::CCNode* page, const lantern::CCRect& frame);
    void send(TextField* accountField, TextField* passwordField, const char* progress, bool registering);
    // A call or its reply failed: the busy tip goes and an alert shows the reason over the
    // form (while it lives), which keeps its texts.
    void showFailure(const std::weak_ptr<bool>& alive, const std::string& reason);
    void flip(bool toRegister);
    void moveView(int originY);
    // The frame (points, origin top left, in the form's view) of a node of the form.
    lantern::CCRect frameOf(lantern::CCNode* node) const;

    FormView* m_formView = nullptr;
    lantern::CCNode* m_registerView = nullptr;
    lantern::CCNode* m_loginView = nullptr;
    lantern::CCNode* m_loginFieldsView = nullptr;
    OverlayTextField* m_loginAuthValueTF = nullptr;
    OverlayTextField* m_loginpPasswordTF = nullptr;
    lantern::CCNode* m_loginSplitView = nullptr;
    OverlayButton* m_loginBtn = nullptr;
    lantern::CCNode* m_regFieldsView = nullptr;
    OverlayTextField* m_regAuthValueTF = nullptr;
    OverlayTextField* m_regPasswordTF = nullptr;
    OverlayButton* m_regBtn = nullptr;
    OverlayButton* m_goRegisterBtn = nullptr;
    OverlayButton* m_goLoginBtn = nullptr;
    OverlayButton* m_closeBtn = nullptr;
    std::atomic<int> m_viewOffset{0};
    float m_scale = 1.0f;
    // Where the layout's left edge lies in the view, in pixels.
    float m_left = 0.0f;
    // The page shown, or the one a flip turns to.
    bool m_onRegisterPage = false;
    std::unique_ptr<KeyboardObserver> m_keyboardObserver;
    // Work posted for this form runs only while it lives.
    std::shared_ptr<bool> m_alive;
};

#endif
