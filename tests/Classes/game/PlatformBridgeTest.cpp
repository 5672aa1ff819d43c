/*
 * Drives GameCall, Game_CallBack, TalvokPlatform and PlatformCallHelperForLua against
 * FakePlatform, which records each platform call with its arguments and answers from its texts and
 * numbers tables. A command goes in as a number plus JSON text and reaches the matching platform
 * call. For some commands the reply becomes a queued platform event, which takePlatformEvents
 * reads back as "type:text". PlatformLogin checks the same path through the game manager, where
 * results become Lua calls run on the next update.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "GameCall.h"
#include "GameJson.h"
#include "GameTestFixture.h"
#include "Game_CallBack.h"
#include "PlatformCallHelperForLua.h"
#include "Platform_CallBack.h"
#include "TalvokPlatform.h"
#include "support/LogLines.h"

using namespace lantern_test;

namespace {

typedef std::vector<std::string> Texts;

// Events are drained before and after each test, so the shared queue carries nothing from one test
// into the next.
class PlatformBridge : public ::testing::Test
{
protected:
    void SetUp() override { takePlatformEvents(); }
    void TearDown() override { takePlatformEvents(); }

    FakePlatform m_platform;
};

TEST_F(PlatformBridge, GameCallCommandsReachThePlatformAndQueueTheirEvents)
{
    // Canned replies: command 1 turns its text reply into event 2, command 2 puts its number into
    // a JSON event 1, and command 11 puts its number into event 4.
    FakePlatform::texts()["onAreaSelected"] = "{\"roleId\":\"9\"}";
    FakePlatform::texts()["pipline"] = "raw reply";
    FakePlatform::numbers()["checkRoleName"] = 3;
    FakePlatform::numbers()["IsWifiConnect"] = 1;
    // Among the cases: command 3 passes its JSON on with the keys sorted; commands 9 and 12 fill
    // the members not given with 0 or false; JSON events end in a line break while event 5 carries
    // the raw reply; command 42 does nothing.
    const struct
    {
        int command;
        const char* json;
        Texts calls;
        Texts events;
    } cases[] = {
        {1, "{\"areaId\":12}", {"onAreaSelected(12)"}, {"2:{\"roleId\":\"9\"}"}},
        {2, "{\"roleName\":\"Zo\xC3\xAB\"}", {"checkRoleName(Zo\xC3\xAB)"},
         {"1:{\"result\":3,\"roleName\":\"Zo\xC3\xAB\"}\n"}},
        {3, "{\"b\":1,\"a\":\"x\"}", {"weixinShare({\"a\":\"x\",\"b\":1})"}, {}},
        {8, "", {"onExit()"}, {}},
        {9, "{\"url\":\"http://h/p\",\"startX\":1,\"startY\":2,\"width\":3,\"height\":4,\"showVerticalScroll\":true}",
         {"ShowWebView(http://h/p,1,2,3,4,true,false,0,0)"}, {}},
        {10, "{}", {"closeWebView()"}, {}},
        {11, "{}", {"IsWifiConnect()"}, {"4:{\"isConnected\":1}\n"}},
        {12, "{\"startX\":5,\"showHBar\":true,\"areaId\":7,\"type\":2}", {"showAnnounce(5,0,0,0,false,true,7,2)"}, {}},
        {15, "{\"action\":\"/pay\"}", {"pipline(/pay)"}, {"5:raw reply"}},
        {17, "{\"level\":30}", {"SetRoleLevel(30)"}, {}},
        {18, "{\"item\":4}", {"UseItem({\"item\":4})"}, {}},
        {21, "{}", {"onEnterGame({})"}, {}},
        {22, "{\"e\":\"x\"}", {"logEvent({\"e\":\"x\"})"}, {}},
        {42, "{\"areaId\":1}", {}, {}},
        {100, "{\"level\":31}", {"RoleLevelUp(31)"}, {}},
        {101, "", {"LoginOut()"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Calls are cleared for each case, so a comparison covers one command only.
        FakePlatform::calls().clear();
        GameCall(c.command, c.json);
        EXPECT_EQ(FakePlatform::calls(), c.calls);
        EXPECT_EQ(takePlatformEvents(), c.events);
    }
}

// Text that is no JSON object reads as {}; members of the wrong type as 0, "" or false.
TEST_F(PlatformBridge, MalformedJsonReadsAsTheEmptyObject)
{
    // With an empty area reply, command 1 queues no event 2, as the final check confirms.
    FakePlatform::texts()["onAreaSelected"] = "";
    // A number is truncated to an integer (3.9 gives 3), one out of int range such as 1e20 reads
    // as 0, and a leading // comment is skipped.
    const struct
    {
        int command;
        const char* json;
        const char* call;
    } cases[] = {
        {1, "[1,2]", "onAreaSelected(0)"},
        {1, "5", "onAreaSelected(0)"},
        {1, "{\"areaId\":\"abc\"}", "onAreaSelected(0)"},
        {1, "{\"areaId\":1e20}", "onAreaSelected(0)"},
        {1, "{\"areaId\":true}", "onAreaSelected(0)"},
        {1, "{\"areaId\":", "onAreaSelected(0)"},
        {1, "{\"areaId\":3.9}", "onAreaSelected(3)"},
        {1, "// a comment\n{\"areaId\":4}", "onAreaSelected(4)"},
        {2, "{\"roleName\":12}", "checkRoleName()"},
        {2, "\"text\"", "checkRoleName()"},
        {9, "{\"url\":[1],\"showVerticalScroll\":1}", "ShowWebView(,0,0,0,0,false,false,0,0)"},
        {15, "null", "pipline()"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        FakePlatform::calls().clear();
        GameCall(c.command, c.json);
        EXPECT_EQ(FakePlatform::calls(), Texts{c.call});
    }
    // Nesting beyond the JSON reader's limit makes it throw rather than fail: as malformed.
    FakePlatform::calls().clear();
    // 1100 levels of nested arrays: 1100 '[' followed by 1100 ']'.
    GameCall(1, (std::string(1100, '[') + std::string(1100, ']')).c_str());
    EXPECT_EQ(FakePlatform::calls(), Texts{"onAreaSelected(0)"});
    // An empty login reply queues no event 2.
    EXPECT_EQ(takePlatformEvents(), (Texts{"1:{\"result\":0,\"roleName\":\"\"}\n", "1:{\"result\":0,\"roleName\":\"\"}\n",
                                           "5:"}));
}

TEST_F(PlatformBridge, EmptySlotsAreNeverCalled)
{
    // With every callback slot cleared, each call falls back to an empty or zero answer and writes
    // a log line instead of calling through.
    Platform_CallBack::Clear();
    LogLines lines;
    GameCall(2, "{\"roleName\":\"n\"}");
    GameCall(11, "{}");
    GameCall(15, "{\"action\":\"a\"}");
    GameCall(1, "{\"areaId\":1}");
    GameCall(8, "{}");
    EXPECT_EQ(TalvokPlatform::getResPath(), "");
    TalvokPlatform::onExit();
    EXPECT_EQ(PlatformCallHelperForLua().CallStaticObjectMethod(""), "");

    // The commands' events still carry the empty answers.
    EXPECT_EQ(takePlatformEvents(),
              (Texts{"1:{\"result\":0,\"roleName\":\"n\"}\n", "4:{\"isConnected\":0}\n", "5:"}));
    // LogLines captures the log output from its creation, and each captured line must name a slot
    // the platform layer lacks.
    EXPECT_EQ(lines.lines().size(), 7u);
    for (const std::string& line : lines.lines())
    {
        EXPECT_NE(line.find("is not provided by the platform layer"), std::string::npos) << line;
    }
}

TEST_F(PlatformBridge, EventsComeOutInOrderThroughOneRecord)
{
    // Event 103 is queued with null text, which comes out as an empty string.
    Game_CallBack::Call_back(7, "{\"result\":1}");
    Game_CallBack::Call_back(103, nullptr);

    PlatformEventInfo* first = TalvokPlatform::GetCurrentEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->eventType, 7);
    EXPECT_EQ(first->paramCode, "{\"result\":1}");
    PlatformEventInfo* second = TalvokPlatform::GetCurrentEvent();
    // The second call returns the same pointer with new contents, and the record still holds event
    // 103 after the queue runs empty.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->eventType, 103);
    EXPECT_EQ(second->paramCode, "");
    EXPECT_EQ(TalvokPlatform::GetCurrentEvent(), nullptr);
    EXPECT_EQ(first->eventType, 103);
}

// The queue works before Init and after Destroy, from any thread: Destroy never takes a
// lock away from a thread that holds it.
TEST_F(PlatformBridge, EventsQueueFromThreadsAcrossInitAndDestroy)
{
    // Each thread uses its index as the event type and a counter as the text, so order can be
    // checked per type.
    constexpr int kThreads = 4;
    constexpr int kEvents = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            for (int i = 0; i < kEvents; ++i)
            {
                Game_CallBack::Call_back(t, std::to_string(i).c_str());
            }
        });
    }
    std::vector<int> next(kThreads, 0);
    int taken = 0;
    // Init and Destroy alternate over 100 rounds while the main thread drains, so events are
    // queued and taken in both states.
    for (int round = 0; round < 100; ++round)
    {
        round % 2 ? TalvokPlatform::Destroy() : TalvokPlatform::Init();
        while (PlatformEventInfo* event = TalvokPlatform::GetCurrentEvent())
        {
            // next holds the counter expected for each type; an event out of order or skipped
            // fails here.
            ASSERT_EQ(event->paramCode, std::to_string(next[event->eventType]++));
            ++taken;
        }
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Events still queued after the threads finish are counted too, so the total must reach 4 ×
    // 300 = 1200.
    taken += static_cast<int>(takePlatformEvents().size());
    EXPECT_EQ(taken, kThreads * kEvents);
    TalvokPlatform::Init();
    EXPECT_TRUE(TalvokPlatform::IsInitialised());
    TalvokPlatform::Destroy();
    EXPECT_FALSE(TalvokPlatform::IsInitialised());
}

TEST_F(PlatformBridge, TheHelperCallsOnlyWhatTheCurrentMethodNames)
{
    FakePlatform::texts()["getResPath"] = "/docs";
    FakePlatform::numbers()["IsWifiConnect"] = 1;
    // selector and caller are separate objects, yet caller runs the method that selector named
    // last, so the selection is shared between instances.
    PlatformCallHelperForLua selector;
    PlatformCallHelperForLua caller;
    selector.getStaticMethodInfo("Any", "nothing", "()V");
    EXPECT_EQ(caller.CallStaticObjectMethod("arg"), "");

    selector.getStaticMethodInfo("Any", "getResPath", "()V");
    EXPECT_EQ(caller.CallStaticObjectMethod("arg"), "/docs");

    selector.getStaticMethodInfo("Any", "onExit", "");
    // With onExit selected, the command form runs nothing; only the text form calls onExit.
    caller.CallStaticVoidMethod(11, "{}");
    EXPECT_EQ(takePlatformEvents(), Texts{});
    caller.CallStaticVoidMethod("");

    selector.getStaticMethodInfo("Any", "gameCall", "");
    // With gameCall selected, the command form runs command 11 and queues its event 4.
    caller.CallStaticVoidMethod(11, "{}");
    EXPECT_EQ(takePlatformEvents(), Texts{"4:{\"isConnected\":1}\n"});
    caller.CallStaticVoidMethod("");

    selector.getStaticMethodInfo("Any", "closeWebView", "");
    caller.CallStaticVoidMethod("");
    selector.getStaticMethodInfo("Any", "onOpenMemberCenter", "");
    caller.CallStaticVoidMethod("");
    // With onOpenMemberCenter selected, the int and boolean forms return 0 and true without adding
    // any recorded call.
    EXPECT_EQ(caller.CallStaticIntMethod("x"), 0);
    EXPECT_TRUE(caller.CallStaticBooleanMethod("x"));

    EXPECT_EQ(FakePlatform::calls(),
              (Texts{"getResPath()", "onExit()", "IsWifiConnect()", "closeWebView()", "onOpenMemberCenter()"}));
}

TEST_F(PlatformBridge, JsonKeepsUtf8AndEndsWithALineBreak)
{
    // The expected text has sorted keys, escaped quotes, backslashes and line breaks, multi-byte
    // UTF-8 left unescaped, and a closing line break.
    CSJson::Value value(CSJson::objectValue);
    value["roleName"] = "Zo\xC3\xAB \xE4\xB8\xAD";
    value["result"] = 1;
    value["quote"] = "a\"b\\c\n";
    EXPECT_EQ(GameJson::write(value),
              "{\"quote\":\"a\\\"b\\\\c\\n\",\"result\":1,\"roleName\":\"Zo\xC3\xAB \xE4\xB8\xAD\"}\n");
}

TEST_F(PlatformBridge, TheMacAddressHasItsFormOrIsEmpty)
{
    const std::string address = TalvokPlatform::getMacAddress();
    if (address.empty())
    {
        return;
    }
    // Six uppercase hex pairs joined by colons: 6 × 2 + 5 = 17 characters, with colons at
    // positions 2, 5, 8, 11 and 14.
    ASSERT_EQ(address.size(), 17u);
    for (size_t i = 0; i < address.size(); ++i)
    {
        if (i % 3 == 2)
        {
            EXPECT_EQ(address[i], ':');
        }
        else
        {
            EXPECT_TRUE(isxdigit(static_cast<unsigned char>(address[i])) && !islower(address[i])) << address;
        }
    }
}

}

// The area selection logs the player in with the role the platform names, and the game
// manager's own role-name check asks nothing.
class PlatformLogin : public GameTest
{
};

TEST_F(PlatformLogin, AreaSelectionAndRoleChecksQueueTheirLuaCalls)
{
    ASSERT_EQ(run("log = {}"
                  " function RequestLogin(id, name, sign) log[#log + 1] = id .. '|' .. name .. '|' .. sign end"
                  " function RoleNameCheckResult(name, result) log[#log + 1] = name .. ':' .. result end"),
              "");
    // A reply with all three members logs the role id, name and sign, with the ]] in the sign
    // intact. The next reply is not JSON and logs three empty fields.
    FakePlatform::texts()["onAreaSelected"] = "{\"roleId\":\"7\",\"roleName\":\"Zo\xC3\xAB\",\"loginSign\":\"s]]\"}";
    manager().selectArea(3);
    FakePlatform::texts()["onAreaSelected"] = "not json";
    manager().selectArea(4);
    // checkRoleName makes no platform call. It reports result 1, and a null name is logged as
    // empty.
    manager().checkRoleName("maybe");
    manager().checkRoleName(nullptr);
    // The Lua calls wait in a queue until update runs, so one update(0) flushes all four.
    manager().update(0);

    EXPECT_EQ(eval("table.concat(log, ';')"), "7|Zo\xC3\xAB|s]];||;maybe:1;:1");
    EXPECT_EQ(FakePlatform::calls(), (Texts{"onAreaSelected(3)", "onAreaSelected(4)"}));
}
