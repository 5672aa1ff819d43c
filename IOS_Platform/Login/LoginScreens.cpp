/*
 * The login frame is made and presented beneath the current overlay on first use, and again
 * whenever it is not shown, until showGameView sets a flag that stops this. The form is presented
 * over the frame. Every forwarding method goes through loginFrame, so any of them can create or
 * present the frame.
 */
#include "LoginScreens.h"

#include "Login_Frame.h"
#include "MainQueue.h"
#include "PlatformOverlay.h"
#include "ZVLoginViewController.h"

LoginScreens::LoginScreens()
{
}

LoginScreens::~LoginScreens()
{
    // The destructor dismisses both views at once rather than deferring their release.
    for (ZVViewController* controller : {static_cast<ZVViewController*>(m_form.get()),
                                         static_cast<ZVViewController*>(m_frame.get())})
    {
        if (controller)
        {
            controller->dismiss();
        }
    }
}

template <typename Controller>
void LoginScreens::dismissLater(std::shared_ptr<Controller>& controller)
{
    if (!controller)
    {
        return;
    }
    controller->dismiss();
    // Moving out empties the member, so a later call builds a new controller; the posted lambda's
    // copy keeps the old one alive until the queue runs it.
    std::shared_ptr<Controller> gone = std::move(controller);
    MainQueue::sharedQueue()->post([gone] {});
}

Login_Frame& LoginScreens::loginFrame()
{
    if (!m_frame)
    {
        m_frame = std::make_shared<Login_Frame>();
    }
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (overlay && !m_gameShown && !overlay->isShown(m_frame.get()))
    {
        overlay->presentUnderneath(m_frame);
    }
    return *m_frame;
}

void LoginScreens::presentLoginForm()
{
    // The form sheet lies over the login screen.
    loginFrame();
    if (!m_form)
    {
        m_form = std::make_shared<ZVLoginViewController>();
    }
    // With no current overlay the form is made but not shown.
    if (PlatformOverlay* overlay = PlatformOverlay::current())
    {
        overlay->present(m_form);
    }
}

void LoginScreens::dismissLoginForm()
{
    if (m_form)
    {
        m_form->dismissKeyboard();
    }
    dismissLater(m_form);
}

void LoginScreens::showGameView()
{
    m_gameShown = true;
    dismissLoginForm();
    dismissLater(m_frame);
}

void LoginScreens::changeBgFrame(const std::string& name)
{
    loginFrame().ChangeBgFrame(name);
}

void LoginScreens::enableLoginBtn(bool show)
{
    // False does nothing; the button is hidden only by disableLoginBtn.
    if (show)
    {
        loginFrame().enableLoginBtn();
    }
}

void LoginScreens::disableLoginBtn()
{
    loginFrame().disableLoginBtn();
}

void LoginScreens::showDownLoad()
{
    loginFrame().ShowDownLoad();
}

void LoginScreens::showUnZipRes()
{
    loginFrame().ShowUnZipRes();
}

void LoginScreens::showUpdateUnZip()
{
    loginFrame().ShowUpdateUnZip();
}

void LoginScreens::setDownTips(const std::string& tip)
{
    loginFrame().SetDownTips(tip);
}

void LoginScreens::setNumber(int percent)
{
    loginFrame().SetNumber(percent);
}

void LoginScreens::hideUpdateView()
{
    loginFrame().HideUpdateView();
}
