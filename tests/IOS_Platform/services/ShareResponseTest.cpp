/*
 * Tests how AppController handles a WeChat share answer: each answer becomes one game event that
 * the game reads from TalvokPlatform's event queue, and only a sent share is reported to the test
 * server's /game/share. SetUp starts the server, registers an account, sets role id 9, and clears
 * the SDK's records and any waiting events, so each test sees only what it causes. Since the
 * report goes out on the background queue, tests call settle() before they count requests.
 */
#include <algorithm>
#include <utility>

#include "AppController.h"
#include "BackgroundQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "TalvokPlatform.h"
#include "WechatShareSDK.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "support/LogLines.h"

using namespace lantern_test;

namespace {

typedef std::vector<std::pair<int, std::string>> Events;

// Pops events until GetCurrentEvent returns null and gives their type and parameter code in queue
// order, which leaves the queue empty.
Events takeGameEvents()
{
    Events events;
    while (PlatformEventInfo* event = TalvokPlatform::GetCurrentEvent())
    {
        events.emplace_back(event->eventType, event->paramCode);
    }
    return events;
}

class ShareResponseTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        writeBundle();
        startServer();
        registerAccount("sharer");
        ZVCommonData::sharedInstance()->initData();
        ZVUserSession::sharedInstance()->setRoleId(std::string("9"));
        WechatShareSDK::shared().clearRecords();
        // Setup steps may have queued events of their own; clearing them here keeps the first
        // check of each test exact.
        takeGameEvents();
    }

    void TearDown() override
    {
        takeGameEvents();
        WechatShareSDK::shared().clearRecords();
        PlatformRoadTest::TearDown();
    }

    // Lets the share report, if any, reach the server.
    void settle()
    {
        BackgroundQueue::sharedQueue()->waitUntilIdle();
        runFrames(1);
    }
};

struct ResponseCase
{
    const char* name;
    int code;
    const char* result;
    int reports;
    const char* logLine;
};

TEST_F(ShareResponseTest, TheAnswerBecomesTheGamesShareEventAndASentShareIsReported)
{
    // Error code 0 expects result 1 and one report. The two failure codes expect result 0, no
    // report, and a log line with the code and errStr.
    const ResponseCase cases[] = {
        {"sent", 0, "{\"result\":1}", 1, nullptr},
        {"cancelled by the player", -2, "{\"result\":0}", 0, "分享失败， errorCode:-2, errorMsg: cancelled"},
        {"not sent", WechatShareSDK::kErrCodeSentFail, "{\"result\":0}", 0,
         "分享失败， errorCode:-3, errorMsg: cancelled"},
    };
    AppController controller;
    int reportsSoFar = 0;
    // The server's request count keeps growing across cases, so each case checks the running total
    // and not its own report alone.
    for (const ResponseCase& c : cases)
    {
        LogLines log;
        WechatSendMessageResponse response;
        response.errCode = c.code;
        response.errStr = "cancelled";
        controller.onSendMessageResponse(response);
        settle();
        EXPECT_EQ(takeGameEvents(), (Events{{7, c.result}})) << c.name;
        reportsSoFar += c.reports;
        EXPECT_EQ(requestCount("/game/share"), reportsSoFar) << c.name;
        if (c.logLine)
        {
            const std::vector<std::string>& lines = log.lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Lantern: ") + c.logLine), lines.end()) << c.name;
        }
    }
    // The report carries the role id set in SetUp.
    EXPECT_EQ(m_server->journal().back()["params"]["roleId"].asString(), "9");
}

TEST_F(ShareResponseTest, AShareFromTheSheetOnThisSystemEndsAsNotSent)
{
    AppController controller;
    Platform_Manager::sharePlatformManager()->onShareType(1, "http://game/invite", "", "来玩", "一起来");
    // Answering the sheet with option 1 sends a request whose scene and page URL are checked
    // below.
    ASSERT_TRUE(m_screens.answer(1));
    ASSERT_EQ(WechatShareSDK::shared().sentRequests().size(), 1u);
    EXPECT_EQ(WechatShareSDK::shared().sentRequests()[0].scene, 1);
    EXPECT_EQ(WechatShareSDK::shared().sentRequests()[0].message.webpageUrl, "http://game/invite");
    // The share answer comes back only after the background work has run, so no event is expected
    // before settle().
    EXPECT_TRUE(takeGameEvents().empty());
    settle();
    EXPECT_EQ(takeGameEvents(), (Events{{7, "{\"result\":0}"}}));
    EXPECT_EQ(requestCount("/game/share"), 0);
}

TEST_F(ShareResponseTest, TheControllerStopsReceivingWhenItGoes)
{
    {
        AppController controller;
        // Building an AppController makes it the SDK's delegate, and destroying it clears the
        // delegate to null.
        EXPECT_EQ(WechatShareSDK::shared().delegate(), &controller);
    }
    EXPECT_EQ(WechatShareSDK::shared().delegate(), nullptr);
    WechatSendMessageRequest request;
    // With no delegate set, a request sent now must produce no game event.
    WechatShareSDK::shared().sendReq(request);
    settle();
    EXPECT_TRUE(takeGameEvents().empty());
}

}
