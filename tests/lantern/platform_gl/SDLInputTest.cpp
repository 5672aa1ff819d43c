/*
 * Runs SDLInput against SDL's real event queue and checks what reaches two delegates: the touch
 * delegate of the process-wide CCEGLView and the IME delegate of an EAGLView. A final test checks
 * that an offscreen SDL window gets a working GLES2 context. The fixture gives the shared view a
 * 640x960 exact-fit design over a 640x960 fake surface at scale 1, so normalized finger positions
 * scale straight to pixels. Each helper builds a zeroed SDL_Event, pushes it and drains the whole
 * queue into SDLInput, so checks run after the input layer has seen every queued event.
 */
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "platform/linux/SDLWindowSurface.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "FakeSurface.h"
#include "IMERecorder.h"
#include "TouchRecorder.h"

using namespace lantern;

namespace {

// Events are pushed onto SDL's real queue and polled back, as the frame loop does.
class SDLEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lantern_test::HeadlessGL::prepare());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Exact fit over a surface of the same size makes design points equal pixels, which is why
        // mouse positions such as 100,200 come back unchanged.
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionExactFit);
        CCEGLView::sharedOpenGLView()->setTouchDelegate(&touches);
        view.reset(new EAGLView(lantern_test::FakeSurface::make(640, 960, 1)));
        view->setIMEDelegate(&ime);
        input.reset(new SDLInput(view.get()));
    }

    void TearDown() override
    {
        // Touch slots live in the shared view and outlast the fixture, so ids 0 to 6 are all
        // cancelled; the delegate is cleared first so this cleanup is not recorded.
        std::vector<int> ids = {0, 1, 2, 3, 4, 5, 6};
        std::vector<float> zeros(ids.size(), 0.0f);
        CCEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
        CCEGLView::sharedOpenGLView()->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(),
                                                           zeros.data(), zeros.data());
        // input goes before the view it was built from.
        input.reset();
        view.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Pushes the event and feeds everything on the queue to the input layer.
    void push(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event polled;
        // Draining the whole queue, not just one event, also hands on anything SDL queued in
        // between.
        while (SDL_PollEvent(&polled))
        {
            input->handleEvent(polled);
        }
    }

    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        // Zeroing leaves button.which at 0, so these clicks are not taken for mouse events made
        // from touch.
        SDL_Event event = {};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    void mouseMotion(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        push(event);
    }

    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event = {};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }

    void text(const char* utf8)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        // SDL_strlcpy cuts the text to the fixed buffer and terminates it.
        SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
        push(event);
    }

    void key(SDL_Keycode code)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        push(event);
    }

    std::unique_ptr<EAGLView> view;
    std::unique_ptr<SDLInput> input;
    lantern_test::TouchRecorder touches;
    lantern_test::IMERecorder ime;
};

}

TEST_F(SDLEvents, LeftMouseButtonIsOneTouch)
{
    // Motion with no button down and the right button add nothing. The left button's touch takes
    // id 0 and follows the pointer until release, and motion after release is ignored.
    mouseMotion(5, 5);
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouseMotion(110, 220);
    mouseButton(SDL_MOUSEBUTTONDOWN, 110, 220, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONUP, 120, 240);
    mouseMotion(130, 260);
    EXPECT_EQ(touches.lines, (std::vector<std::string>{"began 0(100,200)", "moved 0(110,220)",
                                                       "ended 0(120,240)"}));
}

TEST_F(SDLEvents, MouseEventsMadeFromFingersAreIgnored)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    // A click marked with SDL_TOUCH_MOUSEID must be dropped without beginning a touch.
    event.button.which = SDL_TOUCH_MOUSEID;
    event.button.button = SDL_BUTTON_LEFT;
    push(event);
    EXPECT_TRUE(touches.lines.empty());
}

TEST_F(SDLEvents, FingersAreFoldedToSmallIdsAndPlacedOnTheView)
{
    // A very wide id and a negative id still map to slots 0 and 1 in order of arrival. Positions
    // are fractions of the 640x960 view, so 0.25,0.5 gives 160,480, and motion of a finger already
    // up is ignored.
    const SDL_FingerID first = 0x7fffffff12345678LL;
    const SDL_FingerID second = -3;
    finger(SDL_FINGERDOWN, first, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, second, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, first, 0.5f, 0.5f);
    finger(SDL_FINGERUP, first, 0.5f, 0.75f);
    finger(SDL_FINGERMOTION, first, 0.1f, 0.1f);
    finger(SDL_FINGERUP, second, 1, 1);
    EXPECT_EQ(touches.lines, (std::vector<std::string>{"began 0(160,480)", "began 1(320,240)",
                                                       "moved 0(320,480)", "ended 0(320,720)",
                                                       "ended 1(640,960)"}));
}

TEST_F(SDLEvents, SixthFingerIsRefused)
{
    // The mouse holds slot 0 and fingers 10 to 13 fill slots 1 to 4, so finger 14 gets no slot.
    // The result is five began lines and no move, and its release yields only an empty ended line.
    mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1);
    for (SDL_FingerID id = 10; id < 15; ++id)
    {
        finger(SDL_FINGERDOWN, id, 0.5f, 0.5f);
    }
    EXPECT_EQ(touches.lines.size(), 5u);
    finger(SDL_FINGERMOTION, 14, 0.25f, 0.25f);
    finger(SDL_FINGERUP, 14, 0.25f, 0.25f);
    EXPECT_EQ(touches.lines.back(), "ended");

    // The mouse touch ends; its slot goes to the next finger.
    mouseButton(SDL_MOUSEBUTTONUP, 1, 1);
    finger(SDL_FINGERDOWN, 20, 0.5f, 0.5f);
    EXPECT_EQ(touches.lines.back(), "began 0(320,480)");
    for (SDL_FingerID id : {10, 11, 12, 13, 20})
    {
        finger(SDL_FINGERUP, id, 0.5f, 0.5f);
    }
}

TEST_F(SDLEvents, LosingTheFocusCancelsEveryTouchWhereItWas)
{
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouseMotion(110, 220);
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    // Focus loss sends one cancel with each touch where it was last seen: the mouse at its last
    // motion, 110,220, and the finger at 0.5,0.5, which is 320,480.
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    EXPECT_EQ(touches.lines.back(), "cancelled 0(110,220) 1(320,480)");

    // Nothing is left down: the releases that follow change nothing.
    const size_t lines = touches.lines.size();
    mouseButton(SDL_MOUSEBUTTONUP, 110, 220);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    EXPECT_EQ(touches.lines.size(), lines);
}

TEST_F(SDLEvents, TextReachesTheViewOnlyWhileItTakesKeyboardInput)
{
    // Text sent before the view becomes first responder is dropped, and whatever becoming
    // responder recorded is cleared before typing starts.
    text("ignored");
    view->becomeFirstResponder();
    ime.lines.clear();
    text("h\xc3\xa9");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    key(SDLK_a);
    view->resignFirstResponder();
    text("late");
    // Five lines in all, of which only the first three are checked by content: text is inserted as
    // given, backspace becomes a delete and return inserts a newline.
    EXPECT_EQ(ime.lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(ime.lines.begin(), ime.lines.begin() + 3),
              (std::vector<std::string>{"insert h\xc3\xa9", "delete", "insert \n"}));
}

TEST(SDLWindow, OffscreenWindowHasAGLES2ContextWithDepthAndStencil)
{
    // The last argument 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<SDLWindowSurface> surface = SDLWindowSurface::create("lantern test", 64, 96);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->makeCurrent());
    EXPECT_EQ(surface->getWidth(), 64);
    EXPECT_EQ(surface->getHeight(), 96);
    EXPECT_FLOAT_EQ(surface->getContentScaleFactor(), 1);

    GLint depth = 0;
    GLint stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);

    glViewport(0, 0, 64, 96);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Clearing to blue and reading every pixel back shows the context renders into the window's
    // own 64x96 buffer.
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 64, 96), 0, 0, 255, 255));
    surface->present();
    // A zero width must be refused.
    EXPECT_FALSE(surface->resize(0, 10));
}
