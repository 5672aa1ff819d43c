/*
 * Builds and runs the login and registration form in code. viewDidLoad lays out two same-sized
 * pages inside a FormView, places each element from reference-screen frames through place(), and
 * wires the buttons to doLogin, doRegister, goLogin, goRegister and close. send checks the texts,
 * calls the account server on the background queue and hands the reply to the login flow on the UI
 * queue; m_alive's weak pointer keeps late work off a destroyed form. Editing a field computes a
 * keyboard offset that may shift the FormView, and flips and moves advance on the main queue's
 * clock through step(), which visit() calls every frame.
 */
#include "ZVLoginViewController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "MainQueue.h"
#include "OverlayButton.h"
#include "OverlayStyle.h"
#include "OverlayTextField.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "MainScreen.h"
#include "ZVCommonUtils.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "platform/CCCommon.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/StatusBarOrientation.h"
#include "support/CCPointExtension.h"
#include "text_input_node/CCIMEDelegate.h"

USING_NS_CC;
using lantern::extension::CustomUITextField;

namespace {

const char* const kEnterAccount = "请输入账号";
const char* const kEnterPassword = "请输入密码";
const char* const kLoggingIn = "登录中";
const char* const kRegistering = "注册中";
const char* const kAlertButton = "确定";

// Layout in points of the reference phone screen (OverlayStyle::layoutScale), origin top
// left, centred across the view.
const CCRect kTitleFrame(20, 48, 280, 32);
// The fields frame holds both fields and is 88 points high. The account field takes its top 44
// points, the password field at y 144 takes its bottom 44, and the split line lies on their
// boundary.
const CCRect kFieldsFrame(20, 100, 280, 88);
const CCRect kAccountFieldFrame(28, 100, 264, 44);
const CCRect kSplitFrame(20, 144, 280, 0.5f);
const CCRect kPasswordFieldFrame(28, 144, 264, 44);
const CCRect kSubmitFrame(20, 200, 280, 44);
const CCRect kSwitchPageFrame(20, 256, 280, 30);
// Spans x 250 to 310 and y 12 to 42, which puts it at the top right above the title.
const CCRect kCloseFrame(250, 12, 60, 30);
const float kFontSize = 16.0f;
const float kBorderWidth = 0.5f;

const ccColor4B kPageColour = {236, 236, 240, 255};
const ccColor4B kFieldsColour = {255, 255, 255, 255};
const ccColor4B kBorderColour = {200, 200, 200, 255};
const ccColor4B kButtonColour = {40, 110, 200, 255};
const ccColor4B kClear = {0, 0, 0, 0};
const ccColor3B kTextColour = {30, 30, 30};
const ccColor3B kLinkColour = {40, 110, 200};


// Limits an animation's progress to the range 0 to 1, so a step after the end holds the final
// state.
double clamp01(double value)
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

}

// The form's root: moves for the keyboard and flips its pages on the frame clock, so a run of
// fixed frames draws the same positions.
class ZVLoginViewController::FormView : public CCNode
{
public:
    static FormView* create()
    {
        FormView* view = new FormView();
        view->init();
        view->autorelease();
        return view;
    }

    // Animated from where the view is now to y (points, origin bottom left).
    void moveTo(float y, double seconds)
    {
        // The move starts from the current position, so a second move during a running one carries
        // on from wherever the first had reached.
        m_moveFrom = getPositionY();
        m_moveTo = y;
        m_moveStart = now();
        m_moveSeconds = seconds;
        m_moving = true;
    }

    void flip(CCNode* from, CCNode* to, double seconds)
    {
        m_flipFrom = from;
        m_flipTo = to;
        m_flipStart = now();
        m_flipSeconds = seconds;
        m_flipping = true;
        // Stepped at once so the pages take their first state before the next draw: at t 0 the old
        // page is full width and the new one is hidden.
        step();
    }

    bool isFlipping()
    {
        // Steps before answering, so the result follows the clock rather than the last drawn
        // frame; a flip counts as over once its seconds have passed, even if no frame was drawn.
        step();
        return m_flipping;
    }
    bool isMoving() const { return m_moving; }

    void visit() override
    {
        // Stepping before the children draw makes every frame show the positions for the clock's
        // current time.
        step();
        CCNode::visit();
    }

    // Brings the animations to the frame clock's time.
    void step()
    {
        if (m_moving)
        {
            // t is the elapsed fraction. For example, a 0.3-second move from 0 to 200 read at 0.15
            // seconds sets y to 100; read at or after 0.3 seconds it sets exactly 200 and stops.
            const double t = clamp01((now() - m_moveStart) / m_moveSeconds);
            setPositionY(static_cast<float>(m_moveFrom + (m_moveTo - m_moveFrom) * t));
            m_moving = t < 1.0;
        }
        if (m_flipping)
        {
            // The old page turns edge-on in the first half, the new one turns in during the
            // second.
            const double t = clamp01((now() - m_flipStart) / m_flipSeconds);
            const bool firstHalf = t < 0.5;
            m_flipFrom->setVisible(firstHalf);
            // At t 0.25 the old page is at half width and the new one is hidden. At t 0.75 the old
            // page is hidden and the new one is at half width. At t 1 the new page is at full
            // width.
            m_flipFrom->setScaleX(static_cast<float>(firstHalf ? 1.0 - 2.0 * t : 1.0));
            m_flipTo->setVisible(!firstHalf);
            m_flipTo->setScaleX(static_cast<float>(firstHalf ? 0.0 : 2.0 * t - 1.0));
            m_flipping = t < 1.0;
        }
    }

private:
    // Both animations read the main queue's clock, not wall time.
    static double now() { return MainQueue::sharedQueue()->clock(); }

    bool m_moving = false;
    double m_moveFrom = 0.0;
    double m_moveTo = 0.0;
    double m_moveStart = 0.0;
    double m_moveSeconds = 0.0;
    bool m_flipping = false;
    CCNode* m_flipFrom = nullptr;
    CCNode* m_flipTo = nullptr;
    double m_flipStart = 0.0;
    double m_flipSeconds = 0.0;
};

// The keyboard notifications, observed while the form lives.
class ZVLoginViewController::KeyboardObserver : public CCIMEDelegate
{
public:
    explicit KeyboardObserver(ZVLoginViewController* form) : m_form(form) {}

    // Each notification is passed on with its end rectangle only.
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { m_form->keyboardWillShow(info.end); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { m_form->keyboardDidShow(info.end); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { m_form->keyboardWillHide(info.end); }

private:
    ZVLoginViewController* m_form;
};

ZVLoginViewController::ZVLoginViewController() : m_alive(std::make_shared<bool>(true))
{
    initWithNibName(isIPAD() ? "ZVLoginViewController-ipad" : "ZVLoginViewController-iphone", "");
    view();
}

ZVLoginViewController::~ZVLoginViewController()
{
    // The observer goes first so no keyboard notification reaches the form while it is torn down.
    // Each field's delegate is then cleared so no field calls back into it.
    m_keyboardObserver.reset();
    for (TextField* field : {loginAuthValueTF(), loginpPasswordTF(), regAuthValueTF(), regPasswordTF()})
    {
        field->setDelegate(nullptr);
    }
}

ZVLoginViewController::TextField* ZVLoginViewController::loginAuthValueTF() const
{
    // Each accessor returns the platform field inside its overlay control, so it needs the
    // controls that viewDidLoad builds.
    return m_loginAuthValueTF->field();
}

ZVLoginViewController::TextField* ZVLoginViewController::loginpPasswordTF() const
{
    return m_loginpPasswordTF->field();
}

ZVLoginViewController::TextField* ZVLoginViewController::regAuthValueTF() const
{
    return m_regAuthValueTF->field();
}

ZVLoginViewController::TextField* ZVLoginViewController::regPasswordTF() const
{
    return m_regPasswordTF->field();
}

int ZVLoginViewController::keyboardOffset(double screenHeight, double y, double h)
{
    // Room is the height less 216 points; the need is the distance from the top plus the height
    // plus a 20-point margin. Height 568, y 200 and h 44 give 352 - 264 = 88, so nothing shifts;
    // height 480 and y 300 give 264 - 364 = -100, so the view rises 100 points.
    const float room = static_cast<float>(screenHeight) - static_cast<float>(kKeyboardHeight);
    const double needed = std::fabs(y) + h + static_cast<double>(kKeyboardMargin);
    return static_cast<int>(room) - static_cast<int>(needed);
}

CCNode* ZVLoginViewController::makePage(const char* titleText)
{
    const CCSize size = m_formView->getContentSize();
    CCLayerColor* page = CCLayerColor::create(kPageColour, size.width, size.height);
    // Turned about its middle by the flips.
    page->ignoreAnchorPointForPosition(false);
    page->setAnchorPoint(ccp(0.5f, 0.5f));
    page->setPosition(ccp(size.width / 2, size.height / 2));
    m_formView->addChild(page);
    // The title font is 1.25 times the field font, scaled like the rest. The label is centred on
    // the title frame, with y turned to the page's bottom-left origin.
    CCLabelTTF* title = CCLabelTTF::create(titleText, OverlayStyle::kFontName, kFontSize * 1.25f * m_scale);
    title->setColor(kTextColour);
    const CCRect frame = place(kTitleFrame);
    title->setPosition(ccp(frame.getMidX(), size.height - frame.getMidY()));
    page->addChild(title);
    return page;
}

void ZVLoginViewController::viewDidLoad()
{
    // The view itself stays clear: the pages have their own faces.
    CCNode* root = view();
    const CCSize size = root->getContentSize();
    // m_scale and m_left must be set before any make call, since place() reads them.
    m_scale = OverlayStyle::layoutScale(size);
    // Centres the scaled reference width: a scaled width of 640 on a view 750 wide gives a left
    // edge of 55.
    m_left = (size.width - OverlayStyle::kReferenceWidth * m_scale) / 2;
    m_formView = FormView::create();
    m_formView->setContentSize(size);
    root->addChild(m_formView);

    m_loginView = makePage("账号登录");
    m_registerView = makePage("注册账号");
    // The form opens on the login page, which matches m_onRegisterPage starting false.
    m_registerView->setVisible(false);

    m_loginFieldsView = makeFrameView(m_loginView, kFieldsFrame);
    m_loginAuthValueTF = makeField(m_loginFieldsView, kFieldsFrame, kAccountFieldFrame, "loginAuthValueTF", "账号");
    m_loginpPasswordTF = makeField(m_loginFieldsView, kFieldsFrame, kPasswordFieldFrame, "loginpPasswordTF", "密码");
    const CCRect split = place(kSplitFrame);
    // The hairline is at least one pixel high, so it still shows when 0.5 points scales below a
    // pixel.
    m_loginSplitView = CCLayerColor::create(kBorderColour, split.size.width, std::max(1.0f, split.size.height));
    m_loginSplitView->setPosition(ccp(split.origin.x, size.height - split.getMaxY()));
    m_loginView->addChild(m_loginSplitView);
    m_loginBtn = makeButton(m_loginView, kSubmitFrame, "loginBtn", "登录", false);
    m_goRegisterBtn = makeButton(m_loginView, kSwitchPageFrame, "goRegisterBtn", "注册新账号", true);

    m_regFieldsView = makeFrameView(m_registerView, kFieldsFrame);
    m_regAuthValueTF = makeField(m_regFieldsView, kFieldsFrame, kAccountFieldFrame, "regAuthValueTF", "账号");
    m_regPasswordTF = makeField(m_regFieldsView, kFieldsFrame, kPasswordFieldFrame, "regPasswordTF", "密码");
    CCNode* regSplit = CCLayerColor::create(kBorderColour, split.size.width, std::max(1.0f, split.size.height));
    // Both pages have the form view's size, so the login split's position fits the registration
    // page too.
    regSplit->setPosition(m_loginSplitView->getPosition());
    m_registerView->addChild(regSplit);
    m_regBtn = makeButton(m_registerView, kSubmitFrame, "regBtn", "注册", false);
    m_goLoginBtn = makeButton(m_registerView, kSwitchPageFrame, "goLoginBtn", "返回登录", true);
    // Above both pages: it closes the form from either.
    m_closeBtn = makeButton(m_formView, kCloseFrame, "closeBtn", "关闭", true);

    m_loginBtn->setAction([this] { doLogin(); });
    m_goRegisterBtn->setAction([this] { goRegister(); });
    m_regBtn->setAction([this] { doRegister(); });
    m_goLoginBtn->setAction([this] { goLogin(); });
    m_closeBtn->setAction([this] { close(); });

    // An account stored in the session fills the login account field; an absent or empty one
    // leaves the placeholder showing.
    const std::optional<std::string> authValue = ZVUserSession::sharedInstance()->values().authValue;
    if (authValue && !authValue->empty())
    {
        loginAuthValueTF()->setText(*authValue);
    }
    loginpPasswordTF()->setSecureTextEntry(true);
    // The registration password is masked as well: a password is never shown.
    regPasswordTF()->setSecureTextEntry(true);
    // From here until the destructor resets the observer, keyboard notifications reach the form.
    m_keyboardObserver.reset(new KeyboardObserver(this));
}

CCRect ZVLoginViewController::place(const CCRect& frame) const
{
    // Scales the frame and shifts it right by m_left, with y still measured from the top. At scale
    // 2 and m_left 55, the account field (28, 100, 264, 44) becomes (111, 200, 528, 88).
    return CCRect(m_left + frame.origin.x * m_scale, frame.origin.y * m_scale, frame.size.width * m_scale,
                  frame.size.height * m_scale);
}

CCNode* ZVLoginViewController::makeFrameView(CCNode* page, const CCRect& frame)
{
    const CCRect box = place(frame);
    const float height = page->getContentSize().height;
    CCLayerColor* border = CCLayerColor::create(kClear, box.size.width, box.size.height);
    // Turns the top-left layout frame into the page's bottom-left origin: y is the page height
    // less the frame's bottom edge.
    border->setPosition(ccp(box.origin.x, height - box.getMaxY()));
    page->addChild(border);
    // The light-grey border is the edge of a white face inset by its width.
    const float inset = std::max(1.0f, kBorderWidth * m_scale);
    CCLayerColor* face = CCLayerColor::create(kFieldsColour, box.size.width - 2 * inset, box.size.height - 2 * inset);
    face->setPosition(ccp(inset, inset));
    // Two coloured layers lie under the clear border node: the full-size grey one at z -2 and the
    // inset white face above it at z -1. The grey shows as a rim the width of the inset, which is
    // 1 pixel at scale 2.
    border->addChild(face, -1);
    CCLayerColor* edge = CCLayerColor::create(kBorderColour, box.size.width, box.size.height);
    border->addChild(edge, -2);
    return border;
}

OverlayTextField* ZVLoginViewController::makeField(CCNode* container, const CCRect& containerFrame,
                                                   const CCRect& frame, const char* name, const char* placeholder)
{
    const CCRect box = place(frame);
    const CCRect outer = place(containerFrame);
    OverlayTextField* field = OverlayTextField::create(name, placeholder, box.size, kFontSize * m_scale);
    field->field()->setTextColor(kTextColour);
    // The form is the delegate of every field, so begin-editing and return calls come back here.
    field->field()->setDelegate(this);
    // In the container's coordinates, origin bottom left.
    field->setPosition(ccp(box.origin.x - outer.origin.x, outer.getMaxY() - box.getMaxY()));
    // At scale 2 and m_left 55 the fields frame is (95, 200, 560, 176). The account field lands at
    // (16, 88) and the password field at (16, 0), so the account field is on top.
    container->addChild(field);
    addControl(field);
    return field;
}

OverlayButton* ZVLoginViewController::makeButton(CCNode* page, const CCRect& frame, const char* name,
                                                const char* caption, bool link)
{
    const CCRect box = place(frame);
    const float height = page->getContentSize().height;
    OverlayButton* button = OverlayButton::create(name, caption, box.size, kFontSize * m_scale);
    // A link button has a clear background and a coloured caption; a filled one has a blue
    // background and a white caption.
    button->setBackgroundColor(link ? kClear : kButtonColour);
    button->setTitleColor(link ? kLinkColour : ccWHITE);
    button->setPosition(ccp(box.origin.x, height - box.getMaxY()));
    page->addChild(button);
    addControl(button);
    return button;
}

CCRect ZVLoginViewController::frameOf(CCNode* node) const
{
    // Every outlet sits directly on a page or a fields view that fills a page's width.
    CCRect box = node->boundingBox();
    CCNode* parent = node->getParent();
    // boundingBox is in the parent's space, so for a fields view the view's own position is added
    // to reach page space. Pages share the form view's size and centre, so page space is used as
    // form space.
    if (parent && parent != m_loginView && parent != m_registerView && parent != m_formView)
    {
        box.origin = box.origin + parent->getPosition();
    }
    const float height = m_formView->getContentSize().height;
    // Y is flipped to the top-left origin that the layout frames use.
    return CCRect(box.origin.x, height - box.getMaxY(), box.size.width, box.size.height);
}

void ZVLoginViewController::doLogin()
{
    // Login and registration both go through send; they differ only in fields, progress text and
    // which server call is made.
    send(loginAuthValueTF(), loginpPasswordTF(), kLoggingIn, false);
}

void ZVLoginViewController::doRegister()
{
    send(regAuthValueTF(), regPasswordTF(), kRegistering, true);
}

void ZVLoginViewController::send(TextField* accountField, TextField* passwordField, const char* progress,
                                 bool registering)
{
    // The texts are read before the fields give up the keyboard. The account is checked first, and
    // either empty text shows a tip and sends nothing.
    const std::string account = accountField->getText();
    const std::string password = passwordField->getText();
    accountField->resignFirstResponder();
    passwordField->resignFirstResponder();
    if (account.empty())
    {
        showTip(kEnterAccount);
        return;
    }
    if (password.empty())
    {
        showTip(kEnterPassword);
        return;
    }
    // The busy tip stays up until showFailure or a success closes it.
    showProgressTip(progress);
    // Only a weak pointer to the alive flag travels with the work, so the UI blocks can tell
    // whether the form still exists.
    std::weak_ptr<bool> alive = m_alive;
    dispatchBlockAsync([this, alive, account, password, registering] {
        CSJson::Value reply;
        try
        {
            // The server call runs on the background queue. A thrown exception is logged, and its
            // message is shown as the failure on the UI queue.
            reply = registering ? ZVWebApi().registerWithAuthValue(account, password)
                                : ZVWebApi().loginWithAuthValue(account, password);
        }
        catch (const std::exception& e)
        {
            ZVCommonUtils::LogException(e);
            const std::string reason = e.what();
            dispatchBlockOnUI([this, alive, reason] { showFailure(alive, reason); });
            return;
        }
        dispatchBlockOnUI([this, alive, reply] {
            // Applied before the form goes: a reply the login road can not read fails as an
            // unreadable reply of the call does, with the form and its texts kept.
            const std::string failure = BusinessManager::shared()->HandleLoginReply(reply);
            // A non-empty string from the login flow is a failure reason. An empty one means
            // success, which closes the tip and the form if the form still lives.
            if (!failure.empty())
            {
                showFailure(alive, failure);
                return;
            }
            if (alive.lock())
            {
                closeProgressTip();
                close();
            }
        });
    });
}

void ZVLoginViewController::showFailure(const std::weak_ptr<bool>& alive, const std::string& reason)
{
    // A form already destroyed shows nothing.
    if (!alive.lock())
    {
        return;
    }
    closeProgressTip();
    // The form stays up with its texts; the alert's button does nothing more.
    PlatformServices::screens().showAlert(0, reason, {kAlertButton}, [](int) {});
}

void ZVLoginViewController::goRegister()
{
    flip(true);
}

void ZVLoginViewController::goLogin()
{
    flip(false);
}

void ZVLoginViewController::flip(bool toRegister)
{
    // A request made during a flip, or for the page already shown, is ignored. m_onRegisterPage
    // changes at once, so it names the page being turned to.
    if (isFlipping() || toRegister == m_onRegisterPage)
    {
        return;
    }
    m_onRegisterPage = toRegister;
    m_formView->flip(toRegister ? m_loginView : m_registerView, toRegister ? m_registerView : m_loginView, kFlipSeconds);
    std::weak_ptr<bool> alive = m_alive;
    // Once the flip's time is up, a step ends it and the page turned away from is cleared. Going
    // to registration clears the login password; going back to login clears both registration
    // fields. A form destroyed meanwhile is skipped.
    MainQueue::sharedQueue()->postAfter(kFlipSeconds, [this, alive, toRegister] {
        if (!alive.lock())
        {
            return;
        }
        m_formView->step();
        if (toRegister)
        {
            loginpPasswordTF()->setText("");
            return;
        }
        regAuthValueTF()->setText("");
        regPasswordTF()->setText("");
    });
}

bool ZVLoginViewController::isFlipping()
{
    return m_formView->isFlipping();
}

void ZVLoginViewController::close()
{
    // The keyboard is given up before the form is dismissed.
    dismissKeyboard();
    PlatformServices::screens().dismissLoginForm();
}

void ZVLoginViewController::dismissKeyboard()
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view)
    {
        return;
    }
    // Only the field holding the keyboard resigns; with no view, nothing is done.
    for (TextField* field : {loginAuthValueTF(), loginpPasswordTF(), regAuthValueTF(), regPasswordTF()})
    {
        if (view->getFirstResponderSubview() == field)
        {
            field->resignFirstResponder();
        }
    }
}

void ZVLoginViewController::backgroundTapped(const CCPoint&)
{
    dismissKeyboard();
}

void ZVLoginViewController::keyboardWillShow(const CCRect&)
{
}

void ZVLoginViewController::keyboardDidShow(const CCRect& end)
{
    // The notification's rectangle is in pixels of the view; the log gives points.
    const int scale = PlatformServices::screens().mainScreen().scale();
    // An end height of 432 pixels on a scale-2 screen logs 216.
    CCLog("keyboard height: %d", static_cast<int>(end.size.height / scale));
}

void ZVLoginViewController::keyboardWillHide(const CCRect&)
{
    // Only a view that was shifted up, with a negative offset, is moved back to its rest position.
    if (viewOffset() < 0)
    {
        moveView(0);
    }
}

void ZVLoginViewController::moveView(int originY)
{
    // A frame origin of (0, originY) in the top-left system moves the view up by -originY.
    const int scale = PlatformServices::screens().mainScreen().scale();
    // An originY of -100 on a scale-2 screen animates the form to y 200 pixels, which lifts it 100
    // points.
    m_formView->moveTo(static_cast<float>(-originY * scale), kResizeForKeyboardSeconds);
}

bool ZVLoginViewController::textFieldShouldBeginEditing(TextField* textField)
{
    // In points of the main screen: its pixels over its scale, its bounds portrait-oriented.
    const MainScreen screen = PlatformServices::screens().mainScreen();
    const double scale = screen.scale();
    double y = 0.0;
    double h = 0.0;
    // In portrait the login button's frame is used for every field, so the shift keeps that button
    // clear of the keyboard. In landscape the edited field's own frame is used.
    if (!isLandscape())
    {
        const CCRect button = frameOf(m_loginBtn);
        y = button.origin.y / scale;
        h = button.size.height / scale;
    }
    else
    {
        // The field's origin taken from the view's coordinates into its container's.
        OverlayTextField* control = textField == loginAuthValueTF()   ? m_loginAuthValueTF
                                    : textField == loginpPasswordTF() ? m_loginpPasswordTF
                                    : textField == regAuthValueTF()   ? m_regAuthValueTF
                                                                      : m_regPasswordTF;
        // Any field not matched is taken as the registration password. Its y is relative to its
        // fields view; at layout and screen scale 2 the password field gives 44 points.
        const CCRect field = frameOf(control);
        h = field.size.height / scale;
        y = (field.origin.y - frameOf(control->getParent()).origin.y) / scale;
    }
    // A non-negative offset leaves the view where it is, and a negative one moves it up by that
    // many points. Editing is allowed in both cases.
    m_viewOffset = keyboardOffset(screen.portraitHeight(), y, h);
    if (viewOffset() >= 0)
    {
        return true;
    }
    moveView(viewOffset());
    return true;
}

bool ZVLoginViewController::textFieldShouldEndEditing(TextField*)
{
    return true;
}

bool ZVLoginViewController::textFieldShouldChangeCharacters(TextField*, int, int, const std::string&)
{
    return true;
}

void ZVLoginViewController::textFieldTextChanged(TextField*)
{
}

bool ZVLoginViewController::textFieldShouldReturn(TextField* textField)
{
    // Return on an account field moves the keyboard to the matching password field. Return on a
    // password field resigns and submits that page.
    if (textField == loginAuthValueTF())
    {
        loginpPasswordTF()->becomeFirstResponder();
    }
    else if (textField == loginpPasswordTF())
    {
        textField->resignFirstResponder();
        doLogin();
    }
    else if (textField == regAuthValueTF())
    {
        regPasswordTF()->becomeFirstResponder();
    }
    else if (textField == regPasswordTF())
    {
        textField->resignFirstResponder();
        doRegister();
    }
    // Returns true for every field, whether it matched or not.
    return true;
}

void ZVLoginViewController::alertViewClickedButtonAtIndex(int)
{
}

