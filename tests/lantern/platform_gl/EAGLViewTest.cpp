/*
 * Tests the Linux EAGLView platform view built over a FakeSurface. Touches given in view points
 * reach the shared CCEGLView's touch delegate in pixels, as engine slot indexes, after an optional
 * touch filter has seen them. The simulated keyboard blocks new touches and resigns edit boxes,
 * and its rectangles are turned into design points for the IME delegate. Text and marked text also
 * go to the IME. The shared GL view, its slots and the status-bar orientation outlive each test,
 * so SetUp and TearDown reset them.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/StatusBarOrientation.h"
#include "support/HeadlessGL.h"
#include "FakeSurface.h"
#include "IMERecorder.h"
#include "TouchRecorder.h"

using namespace lantern;

namespace {

// A subview whose class name the test chooses. It starts as first responder and counts resigns, so
// a test can see which subviews the keyboard logic resigns.
class FakeTextField : public EAGLSubview
{
public:
    // Keeps the pointer without copying it; the string must outlive the object.
    explicit FakeTextField(const char* name) : m_name(name) {}
    const char* className() const override { return m_name; }
    bool isFirstResponder() const override { return firstResponder; }
    void resignFirstResponder() override
    {
        firstResponder = false;
        ++resigned;
    }

    bool firstResponder = true;
    int resigned = 0;

private:
    const char* m_name;
};

// A platform view of 640x960 pixels; the engine's view maps pixels to points one to one.
class PlatformView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a headless context the test stops here, before any view is built.
        ASSERT_TRUE(lantern_test::HeadlessGL::prepare());
        glView()->setDesignResolutionSize(640, 960, kResolutionExactFit);
        glView()->setTouchDelegate(&touches);
    }

    void TearDown() override
    {
        // Only runs when a test built a view; the listed ids cover every id the tests press, and
        // the recorder is unhooked first so these cancels are not recorded.
        if (view)
        {
            // Free the engine's touch slots whatever a case left down.
            std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 42};
            std::vector<float> zeros(ids.size(), 0.0f);
            glView()->setTouchDelegate(nullptr);
            glView()->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(),
                                          zeros.data());
        }
        // Destroying the view also clears the shared EAGLView pointer, as LatestViewIsTheSharedOne
        // checks.
        view.reset();
        StatusBarOrientation::set(kStatusBarOrientationPortrait);
    }

    // The scale is the surface's content scale: view points are pixels divided by it, so scale 2
    // gives a frame 320 points wide.
    void makeView(float scale)
    {
        view.reset(new EAGLView(lantern_test::FakeSurface::make(640, 960, scale)));
        view->setIMEDelegate(&ime);
    }

    static CCEGLView* glView() { return CCEGLView::sharedOpenGLView(); }

    void began(std::vector<int> ids, float x = 10, float y = 20) { send(&EAGLView::touchesBegan, ids, x, y); }
    void moved(std::vector<int> ids, float x = 10, float y = 20) { send(&EAGLView::touchesMoved, ids, x, y); }
    void ended(std::vector<int> ids, float x = 10, float y = 20) { send(&EAGLView::touchesEnded, ids, x, y); }

    // Gives every id the same position and calls the chosen touch handler through a member pointer
    // with arrays of equal length.
    void send(void (EAGLView::*handler)(int, const int[], const float[], const float[]),
              std::vector<int>& ids, float x, float y)
    {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view.get()->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    std::unique_ptr<EAGLView> view;
    lantern_test::TouchRecorder touches;
    lantern_test::IMERecorder ime;
};

}

TEST_F(PlatformView, LatestViewIsTheSharedOne)
{
    makeView(1);
    // The newest view becomes the shared one and makes the GL view ready; destroying it undoes
    // both.
    EXPECT_EQ(EAGLView::sharedEGLView(), view.get());
    EXPECT_TRUE(glView()->isOpenGLReady());
    view.reset();
    EXPECT_EQ(EAGLView::sharedEGLView(), nullptr);
    EXPECT_FALSE(glView()->isOpenGLReady());
}

TEST_F(PlatformView, EndingTheGLViewStopsTheDisplayLink)
{
    makeView(1);
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    glView()->end();
    // Ending the GL view stops the main loop and drops the shared director caller.
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
    glView()->end();  // a second end finds nothing left to stop
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
}

TEST_F(PlatformView, TouchInPointsReachesTheEngineInPixels)
{
    makeView(2);
    EXPECT_FLOAT_EQ(view->getFrame().size.width, 320);
    // At scale 2, (10, 20) in points becomes (20, 40) in pixels; id 42 gets engine slot 0, the
    // first free one.
    began({42}, 10, 20);
    ended({42}, 10, 20);
    EXPECT_EQ(touches.lines, (std::vector<std::string>{"began 0(20,40)", "ended 0(20,40)"}));
}

TEST_F(PlatformView, OnlyTenTouchesOfAnEventArePassedOn)
{
    makeView(1);
    began({1, 2, 3, 4, 5});
    // Six unknown ids first: the eleventh touch, id 5, is cut off.
    ended({100, 101, 102, 103, 104, 105, 1, 2, 3, 4, 5});
    // The six unknown ids produce nothing, ids 1 to 4 end as slots 0 to 3, and id 5 lies past the
    // tenth position.
    EXPECT_EQ(touches.lines.back(), "ended 0(10,20) 1(10,20) 2(10,20) 3(10,20)");
    // Id 5 is still down, so its slot 4 ends now.
    ended({5});
    EXPECT_EQ(touches.lines.back(), "ended 4(10,20)");
}

// Takes the touches of the ids it is given and writes down what it saw, in pixels.
class IdFilter : public EAGLTouchFilter
{
public:
    explicit IdFilter(std::vector<int> taken) : m_taken(std::move(taken)) {}
    // Records the phase as a number, the id and the position in whole pixels; returning true keeps
    // the touch from the engine.
    bool filterTouch(EAGLTouchPhase phase, int id, float x, float y) override
    {
        seen.push_back(std::to_string(static_cast<int>(phase)) + " " + std::to_string(id) + "(" +
                       std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + ")");
        return std::find(m_taken.begin(), m_taken.end(), id) != m_taken.end();
    }
    std::vector<std::string> seen;

private:
    std::vector<int> m_taken;
};

TEST_F(PlatformView, TheTouchFilterSeesEveryTouchFirstInPixelsAndKeepsWhatItTakes)
{
    makeView(2);
    IdFilter filter({1, 3});
    view->setTouchFilter(&filter);
    began({1, 2, 3}, 10, 20);
    ended({1, 2, 3}, 10, 20);
    // Every touch of an event taken: the engine hears nothing at all.
    began({3}, 10, 20);
    ended({3}, 10, 20);
    view->setTouchFilter(nullptr);
    // Phase 0 is began and 2 is ended: the filter sees all three ids in pixels, while only id 2,
    // the one not taken, reaches the engine as slot 0.
    EXPECT_EQ(filter.seen, (std::vector<std::string>{"0 1(20,40)", "0 2(20,40)", "0 3(20,40)", "2 1(20,40)",
                                                    "2 2(20,40)", "2 3(20,40)", "0 3(20,40)", "2 3(20,40)"}));
    EXPECT_EQ(touches.lines, (std::vector<std::string>{"began 0(20,40)", "ended 0(20,40)"}));
}

TEST_F(PlatformView, WhileTheKeyboardShowsTouchesStayAwayButOldOnesMayEnd)
{
    makeView(1);
    FakeTextField other("UILabel");
    // The edit box is told apart from the other subview only by its class name.
    FakeTextField editBox("CustomUITextField");
    view->addSubview(&other);
    view->addSubview(&editBox);
    began({1});
    view->showSimulatedKeyboard();
    ASSERT_TRUE(view->isKeyboardShown());
    // Clearing the lines leaves only what happens while the keyboard is up.
    touches.lines.clear();

    began({2});
    moved({1});
    EXPECT_TRUE(touches.lines.empty());
    // The new touch resigns only the edit box; the label is left alone.
    EXPECT_EQ(editBox.resigned, 1);
    EXPECT_EQ(other.resigned, 0);

    // The touch that began before the keyboard still frees its slot.
    ended({1, 2});
    // Only id 1 ends; id 2 began while the keyboard was shown, so the engine never held it.
    EXPECT_EQ(touches.lines, (std::vector<std::string>{"ended 0(10,20)"}));

    view->hideSimulatedKeyboard();
    began({3});
    // After the keyboard hides, new touches go through again, and slot 0 is reused because id 1
    // freed it.
    EXPECT_EQ(touches.lines.back(), "began 0(10,20)");
    ended({3});
    view->removeSubview(&other);
    view->removeSubview(&editBox);
}

TEST_F(PlatformView, KeyboardRectanglesTurnIntoDesignPoints)
{
    struct Case
    {
        int orientation;
        const char* expected;
    };
    // At scale 2 the keyboard is (0, 960, 640, 432) to (0, 528, 640, 432) in pixels. Portrait
    // flips y as 960 - (y + 432), which gives -432 and 0; upside down keeps y, and landscape swaps
    // the sides to 432x640 with x taking 960 and 528.
    const Case cases[] = {
        {kStatusBarOrientationPortrait, "didShow begin(0,-432,640,432) end(0,0,640,432) 0.25"},
        {kStatusBarOrientationPortraitUpsideDown, "didShow begin(0,960,640,432) end(0,528,640,432) 0.25"},
        {kStatusBarOrientationLandscapeRight, "didShow begin(960,0,432,640) end(528,0,432,640) 0.25"},
        {kStatusBarOrientationLandscapeLeft, "didShow begin(960,0,432,640) end(528,0,432,640) 0.25"},
    };
    makeView(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        StatusBarOrientation::set(c.orientation);
        ime.lines.clear();
        view->onKeyboardNotification(kEAGLKeyboardDidShow, CCRect(0, 480, 320, 216),
                                     CCRect(0, 264, 320, 216), 0.25f);
        ASSERT_EQ(ime.lines.size(), 1u);
        EXPECT_EQ(ime.lines[0], c.expected);
        EXPECT_TRUE(view->isKeyboardShown());
    }
    // The caret sits the small font's size above the keyboard (portrait: H = 480).
    StatusBarOrientation::set(kStatusBarOrientationPortrait);
    view->onKeyboardNotification(kEAGLKeyboardDidShow, CCRect(0, 480, 320, 216),
                                 CCRect(0, 264, 320, 216), 0.25f);
    EXPECT_FLOAT_EQ(view->caretRect().origin.y, 480 - (432 + 12));
    EXPECT_FLOAT_EQ(view->caretRect().size.height, 0);

    // Hiding clears the shown flag and resets the caret to an empty rectangle.
    view->onKeyboardNotification(kEAGLKeyboardDidHide, CCRect(0, 264, 320, 216),
                                 CCRect(0, 480, 320, 216), 0.25f);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_TRUE(view->caretRect().equals(CCRect()));
}

TEST_F(PlatformView, CroppedViewportStretchesTheKeyboardToTheScreenEdge)
{
    // A 640x1136 design on a 640x960 frame without borders: 88 pixels are cut at each end.
    glView()->setDesignResolutionSize(640, 1136, kResolutionNoBorder);
    makeView(2);
    view->onKeyboardNotification(kEAGLKeyboardWillShow, CCRect(0, 480, 320, 216),
                                 CCRect(0, 264, 320, 216), 0.25f);
    // At scale 1 the screen's bottom edge is at design y = 88, so the 432-pixel keyboard grows to
    // 432 + 88 = 520 design points and starts at -520.
    EXPECT_EQ(ime.lines.back(), "willShow begin(0,-520,640,520) end(0,0,640,520) 0.25");
}

TEST_F(PlatformView, IMEKeyboardStateShowsAndHidesTheSimulatedKeyboard)
{
    makeView(1);
    EXPECT_TRUE(view->isUseUITextField());
    EXPECT_FALSE(view->canBecomeFirstResponder());

    // Showing makes the view first responder, stops text-field use and raises the keyboard. The
    // repeated true below adds no second willShow and didShow pair.
    glView()->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_FALSE(view->isUseUITextField());
    EXPECT_TRUE(view->isKeyboardShown());
    glView()->setIMEKeyboardState(true);

    glView()->setIMEKeyboardState(false);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_TRUE(view->isUseUITextField());
    // The hide events swap begin and end compared with the show events.
    EXPECT_EQ(ime.lines, (std::vector<std::string>{
                             "willShow begin(0,-432,640,432) end(0,0,640,432) 0.25",
                             "didShow begin(0,-432,640,432) end(0,0,640,432) 0.25",
                             "willHide begin(0,0,640,432) end(0,-432,640,432) 0.25",
                             "didHide begin(0,0,640,432) end(0,-432,640,432) 0.25",
                         }));
}

TEST_F(PlatformView, TextAndMarkedTextReachTheIME)
{
    makeView(1);
    view->insertText("ab");
    view->deleteBackward();
    view->setMarkedText("ni");
    view->unmarkText();
    // The first unmark commits "ni" as an insert; the second finds nothing marked and sends
    // nothing.
    view->unmarkText();
    // Committed text replaces what the input method was composing.
    view->setMarkedText("ha");
    // This commit replaces the marked "ha", so only the inserted text reaches the IME and nothing
    // is left marked.
    view->insertText("\xe4\xbd\xa0");
    view->unmarkText();
    EXPECT_FALSE(view->hasText());
    EXPECT_EQ(ime.lines, (std::vector<std::string>{"insert ab", "delete", "insert ni", "insert \xe4\xbd\xa0"}));
}

TEST_F(PlatformView, KeyboardMoveShiftsTheFrameAndZeroMovesItBack)
{
    struct Case
    {
        int orientation;
        CCPoint origin;
    };
    // 100 design points at scale 1 on a 2x view: 50 view points.
    const Case cases[] = {
        {kStatusBarOrientationPortrait, CCPoint(0, -50)},
        {kStatusBarOrientationPortraitUpsideDown, CCPoint(0, 50)},
        {kStatusBarOrientationLandscapeRight, CCPoint(50, 0)},
        {kStatusBarOrientationLandscapeLeft, CCPoint(-50, 0)},
    };
    makeView(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        StatusBarOrientation::set(c.orientation);
        // The shift runs toward the orientation's top edge. The negative distance below returns
        // the frame to (0, 0) rather than moving it the other way.
        view->doAnimationWhenKeyboardMoveWithDuration(0.3f, 100);
        EXPECT_TRUE(view->getFrame().origin.equals(c.origin));
        view->doAnimationWhenKeyboardMoveWithDuration(0.3f, -20);
        EXPECT_TRUE(view->getFrame().origin.equals(CCPoint(0, 0)));
    }
}

TEST_F(PlatformView, AnotherEditBoxGetsTheKeptWillShowAgain)
{
    makeView(1);
    // With no keyboard shown there is no kept willShow to send.
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(ime.lines.empty());

    view->showSimulatedKeyboard();
    ime.lines.clear();
    view->doAnimationWhenAnotherEditBeClicked();
    // Once a keyboard has been shown, its willShow is sent again with the same rectangles and
    // duration.
    EXPECT_EQ(ime.lines, (std::vector<std::string>{"willShow begin(0,-432,640,432) end(0,0,640,432) 0.25"}));
}
