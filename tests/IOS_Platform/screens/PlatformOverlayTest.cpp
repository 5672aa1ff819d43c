#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "OverlayButton.h"
#include "OverlayTestFixture.h"
#include "PlatformOverlay.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"

USING_NS_CC;
using lantern_test::OverlayTest;
using lantern_test::RecordingView;

namespace {

typedef std::vector<std::string> Lines;

std::shared_ptr<RecordingView> makeView(bool modal)
{
    auto view = std::make_shared<RecordingView>();
    view->modal = modal;
    return view;
}

// A view holding one button over the pixel rectangle, counting its taps.
struct ButtonView
{
    std::shared_ptr<RecordingView> view = makeView(true);
    OverlayButton* button = nullptr;
    int taps = 0;

    explicit ButtonView(const CCRect& frame)
    {
        button = OverlayButton::create("okBtn", "确定", frame.size, 28);
        button->setPosition(frame.origin);
        button->setAction([this] { ++taps; });
        view->view()->addChild(button);
        view->addControl(button);
    }
};

}

TEST_F(OverlayTest, TheTopmostModalViewTakesEveryTouchElseTheEngineHasThem)
{
    struct Case
    {
        const char* name;
        std::vector<bool> shown;  // modal or not, bottom first
        Lines engine;
        // The lines of each shown view, bottom first.
        std::vector<Lines> views;
    };
    const Lines toEngine = {"began 0(100,200)", "ended 0(100,200)"};
    const Lines toView = {"began 0(100,760)", "ended 0(100,760)", "tap 0(100,760)"};
    const std::vector<Case> cases = {
        {"nothing shown", {}, toEngine, {}},
        {"a modal view, missed or not", {true}, {}, {toView}},
        {"a view that is not modal", {false}, toEngine, {{}}},
        {"the upper of two modal views", {true, true}, {}, {{}, toView}},
        {"a modal view under one that is not", {true, false}, {}, {toView, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engineTouches.lines.clear();
        std::vector<std::shared_ptr<RecordingView>> views;
        for (bool modal : c.shown)
        {
            views.push_back(makeView(modal));
            overlay->present(views.back());
        }
        tap(100, 200);
        EXPECT_EQ(engineTouches.lines, c.engine);
        for (size_t i = 0; i < views.size(); ++i)
        {
            EXPECT_EQ(views[i]->lines, c.views[i]) << "view " << i;
            overlay->dismiss(views[i].get());
        }
    }
}

TEST_F(OverlayTest, ATouchStaysWithWhoeverTookItsBeginning)
{
    auto modal = makeView(true);
    // Begun in the engine: its end reaches the engine though a modal view came up meanwhile.
    began(1, 10, 20);
    overlay->present(modal);
    moved(1, 30, 40);
    ended(1, 30, 40);
    EXPECT_EQ(engineTouches.lines, (Lines{"began 0(10,20)", "moved 0(30,40)", "ended 0(30,40)"}));
    EXPECT_TRUE(modal->lines.empty());

    // Begun on the view: its end goes nowhere once the view is gone; the next touch is the
    // engine's.
    began(2, 10, 20);
    overlay->dismiss(modal.get());
    ended(2, 10, 20);
    tap(50, 60);
    EXPECT_EQ(modal->lines, (Lines{"began 2(10,940)"}));
    EXPECT_EQ(engineTouches.lines.size(), 5u);
    EXPECT_EQ(engineTouches.lines.back(), "ended 0(50,60)");
}

TEST_F(OverlayTest, ATapThatStartsAndEndsOnAnEnabledButtonRunsItsAction)
{
    struct Case
    {
        const char* name;
        bool enabled;
        CCPoint down;
        CCPoint up;
        int taps;
        bool backgroundTap;
    };
    // The button covers pixels 100..300 across and 700..788 down from the top.
    const std::vector<Case> cases = {
        {"inside", true, {150, 720}, {250, 780}, 1, false},
        {"released outside", true, {150, 720}, {150, 600}, 0, false},
        {"pressed outside, released inside", true, {150, 600}, {150, 720}, 0, true},
        {"disabled", false, {150, 720}, {150, 720}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ButtonView view(CCRect(100, 172, 200, 88));
        view.button->setEnabled(c.enabled);
        overlay->present(view.view);
        began(0, c.down.x, c.down.y);
        ended(0, c.up.x, c.up.y);
        EXPECT_EQ(view.taps, c.taps);
        EXPECT_EQ(!view.view->lines.empty() && view.view->lines.back().rfind("tap", 0) == 0, c.backgroundTap);
        EXPECT_FALSE(view.button->isHighlighted());
        overlay->dismiss(view.view.get());
    }
}

TEST_F(OverlayTest, ControlsAreFoundInWindowCoordinatesWhateverTheDesignResolution)
{
    // The game's design resolution: half the surface, so the engine's points are two pixels.
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 480, kResolutionShowAll);
    ButtonView view(CCRect(100, 172, 200, 88));
    overlay->present(view.view);

    CCPoint window;
    ASSERT_TRUE(overlay->findControl("okBtn", &window));
    EXPECT_FLOAT_EQ(window.x, 200);
    EXPECT_FLOAT_EQ(window.y, 960 - 216);
    CCPoint byTitle;
    ASSERT_TRUE(overlay->findControl("确定", &byTitle));
    EXPECT_TRUE(byTitle.equals(window));
    EXPECT_FALSE(overlay->findControl("cancelBtn", &byTitle));

    tapAt(window);
    EXPECT_EQ(view.taps, 1);
    EXPECT_EQ(view.view->lines.front(), "began 0(100,108)");

    // Hidden controls are not there to tap; nothing is found without a modal view.
    view.button->setVisible(false);
    EXPECT_FALSE(overlay->findControl("okBtn", &window));
    view.button->setVisible(true);
    overlay->dismiss(view.view.get());
    EXPECT_FALSE(overlay->findControl("okBtn", &window));
}

TEST_F(OverlayTest, BeforeTheGameRunsTheOverlayDrawsItselfOverNothing)
{
    ASSERT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
    auto view = makeView(true);
    view->view()->addChild(CCLayerColor::create(ccc4(200, 30, 40, 255), 640, 480));
    overlay->present(view);
    glClearColor(0, 0, 0, 1);
    overlay->runFrame();
    EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), overlay->root());
    // The view's lower half is red, the upper half shows what lies under it: nothing.
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 640, 480), 200, 30, 40, 255));
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 480, 640, 480), 0, 0, 0, 255));

    // With the game's display link the director draws on its own tick, not the overlay.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    overlay->runFrame();
    CCDirectorCaller::destroy();
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 640, 960), 0, 0, 255, 255));
    overlay->dismiss(view.get());
}
