/*
 * Prepares each login-screen case on the platform road: a headless GL context, a portrait design
 * resolution that fills the headless view, and the overlay and SDL input bound to that view. The
 * helpers act as a user would: taps enter the view as touch begin and end pairs, text and keys as
 * SDL events through the input, and waiting runs frames on MainQueue's clock. TearDown takes
 * things down in a set order: the form, keyboard focus, the input, the queue, then the overlay and
 * textures.
 */
#include "LoginScreenFixture.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "CCConfiguration.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "ZVCommonUtils.h"
#include "ZVLoginViewController.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "platform/linux/StatusBarOrientation.h"
#include "support/HeadlessGL.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

namespace lantern_test {

namespace {

const double kFrameSeconds = 1.0 / 60.0;

}

void LoginScreenTest::SetUp()
{
    PlatformRoadTest::SetUp();
    // Every later step draws, so a case without a context stops here.
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(kHeadlessWidth, kHeadlessHeight, kResolutionExactFit);
    StatusBarOrientation::set(kStatusBarOrientationPortrait);
    overlay.reset(new PlatformOverlay(HeadlessGL::view()));
    input.reset(new SDLInput(HeadlessGL::view()));
    // The recorded screen matches the headless size, so background lookups pick the suffix for
    // that size.
    m_screens.screen = MainScreen(kHeadlessWidth, kHeadlessHeight, false, false);
}

void LoginScreenTest::TearDown()
{
    // form is set only by showForm. Dismissing it first keeps the overlay from holding it once the
    // pointer is released.
    if (form)
    {
        overlay->dismiss(form.get());
    }
    form.reset();
    EAGLView* view = HeadlessGL::view();
    // Focus and the simulated keyboard are let go while the view and input still exist.
    if (EAGLSubview* field = view->getFirstResponderSubview())
    {
        field->resignFirstResponder();
    }
    if (view->isKeyboardShown())
    {
        view->hideSimulatedKeyboard();
    }
    input.reset();
    // Views dismissed late go with the queue, while the overlay stands.
    MainQueue::sharedQueue()->reset();
    overlay.reset();
    CCTextureCache::purgeSharedTextureCache();
    PlatformRoadTest::TearDown();
}

void LoginScreenTest::launchUntilTheForm(const std::vector<std::string>& accounts,
                                         const std::vector<std::string>& serverArguments)
{
    writeBundle();
    startServer(serverArguments);
    for (const std::string& account : accounts)
    {
        registerAccount(account);
    }
    ZVCommonUtils::setUserDefaults("true", "FirstStart");
    Platform_Manager::sharePlatformManager()->didFinishLaunching();
    ASSERT_TRUE(runUntil([&] { return m_screens.saw("login form"); }));
}

void LoginScreenTest::showForm()
{
    form = std::make_shared<ZVLoginViewController>();
    overlay->present(form);
}

void LoginScreenTest::tap(float x, float y)
{
    // One touch, id 0, beginning and ending at the same point, so the view sees a tap with no
    // move.
    int id = 0;
    HeadlessGL::view()->touchesBegan(1, &id, &x, &y);
    HeadlessGL::view()->touchesEnded(1, &id, &x, &y);
}

void LoginScreenTest::tapControl(const std::string& name)
{
    CCPoint window;
    ASSERT_TRUE(overlay->findControl(name, &window)) << "no control " << name;
    tap(window.x, window.y);
}

void LoginScreenTest::type(const std::string& text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    // strcpy also writes the terminating NUL, so text must be strictly shorter than SDL's fixed
    // text buffer.
    ASSERT_LT(text.size(), sizeof(event.text.text));
    strcpy(event.text.text, text.c_str());
    input->handleEvent(event);
}

void LoginScreenTest::key(int sym)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    input->handleEvent(event);
}

void LoginScreenTest::wait(double seconds)
{
    // Past the end by more than the frames' rounding, so timers due at the end have run.
    const double end = MainQueue::sharedQueue()->clock() + seconds + 1e-9;
    // Whole frames only, so the clock may pass the end by up to one frame.
    while (MainQueue::sharedQueue()->clock() < end)
    {
        runFrames(1);
    }
}

void LoginScreenTest::drawFrame()
{
    overlay->runFrame();
}

}
