/*
 * Runs UIScript steps the way the frame loop does. Each tick takes the script's events for one
 * tick and passes them to an SDLInput bound to the headless view, so taps reach the overlay's
 * alerts and sheets, or the engine when no modal view is shown. A step that waits yields no
 * events, and an answer or tap-at step yields a press on one tick and a release on the next.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "OverlayScreens.h"
#include "OverlayTestFixture.h"
#include "UIScript.h"
#include "ZVViewController.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/SDLInput.h"
#include "support/HeadlessGL.h"

USING_NS_CC;
using lantern_test::OverlayTest;

namespace {

typedef std::vector<std::string> Lines;

}

// Steps run as the frame loop runs them: each tick's events enter where SDL input does.
class UIScriptStepsTest : public OverlayTest
{
protected:
    std::unique_ptr<UIScript> load(const std::string& text)
    {
        std::string error;
        // On bad text, parse gives null and fills error; the EXPECT prints the error, and the null
        // script is still returned.
        std::unique_ptr<UIScript> script = UIScript::parse(text, &error);
        EXPECT_TRUE(script) << error;
        return script;
    }

    // Returns the number of events the tick brought.
    size_t tick(UIScript& script)
    {
        // The returned vector is only read within this tick, before eventsForTick is called again.
        const std::vector<SDL_Event>& events = script.eventsForTick();
        for (const SDL_Event& event : events)
        {
            input.handleEvent(event);
        }
        return events.size();
    }

    PlatformScreens::Answer record(const std::string& name)
    {
        // Records each answer as "<name> <index>", for example "alert 1".
        return [this, name](int index) { answers.push_back(name + " " + std::to_string(index)); };
    }

    // Feeds the same headless view that the fixture's touch helpers use.
    SDLInput input{lantern_test::HeadlessGL::view()};
    OverlayScreens screens;
    Lines answers;
};

TEST_F(UIScriptStepsTest, AnswerWaitsForAnAlertOrSheetThenTapsTheButtonOfThatTitle)
{
    std::unique_ptr<UIScript> script = load("answer 重试\nanswer 朋友圈\n");
    // Nothing shown, or a modal view that is no alert: the step waits.
    EXPECT_EQ(tick(*script), 0u);
    auto form = std::make_shared<ZVViewController>();
    overlay->present(form);
    // A plain modal view is not an alert or sheet, so the answer step keeps waiting.
    EXPECT_EQ(tick(*script), 0u);
    overlay->dismiss(form.get());

    screens.showAlert(1, "网络连接错误", {"退出", "重试"}, record("alert"));
    EXPECT_EQ(tick(*script), 1u);  // pressed
    EXPECT_EQ(tick(*script), 1u);  // released
    EXPECT_EQ(answers, Lines{"alert 1"});

    // The next step waits for a sheet, so a tick with none shown brings no events.
    EXPECT_EQ(tick(*script), 0u);
    screens.showActionSheet(11, "分享到：", {"会话", "朋友圈", "收藏", "取消"}, record("sheet"));
    tick(*script);
    tick(*script);
    EXPECT_EQ(answers, (Lines{"alert 1", "sheet 1"}));
    EXPECT_TRUE(script->finished());
    // Every scripted tap landed on a modal view, so none reached the engine.
    EXPECT_TRUE(engineTouches.lines.empty());
}

TEST_F(UIScriptStepsTest, AnAnswerWhoseButtonTheAlertLacksWaitsForOneThatHasIt)
{
    std::unique_ptr<UIScript> script = load("answer 立即更新\nwait 1\n");
    screens.showAlert(2, "账号已在别处登录", {"确定"}, record("close"));
    // The shown alert lacks the step's button title, so the step waits rather than tapping
    // anything.
    EXPECT_EQ(tick(*script), 0u);
    EXPECT_TRUE(answers.empty());
    screens.showAlert(5, "发现新版本，是否更新？", {"稍后更新", "立即更新"}, record("update"));
    tick(*script);
    tick(*script);
    EXPECT_EQ(answers, Lines{"update 1"});
    // The following wait step is still pending.
    EXPECT_FALSE(script->finished());
}

TEST_F(UIScriptStepsTest, WaitGameWaitsUntilTheGamesSceneRuns)
{
    std::unique_ptr<UIScript> script = load("wait-game\ntap-at 5 6\n");
    EXPECT_EQ(tick(*script), 0u);
    CCDirector* director = CCDirector::sharedDirector();
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    // wait-game needs both the display link and a scene the director has drawn.
    EXPECT_EQ(tick(*script), 0u);  // a display link, no scene yet
    director->runWithScene(CCScene::create());
    director->drawScene();
    EXPECT_EQ(tick(*script), 1u);
    EXPECT_EQ(tick(*script), 1u);
    EXPECT_TRUE(script->finished());
    // With no modal view shown, tap-at reaches the engine at window point 5,6.
    EXPECT_EQ(engineTouches.lines, (Lines{"began 0(5,6)", "ended 0(5,6)"}));
    // Down again to the state before the game, as the other cases expect.
    director->purgeDirector();
}
