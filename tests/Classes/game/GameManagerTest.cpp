/*
 * Covers GameManager's queue of calls into Lua together with its smaller helpers. requestLogin and
 * roleNameCheckResult only queue their calls, and update runs them against Lua functions that the
 * fixture's script defines to append entries to a global log. The queue tests cover verbatim
 * argument passing, calls queued while a pass runs, the limit of eight rounds per frame, dropping
 * failing or missing functions with a single log line, and calls queued from other threads. The
 * remaining tests pin down the rules for server settings, the bit and text helpers, the node
 * helpers and table handles.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include "lauxlib.h"
}

#include "GameManager.h"
#include "GameTestFixture.h"
#include "GameTestServer.h"
#include "MsgSnForLua.h"
#include "NetEventHandler.h"
#include "ServerData.h"
#include "script_support/CCScriptEngineManager.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LogLines.h"

using namespace lantern_test;

namespace {

// RoleNameCheckResult logs the Lua type of its result, which shows it arrived as a number. If any
// text were ever run as code rather than passed as a value, the replaced os.execute would set
// injected.
const char* const kRecordingFunctions =
    "log = {}"
    " function RequestLogin(id, name, sign) log[#log + 1] = 'login|' .. id .. '|' .. name .. '|' .. sign end"
    " function RoleNameCheckResult(name, result) log[#log + 1] = 'check|' .. name .. '|' .. type(result) .. ':' .. result end"
    " injected = nil; os.execute = function() injected = true end";

class GameManagerCalls : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_EQ(run(kRecordingFunctions), "");
    }

    std::string logged() { return eval("table.concat(log, ';')"); }
};

TEST_F(GameManagerCalls, QueuedCallsCarryTheirTextsAsValuesVerbatim)
{
    // Both texts contain "]]", which closes a Lua long string. If they were spliced into Lua
    // source, the first would raise and the second would call os.execute.
    const std::string breaker = "a]]..error(\"x\")..[[b";
    const std::string injector = "x]]..os.execute('true')..[[";
    const std::string longSign(300, 's');

    manager().requestLogin("r1", breaker, longSign);
    manager().roleNameCheckResult(injector.c_str(), 7);
    // Queued calls do not run until update.
    EXPECT_EQ(logged(), "");

    manager().update(0);

    EXPECT_EQ(logged(), "login|r1|" + breaker + "|" + longSign + ";check|" + injector + "|number:7");
    EXPECT_EQ(eval("injected"), "nil");
    // Each runs once.
    manager().update(0);
    // The log still holds two entries after the second update, so neither call ran twice.
    EXPECT_EQ(eval("#log"), "2");
}

TEST_F(GameManagerCalls, ACallQueuedDuringThePassRunsOnceAfterTheOthers)
{
    // While handling 'first', this handler queues checkRoleName('late'). That call runs after
    // 'second' in the same pass, and its result reaches RoleNameCheckResult as the number 1.
    ASSERT_EQ(run("function RequestLogin(id) log[#log + 1] = 'login|' .. id"
                  " if id == 'first' then GameManager:checkRoleName('late') end end"),
              "");
    manager().requestLogin("first", "", "");
    manager().requestLogin("second", "", "");

    manager().update(0);
    EXPECT_EQ(logged(), "login|first;login|second;check|late|number:1");

    manager().update(0);
    EXPECT_EQ(eval("#log"), "3");
}

// A handler asking again for its own result ends the frame after eight rounds, with one
// line for the process; the rest runs at the next update, and chains of fewer rounds run
// whole in their frame.
TEST_F(GameManagerCalls, CallsQueuedByQueuedCallsRunEightRoundsAFrame)
{
    // With the name 'chain', the handler queues itself again while depth < 8, so the first call
    // plus seven requeued ones make exactly eight rounds and finish in one frame. With 'again' it
    // never stops, so each frame adds 8 to depth.
    ASSERT_EQ(run("depth = 0 function RoleNameCheckResult(name) depth = depth + 1"
                  " if name == 'again' or depth < 8 then GameManager:checkRoleName(name) end end"),
              "");
    manager().roleNameCheckResult("chain", 1);
    manager().update(0);
    EXPECT_EQ(eval("depth"), "8");
    manager().update(0);
    EXPECT_EQ(eval("depth"), "8");

    ASSERT_EQ(run("depth = 0"), "");
    LogLines lines;
    manager().roleNameCheckResult("again", 1);
    for (int frame = 1; frame <= 3; ++frame)
    {
        manager().update(0);
        EXPECT_EQ(eval("depth"), std::to_string(8 * frame));
    }
    // Three frames hit the limit, yet only one line is logged for the whole run.
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_NE(lines.lines()[0].find("queued calls queued others 8 times in one frame"), std::string::npos)
        << lines.lines()[0];
    // The no-op handler plus one more update drains the call 'again' still had queued.
    ASSERT_EQ(run("function RoleNameCheckResult() end"), "");
    manager().update(0);
}

TEST_F(GameManagerCalls, AFailingCallIsDroppedWithOneLineAndTheRestRun)
{
    ASSERT_EQ(run("function RoleNameCheckResult() error('broken handler') end"), "");
    // The stack height is recorded so the final check can show that failed calls leave nothing on
    // the Lua stack.
    const int top = lua_gettop(L());
    {
        LogLines lines;
        manager().roleNameCheckResult("n", 1);
        manager().requestLogin("a", "b", "c");
        manager().update(0);
        EXPECT_EQ(logged(), "login|a|b|c");
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_NE(lines.lines()[0].find("broken handler"), std::string::npos) << lines.lines()[0];
    }
    ASSERT_EQ(run("RequestLogin = nil"), "");
    LogLines lines;
    manager().requestLogin("a", "b", "c");
    manager().update(0);
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_NE(lines.lines()[0].find("RequestLogin is not a function"), std::string::npos) << lines.lines()[0];
    EXPECT_EQ(lua_gettop(L()), top);
}

// Under a strict _G (undefined names raise) without a traceback handler, a call whose
// function the script took away is dropped with its line; the others run.
TEST_F(GameManagerCalls, AStrictGlobalTableDropsAMissingFunctionWithOneLine)
{
    // rawset removes RequestLogin without touching the metatable. The __index function then raises
    // on any read of a missing global, so a plain lookup would raise instead of giving nil.
    ASSERT_EQ(run("rawset(_G, 'RequestLogin', nil)"
                  " setmetatable(_G, {__index = function(_, name) error('undeclared ' .. name, 2) end})"),
              "");
    LogLines lines;
    manager().requestLogin("a", "b", "c");
    manager().roleNameCheckResult("n", 1);
    manager().update(0);
    EXPECT_EQ(logged(), "check|n|number:1");
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_NE(lines.lines()[0].find("RequestLogin is not a function"), std::string::npos) << lines.lines()[0];
    // Removing the metatable takes the strict rule off _G before later Lua runs.
    ASSERT_EQ(run("setmetatable(_G, nil)"), "");
}

TEST_F(GameManagerCalls, ServerSettingsKeepTheirRules)
{
    manager().setServerData("10.0.0.7", 7000);
    // Both the empty address here and the null one below leave the earlier address in place.
    manager().setServerData("", 8000);
    EXPECT_EQ(manager().getLocalIP(), "10.0.0.7");
    manager().setServerData(nullptr, 9000);
    EXPECT_EQ(manager().getLocalIP(), "10.0.0.7");
    // No message has been timed yet, so this reads -1, and with no servers any index gives null.
    EXPECT_EQ(manager().getPrevMsgTime(), -1);
    EXPECT_EQ(manager().getServer(-1), nullptr);
    EXPECT_EQ(manager().getServer(0), nullptr);
    EXPECT_EQ(manager().getServerNum(), 0);

    // Not connected: dropped without a word.
    MsgSnForLua message(16);
    message.ParseUnsignedShort(0)->ParseUnsignedShort(5);
    // While not connected, the message is dropped and nothing reaches the send list.
    manager().sendMsg(message, 1, eSNormalMsg);
    EXPECT_EQ(NetEventHandler::Instance()->sendListSize(), 0u);
}

TEST_F(GameManagerCalls, ValueHelpersFollowTheirRules)
{
    const struct
    {
        unsigned int a, n, left, right;
    } shifts[] = {
        {1, 31, 2147483648u, 0}, {1, 32, 0, 0}, {1, 256, 1, 1}, {0x80000000u, 31, 0, 1}, {5, 255, 0, 0}, {6, 257, 12, 3},
    };
    for (const auto& c : shifts)
    {
        SCOPED_TRACE(std::to_string(c.a) + " by " + std::to_string(c.n));
        EXPECT_EQ(manager().bit_lshift(c.a, c.n), c.left);
        EXPECT_EQ(manager().bit_rshift(c.a, c.n), c.right);
    }
    EXPECT_EQ(manager().bitAnd(0xF0F0u, 0xFF00u), 0xF000u);
    EXPECT_EQ(manager().bitOr(0xF0F0u, 0x0F00u), 0xFFF0u);
    EXPECT_EQ(manager().bitXor(0xFFFFFFFFu, 1u), 0xFFFFFFFEu);
    // These cases match an arithmetic shift right by four for the high value and the low four bits
    // for the low value: -32 gives -2, and -1 gives 15.
    EXPECT_EQ(manager().GetHighByteVal(-32), -2);
    EXPECT_EQ(manager().GetHighByteVal(-16), -1);
    EXPECT_EQ(manager().GetLowByteVal(0x1234), 4);
    EXPECT_EQ(manager().GetLowByteVal(-1), 15);

    const struct
    {
        const char* text;
        int value;
    } texts[] = {
        {"\xE4\xB8\xAD", 20013}, {"AB", 65 + 65536 * 66}, {"A", 65}, {"", 0}, {"\xC3\xABx", 0xEB + 65536 * 'x'},
    };
    for (const auto& c : texts)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(manager().utf8_to_utf16(c.text), c.value);
    }
    EXPECT_EQ(manager().utf8_to_utf16(nullptr), 0);
    EXPECT_EQ(manager().GetMemorySize(), 0);
}

TEST_F(GameManagerCalls, NodeHelpersIgnoreNullAndNonSprites)
{
    manager().SetZorder(nullptr, 3);
    manager().setGray(static_cast<lantern::CCSprite*>(nullptr), true);
    manager().setHalfColor(nullptr, true);
    manager().setNodeOpacity(nullptr, 10);
    // Each helper does nothing when given a null node.
    manager().actionPause(nullptr);

    lantern::CCNode* node = lantern::CCNode::create();
    lantern::CCGLProgram* before = node->getShaderProgram();
    manager().setHalfColor(node, true);
    // A node that is not a sprite keeps its shader program.
    EXPECT_EQ(node->getShaderProgram(), before);

    lantern::CCSprite* sprite = lantern::CCSprite::create();
    lantern::CCSprite* child = lantern::CCSprite::create();
    lantern::CCNode* plain = lantern::CCNode::create();
    lantern::CCSprite* grandchild = lantern::CCSprite::create();
    sprite->addChild(plain);
    plain->addChild(grandchild);
    sprite->addChild(child);
    // The opacity passes through a plain CCNode to reach the grandchild sprite. The value 200
    // passed as a char still reads back as 200.
    manager().setNodeOpacity(sprite, static_cast<char>(200));
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_EQ(child->getOpacity(), 200);
    EXPECT_EQ(grandchild->getOpacity(), 200);

    manager().SetZorder(child, 5);
    EXPECT_EQ(child->getZOrder(), 5);

    ASSERT_NE(manager().getHalfProgram(), nullptr);
    manager().setHalfColor(sprite, true);
    EXPECT_EQ(sprite->getShaderProgram(), manager().getHalfProgram());
    manager().setHalfColor(sprite, false);
    // Turning half colour off puts back the cache's position-texture-color program instead of the
    // program the sprite had before.
    EXPECT_EQ(sprite->getShaderProgram(),
              lantern::CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
}

// Scripts probe for tables that may not be there: no log line, only null.
TEST_F(GameManagerCalls, AMissingTableIsNullWithoutALogLine)
{
    LogLines lines;
    EXPECT_EQ(manager().loadFile("res/data/missing.csv"), nullptr);
    EXPECT_EQ(lines.lines(), std::vector<std::string>{});
}

// The table pointers the manager handed out are the only ones it takes.
TEST_F(GameManagerCalls, DeletedTablesAreRefused)
{
    EXPECT_EQ(manager().loadFile("missing.csv"), nullptr);
    EXPECT_EQ(manager().loadFile(nullptr), nullptr);
    manager().deleteFile(nullptr);

    LogLines lines;
    // This pointer was never handed out by loadFile. Each of the four calls refuses it, returns 0
    // or "", and logs one line.
    TableFile* stranger = reinterpret_cast<TableFile*>(&lines);
    EXPECT_EQ(manager().getTableHeight(stranger), 0);
    EXPECT_EQ(manager().getTableWidth(stranger), 0);
    EXPECT_STREQ(manager().getTableString(stranger, 0, 0), "");
    manager().deleteFile(stranger);
    EXPECT_EQ(lines.lines().size(), 4u);
}

}

// Calls queued on other threads while the main thread runs frames: each runs once, in each
// thread's order, and no thread waits on Lua.
TEST(GameManagerThreads, CallsQueuedFromOtherThreadsRunOnceInOrder)
{
    lantern::CCLuaEngine* engine = lantern::CCLuaEngine::defaultEngine();
    lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getScriptStack()->getLuaState();
    GameManager& manager = GameManager::GetSingleton();
    manager.setLuaState(L);
    // Each thread's indices must arrive in sequence. Any gap or reordering stores thread:index in
    // bad.
    ASSERT_EQ(luaL_dostring(L, "seen = {} count = 0"
                                " function RequestLogin(thread, index) count = count + 1"
                                " local last = seen[thread] or -1"
                                " if tonumber(index) ~= last + 1 then bad = thread .. ':' .. index end"
                                " seen[thread] = tonumber(index) end"),
              0);

    constexpr int kThreads = 4;
    constexpr int kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < kCalls; ++i)
            {
                manager.requestLogin(std::to_string(t), std::to_string(i), "");
            }
        });
    }
    // Frames keep running while the threads are still queuing.
    for (int frame = 0; frame < 50; ++frame)
    {
        manager.update(0);
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // One more update after the joins runs whatever the threads queued after the last frame.
    manager.update(0);

    lua_getglobal(L, "count");
    EXPECT_EQ(lua_tointeger(L, -1), kThreads * kCalls);
    lua_getglobal(L, "bad");
    EXPECT_TRUE(lua_isnil(L, -1));
    // Pops the two globals pushed for the checks before the manager and the engine are shut down.
    lua_settop(L, 0);
    manager.end();
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
}
