/*
 * Drives Platform_Manager's alerts through the fixture's recorded screens. Each alert is recorded
 * as "alert <tag> <text> [<buttons>]". Answering a button calls back into the manager, whose
 * handler picks its action from the alert's tag and the button index. Results are read from the
 * fixture's engine exit and run counts, from the updater's app-update and resource-check counts,
 * and from whether Init drew the login background. The LANTERN_NETWORK variable decides whether
 * the manager sees a network, so retries are tested both offline and online.
 */
#include "BusinessManager.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "support/ScopedEnvironment.h"

using namespace lantern_test;

namespace {

class PlatformAlertsTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        writeBundle();
        // The activation request of a first start would go to no server.
        ZVCommonUtils::setUserDefaults("true", "FirstStart");
        // The account server on this machine counts as a network.
        ZVCommonData::sharedInstance()->initData();
    }

    Platform_Manager* manager() { return Platform_Manager::sharePlatformManager(); }
};

struct ShownAlert
{
    const char* name;
    void (*show)(Platform_Manager*);
    const char* recorded;
};

TEST_F(PlatformAlertsTest, EachAlertShowsItsTagTextAndButtons)
{
    // Tags traced from the recordings: 1 is network, 2 close, 0 the plain tip, 4 the forced update
    // and 5 the optional update. Buttons are listed in index order, so index 0 is the first one
    // shown.
    const ShownAlert alerts[] = {
        {"network", [](Platform_Manager* m) { m->alertNetTip(); }, "alert 1 网络连接错误 [退出|重试]"},
        {"close", [](Platform_Manager* m) { m->alertApplicationCloseTip("账号异常"); }, "alert 2 账号异常 [确定]"},
        {"tip", [](Platform_Manager* m) { m->alertTip("请稍候"); }, "alert 0 请稍候 [确定]"},
        {"forced update", [](Platform_Manager* m) { m->alertForcedUpdate(); },
         "alert 4 发现新版本。本次更新为强制更新,建议您使用Wifi升级版本,否则软件将无法正常运行！ [稍后更新|立即更新]"},
        {"optional update", [](Platform_Manager* m) { m->alertOptionalUpdate(); },
         "alert 5 发现新版本，是否更新？ [稍后更新|立即更新]"},
    };
    for (const ShownAlert& alert : alerts)
    {
        alert.show(manager());
        EXPECT_EQ(m_screens.last(), alert.recorded) << alert.name;
    }
}

struct AnswerCase
{
    const char* name;
    void (*show)(Platform_Manager*);
    int button;
    // offline applies only while the answer is handled, not while the alert is shown.
    bool offline;
    bool initialisedBefore;
    // What the answer led to.
    int exits;
    int appUpdates;
    int resourceUpdates;
    bool initRan;
    bool alertAgain;
};

TEST_F(PlatformAlertsTest, TheHandlerActsByTagAndButton)
{
    auto net = [](Platform_Manager* m) { m->alertNetTip(); };
    auto close = [](Platform_Manager* m) { m->alertApplicationCloseTip("bye"); };
    auto tip = [](Platform_Manager* m) { m->alertTip("tip"); };
    auto forced = [](Platform_Manager* m) { m->alertForcedUpdate(); };
    auto optional = [](Platform_Manager* m) { m->alertOptionalUpdate(); };
    // The forced update exits after either of its listed buttons, while the optional update exits
    // only on updating now. A button index beyond the forced alert's two buttons falls through to
    // Init, like an answer to an untagged alert.
    const AnswerCase cases[] = {
        {"network retry, still offline: the same alert", net, 1, true, false, 0, 0, 0, false, true},
        {"network retry, online: Init", net, 1, false, false, 0, 0, 0, true, false},
        {"network quit", net, 0, false, false, 1, 0, 0, false, false},
        {"close, its only button", close, 0, false, true, 1, 0, 0, false, false},
        {"forced update now", forced, 1, false, false, 1, 1, 0, false, false},
        {"forced update later", forced, 0, false, false, 1, 0, 0, false, false},
        {"optional update now", optional, 1, false, false, 1, 1, 0, false, false},
        {"optional update later: resources, then Init", optional, 0, false, false, 0, 0, 1, true, false},
        {"optional update later, already initialised", optional, 0, false, true, 0, 0, 1, false, false},
        {"untagged while not initialised: Init", tip, 0, false, false, 0, 0, 0, true, false},
        {"untagged while initialised: nothing", tip, 0, false, true, 0, 0, 0, false, false},
        {"another button of the forced update: Init", forced, 2, false, false, 0, 0, 0, true, false},
    };
    for (const AnswerCase& c : cases)
    {
        // Each case restarts the fixture so that counts and manager state from one case don't
        // carry into the next.
        TearDown();
        SetUp();
        if (c.initialisedBefore)
        {
            manager()->Init();
            ASSERT_TRUE(manager()->isInit()) << c.name;
        }
        // Clearing the calls makes last() refer to the alert this case shows, not to screens drawn
        // by an earlier Init.
        m_screens.calls.clear();
        c.show(manager());
        const std::string shown = m_screens.last();
        const size_t before = m_screens.calls.size();
        {
            ScopedEnvironment network("LANTERN_NETWORK", c.offline ? "off" : "on");
            // The network setting is scoped to the answer alone, so the handler's network check
            // sees it and it is restored before the checks below.
            ASSERT_TRUE(m_screens.answer(c.button)) << c.name;
        }
        EXPECT_EQ(m_engine.exits, c.exits) << c.name;
        EXPECT_EQ(m_updater.appUpdates, c.appUpdates) << c.name;
        EXPECT_EQ(m_updater.checks, c.resourceUpdates) << c.name;
        EXPECT_EQ(m_screens.saw("background Login_Bg"), c.initRan) << c.name;
        // An alert counts as shown again only if a new call was recorded and its text equals the
        // original one.
        EXPECT_EQ(m_screens.calls.size() > before && m_screens.last() == shown, c.alertAgain) << c.name;
        if (c.initRan)
        {
            EXPECT_TRUE(manager()->isInit()) << c.name;
            EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateInitialising) << c.name;
        }
    }
}

TEST_F(PlatformAlertsTest, LaterOnTheOptionalUpdateStartsTheGameAfterTheResources)
{
    manager()->alertOptionalUpdate();
    ASSERT_TRUE(m_screens.answer(0));
    // The game is not started inside the answer; the resource check and the engine run both happen
    // one main turn later.
    EXPECT_EQ(m_engine.runs, 0);
    runFrames(1);
    EXPECT_EQ(m_updater.checks, 1);
    EXPECT_EQ(m_engine.runs, 1);
}

TEST_F(PlatformAlertsTest, TheStartUpRetriesUntilTheNetworkIsBack)
{
    {
        ScopedEnvironment offline("LANTERN_NETWORK", "off");
        manager()->Init();
        ASSERT_EQ(m_screens.last(), "alert 1 网络连接错误 [退出|重试]");
        // While offline, a retry shows the same network alert again instead of starting.
        ASSERT_TRUE(m_screens.answer(1));
        ASSERT_EQ(m_screens.last(), "alert 1 网络连接错误 [退出|重试]");
    }
    ASSERT_TRUE(m_screens.answer(1));
    EXPECT_TRUE(manager()->isInit());
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateInitialising);
    // Once Init has run, no alert is pending, so answer has nothing to press and returns false.
    EXPECT_FALSE(m_screens.answer(1));
}

}
