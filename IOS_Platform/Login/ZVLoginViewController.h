#ifndef TALVOK_ZVLOGINVIEWCONTROLLER_H
#define TALVOK_ZVLOGINVIEWCONTROLLER_H

// The account form: a login page and a registration page, each with an account field and a
// secure password field over SDL text input, sending them to the account server and handing
// the reply to the login flow. The view moves up out of the simulated keyboard's way; the
// pages flip on the frame clock. Engine nodes built in code; main thread. The password is
// never logged or kept beyond the field and the request.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "GUI/CCEditBox/linux/CustomUITextFieldDelegate.h"
#include "cocoa/CCGeometry.h"

namespace lantern {
class CCLabelTTF;
class CCNode;
namespace extension {
class CustomUITextField;
}
}

class ZVLoginViewController : public lantern::extension::CustomUITextFieldDelegate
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
    ZVLoginViewController(const ZVLoginViewController&) = delete;
    ZVLoginViewController& operator=(const ZVLoginViewController&) = delete;

    // (H - 216) - (|y| + h + 20), each part cut to an integer; H in single precision, the
    // sum in double precision.
    static int keyboardOffset(double screenHeight, double y, double h);

    // The form's root node, the size of the surface in points.
    lantern::CCNode* getView() const;

    void doLogin();
    void doRegister();
    void goLogin();
    void goRegister();
    void close();
    void dismissKeyboard();

    // A tap at a point in the view's parent (origin bottom left): a button's action, a field
    // taking the keyboard, or the keyboard dismissed.
    void tapAt(const lantern::CCPoint& point);
    // The outlet or button of that name ("loginBtn", "goRegisterBtn", "closeBtn", ...) on the
    // page shown, or null.
    lantern::CCNode* nodeNamed(const std::string& name) const;
    TextField* fieldNamed(const std::string& name) const;
    // True while a flip runs.
    bool isFlipping() const;
    bool showsRegisterPage() const;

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
    TextField* loginAuthValueTF() const { return m_loginAuthValueTF.get(); }
    TextField* loginpPasswordTF() const { return m_loginpPasswordTF.get(); }
    lantern::CCNode* loginSplitView() const { return m_loginSplitView; }
    lantern::CCNode* loginBtn() const { return m_loginBtn; }
    lantern::CCNode* regFieldsView() const { return m_regFieldsView; }
    TextField* regAuthValueTF() const { return m_regAuthValueTF.get(); }
    TextField* regPasswordTF() const { return m_regPasswordTF.get(); }
    lantern::CCNode* regBtn() const { return m_regBtn; }
    lantern::CCNode* goRegisterBtn() const { return m_goRegisterBtn; }
    lantern::CCNode* goLoginBtn() const { return m_goLoginBtn; }
    lantern::CCNode* closeBtn() const { return m_closeBtn; }

private:
    class KeyboardObserver;
    class FormView;

    void loadView();
    void viewDidLoad();
    // A field at frame (points, origin top left, in the form's view) inside the container.
    std::unique_ptr<TextField> makeField(lantern::CCNode* container, const lantern::CCRect& containerFrame,
                                         const lantern::CCRect& frame, const char* placeholder);
    // A filled button, or a link-style one (a caption only).
    lantern::CCNode* makeButton(lantern::CCNode* page, const lantern::CCRect& frame, const char* caption, bool link);
    lantern::CCNode* makeFrameView(lantern::CCNode* page, const lantern::CCRect& frame);
    void send(TextField* accountField, TextField* passwordField, const char* progress, bool registering);
    void flip(bool toRegister);
    void moveView(int originY);
    // The frame (points, origin top left, in the form's view) of a node of the form.
    lantern::CCRect frameOf(lantern::CCNode* node) const;
    lantern::CCNode* buttonAt(const lantern::CCPoint& pointInView) const;

    // The base screen's services.
    static void showTip(const std::string& text);
    static void showProgressTip(const std::string& text);
    static void closeProgressTip();
    static void dispatchBlockOnUI(std::function<void()> block);
    static void dispatchBlockAsync(std::function<void()> block);

    FormView* m_view = nullptr;
    lantern::CCNode* m_registerView = nullptr;
    lantern::CCNode* m_loginView = nullptr;
    lantern::CCNode* m_loginFieldsView = nullptr;
    std::unique_ptr<TextField> m_loginAuthValueTF;
    std::unique_ptr<TextField> m_loginpPasswordTF;
    lantern::CCNode* m_loginSplitView = nullptr;
    lantern::CCNode* m_loginBtn = nullptr;
    lantern::CCNode* m_regFieldsView = nullptr;
    std::unique_ptr<TextField> m_regAuthValueTF;
    std::unique_ptr<TextField> m_regPasswordTF;
    lantern::CCNode* m_regBtn = nullptr;
    lantern::CCNode* m_goRegisterBtn = nullptr;
    lantern::CCNode* m_goLoginBtn = nullptr;
    lantern::CCNode* m_closeBtn = nullptr;
    std::atomic<int> m_viewOffset{0};
    float m_scale = 1.0f;
    // The page shown, or the one a flip turns to.
    bool m_onRegisterPage = false;
    std::unique_ptr<KeyboardObserver> m_keyboardObserver;
    // Work posted for this form runs only while it lives.
    std::shared_ptr<bool> m_alive;
};

#endif
