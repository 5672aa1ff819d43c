/*
 * Tests the Lua bindings of the game's classes by running chunks through the fixture's run and
 * eval. It covers how the container wrappers convert and refuse values, which objects read as null
 * selves once the pool, the script or the manager has let them go, how enumeration and node
 * arguments are checked, and how tolua.cast treats the game's classes. It also covers the
 * GameManager helpers, tables loaded from files, the message codec's returned references, platform
 * events and calls, and the dispatcher's handler slots. errorOf drops an error's position, so the
 * tests can compare messages from their text on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include "lauxlib.h"
}

#include "FakePlatform.h"
#include "GameTestFixture.h"
#include "Game_CallBack.h"
#include "NetDispatcher.h"
#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTargetedTouchHandler.h"
#include "touch_dispatcher/CCTouchHandler.h"
#include "cocoa/CCPoolManager.h"
#include "tolua_fix.h"

using namespace lantern_test;

namespace {

class GameBindings : public GameTest
{
protected:
    // The error a chunk raises, from its first line's text on ("" when it succeeds).
    std::string errorOf(const std::string& code)
    {
        // run returns an empty string on success; a message such as "name:1: text" becomes "text".
        const std::string error = run(code);
        const size_t colon = error.find(": ");
        return colon == std::string::npos ? error : error.substr(colon + 2);
    }
};

TEST_F(GameBindings, ContainersFollowTheirElementRules)
{
    const struct
    {
        const char* code;
        const char* value;
    } cases[] = {
        {"local v = vector_int_() return v:size() .. ' ' .. tostring(v:empty())", "0 true"},
        {"local v = vector_int_() v:push_back(1) v:push_back(2) v:push_back(3) return v[0] .. v[2]", "13"},
        {"return vector_BYTE_():push_back(300)", "44"},
        {"return vector_char_():push_back(200)", "-56"},
        {"return vector_short_():push_back(70000)", "4464"},
        {"local v = vector_int_() return v:push_back(2.9) .. ' ' .. v:push_back(-2.9)", "2 -2"},
        {"return vector_unsigned_():push_back(4294967295)", "4294967295"},
        {"return vector_float_():push_back(0.1) == 0.1", "false"},
        {"return vector_double_():push_back(0.1) == 0.1", "true"},
        {"local v = vector_string_() v:resize(3) return v:size() .. '[' .. v[0] .. v[2] .. ']'", "3[]"},
        {"local v = vector_string_() v:push_back(5) v:push_back(nil) return v[0] .. '|' .. v[1] .. '|'", "5||"},
        {"local v = vector_int_() v:push_back(7) v:push_back(8) v:push_back(9) v:resize(1) return v:size() .. v[0]", "17"},
        {"local d = deque_int_() d:push_front(5) d:push_back(6) return d:front() .. d:back() .. d[1]", "566"},
        {"local d = deque_string_() d:push_back('b') d:push_front('a') d:pop_back() return d:size() .. d[0]", "1a"},
        {"local v = vector_int_() v:reserve(100) return v:size()", "0"},
        {"local v = vector_int_() v:push_back(1) v[0] = '12' return v[0]", "12"},
        {"local v = vector_string_:new() v:push_back('x') v:clear() local n = v:size() v:delete() return n", "0"},
        {"local v = deque_long_:new_local() v:push_back(-3) return v:front()", "-3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Wrapping the case in a called function lets its return statement give eval a value.
        EXPECT_EQ(eval("(function() " + std::string(c.code) + " end)()"), c.value);
    }
}

// Refused here: reads and writes at or past the end, front or pop on an empty deque, sizes too
// large to allocate, a missing or wrong self, a deleted object, surplus arguments, and indices
// that are negative, fractional or NaN.
TEST_F(GameBindings, ContainersRefuseWhatWouldBreakThem)
{
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"local v = vector_int_() return v[0]", "error in function '.geti'"},
        {"local v = vector_int_() v:push_back(1) return v[1]", "error in function '.geti'"},
        {"local v = vector_int_() v[0] = 1", "error in function '.seti'"},
        {"local v = vector_int_() v:push_back(1) v[0] = 'x'", "error in function '.seti'"},
        {"local d = deque_int_() return d:front()", "error in function 'front'"},
        {"local d = deque_int_() return d:back()", "error in function 'back'"},
        {"local d = deque_string_() d:pop_back()", "error in function 'pop_back'"},
        {"local d = deque_string_() d:pop_front()", "error in function 'pop_front'"},
        {"local v = vector_double_() v:resize(1e12)", "error in function 'resize'"},
        {"local v = vector_double_() v:reserve(4294967295)", "error in function 'reserve'"},
        {"local d = deque_int_() d:resize(2097152)", "error in function 'resize'"},
        {"vector_int_.size(nil)", "invalid 'self' in function 'size'"},
        {"vector_int_.size(5)", "error in function 'size'"},
        {"local v = vector_int_:new() v:delete() v:size()", "invalid 'self' in function 'size'"},
        {"local v = vector_int_:new() v:delete() v:push_back(1)", "invalid 'self' in function 'push_back'"},
        {"local v = vector_int_:new() v:delete() v:delete()", "invalid 'self' in function 'delete'"},
        {"local h = PlatformCallHelperForLua:new() h:delete() h:delete()", "invalid 'self' in function 'delete'"},
        {"vector_int_():clear(1)", "error in function 'clear'"},
        // a negative or fractional index is no index, as one past the end is none
        {"local v = vector_int_() v:push_back(1) v[-1] = 5", "error in function '.seti'"},
        {"local v = vector_int_() v:push_back(1) return v[-1]", "error in function '.geti'"},
        {"local v = vector_int_() v:push_back(1) v:push_back(2) return v[0.5]", "error in function '.geti'"},
        {"local v = vector_string_() v:push_back('a') v[-0.5] = 'b'", "error in function '.seti'"},
        {"local d = deque_double_() d:push_back(1) return d[-1]", "error in function '.geti'"},
        {"local v = vector_BYTE_() v:push_back(1) v[-1] = 2", "error in function '.seti'"},
        {"local v = vector_int_() v:push_back(1) return v[0/0]", "error in function '.geti'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Comparing the position to 0 requires the message to start with the expected text, not
        // just contain it.
        EXPECT_EQ(errorOf(c.code).find(c.error), 0u) << errorOf(c.code);
    }
}

TEST_F(GameBindings, ARefusedIndexWritesNothing)
{
    // pcall keeps each refused write from stopping the chunk; v[0] still reading 1 shows that
    // neither -1 nor 0.9 was written anywhere, for instance truncated to 0.
    EXPECT_EQ(eval("(function() local v = vector_int_() v:push_back(1)"
                   " pcall(function() v[-1] = 5 end) pcall(function() v[0.9] = 6 end) return v[0] end)()"),
              "1");
}

// A container the script deleted is no null container to the engine: refused, naming the
// live one expected.
TEST_F(GameBindings, ArgumentsWhoseObjectIsGoneAreRefused)
{
    const struct
    {
        const char* code;
        const char* expected;
    } cases[] = {
        {"local v = vector_string_:new() v:delete() CCHttpRequest:new_local():setHeaders(v)", "'live const vector<string>' expected"},
        {"local v = vector_char_:new() v:delete() MsgSnForLua(16):ParseVectorChar(v)", "'live const vector<char>' expected"},
        {"local v = vector_BYTE_:new() v:delete() MsgSnForLua(16):ParseVectorUChar(v)", "'live const vector<BYTE>' expected"},
        {"local v = vector_char_:new() v:delete() MsgUsnForLua():ParseVectorChar(v)", "'live vector<char>' expected"},
        {"local v = vector_BYTE_:new() v:delete() MsgUsnForLua():ParseVectorUChar(v)", "'live vector<BYTE>' expected"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The expected text follows the argument's position in the message, so it is searched for
        // anywhere in it.
        EXPECT_NE(errorOf(c.code).find(c.expected), std::string::npos) << errorOf(c.code);
    }
}

// A touch handler meets a touch only from the dispatcher: a script's nil is refused before
// any handler, the game's own overrides included, could read it.
TEST_F(GameBindings, TouchEntriesRefuseANilTouch)
{
    // Each of the 3 objects meets each of the 6 entries, 18 checks in all, with the global o
    // reused.
    const char* const objects[] = {"PetScrollView:create()", "CCScrollView:create()",
                                   "CCTableView:create(CCSizeMake(20, 20))"};
    const char* const entries[] = {"ccTouchBegan", "ccTouchMoved", "ccTouchEnded", "ccTouchCancelled",
                                   "convertTouchToNodeSpace", "convertTouchToNodeSpaceAR"};
    for (const char* object : objects)
    {
        // The entries below call o, so a failed creation stops the test rather than raising 6
        // unrelated errors.
        ASSERT_EQ(run(std::string("o = ") + object), "") << object;
        for (const char* entry : entries)
        {
            SCOPED_TRACE(std::string(object) + " " + entry);
            EXPECT_NE(errorOf(std::string("o:") + entry + "(nil, nil)").find("error in function '" + std::string(entry)),
                      std::string::npos);
        }
    }
}

// A game object the pool let go of reads as a null self, as an engine object does: it was
// pushed with its ids.
TEST_F(GameBindings, ADelegateTheFrameLetGoOfReadsAsNull)
{
    ASSERT_EQ(run("d = ScrollViewSliderDelegate:create()"), "");
    EXPECT_EQ(eval("tolua.isnull(d)"), "false");
    // The create call autoreleased the delegate; draining the pool frees it while the script's
    // userdata remains.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(eval("tolua.isnull(d)"), "true");
    EXPECT_EQ(errorOf("d:SetSliderNode(CCNode:create())").find("invalid 'self' in function 'SetSliderNode'"), 0u);
    // Field access reports the variable, not a function, and starts the message without the
    // function prefix.
    EXPECT_EQ(errorOf("local n = d.__CCNode__"), "invalid 'self' in accessing variable '__CCNode__'");
}

// The game's enumerations take their values only, as the engine's do.
TEST_F(GameBindings, EnumerationArgumentsTakeTheirValuesOnly)
{
    // Each call passes a number that is not one of the enumeration's values, in the event slot or
    // in sendMsg's last argument.
    const char* const refused[] = {
        "TalvokPlatform:registerScriptHandler(9, function() end)",
        "TalvokPlatform:registerScriptHandler(-1, function() end)",
        "GameManager:sendMsg(MsgSnForLua(4), 1, 99)",
        "GameManager:sendMsg(MsgSnForLua(4), 1, 2^31 - 1)",
    };
    for (const char* code : refused)
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf(code).find("error in function"), 0u) << errorOf(code);
    }
    // The named constant is accepted, so the refusals above come from the value and not from the
    // call itself.
    EXPECT_EQ(run("TalvokPlatform:registerScriptHandler(TALVOK_PLATFORM_EVENT_NATIVE_CALLBACK, function() end)"), "");
}

// The game's helpers take no point array where they ask for a node: it is none.
TEST_F(GameBindings, APointArrayIsNoNodeToTheGamesHelpers)
{
    for (const char* code : {"GameManager:SetZorder(CCPointArray:create(4), 1)",
                             "GameManager:setHalfColor(CCPointArray:create(4), true)",
                             "GameManager:setNodeOpacity(CCPointArray:create(4), 1)"})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf(code).find("error in function"), 0u) << errorOf(code);
    }
}

// The checked cast knows the game's classes: a value never becomes a game object, and an
// engine object becomes one only when it is one.
TEST_F(GameBindings, CastKnowsTheGamesClasses)
{
    // The gallery global is the only object here that is a GalleryLayer, so it alone survives the
    // cast down.
    ASSERT_EQ(run("gallery = GalleryLayer:create()"), "");
    EXPECT_EQ(eval("tolua.cast(ccColor3B(), 'GameManager')"), "nil");
    EXPECT_EQ(eval("tolua.cast(MsgSnForLua(4), 'MsgUsnForLua')"), "nil");
    EXPECT_EQ(eval("tolua.cast(CCLayer:create(), 'GalleryLayer')"), "nil");
    EXPECT_EQ(eval("tolua.cast(vector_int_(), 'vector_short_')"), "nil");
    // Casting up to CCLayer and back down recovers GalleryLayer, because the object is one.
    EXPECT_EQ(eval("tolua.type(tolua.cast(tolua.cast(gallery, 'CCLayer'), 'GalleryLayer'))"), "GalleryLayer");
    // Casting the manager to its own class returns the very same userdata.
    EXPECT_EQ(eval("rawequal(tolua.cast(GameManager, 'GameManager'), GameManager)"), "true");
}

TEST_F(GameBindings, FieldAccessorsTakeOnlyTheirClass)
{
    // The '.get' and '.set' tables are reached directly so that a self of another class can be
    // passed.
    EXPECT_EQ(errorOf("PlatformEventInfo['.get'].paramCode(ccColor3B())"),
              "invalid 'self' in accessing variable 'paramCode'");
    EXPECT_EQ(errorOf("ServerData['.set'].port(MsgSnForLua(4), 1)"), "invalid 'self' in accessing variable 'port'");
    EXPECT_EQ(eval("GameManager:getServer(0)"), "nil");
}

// A view or box already on the dispatcher moves to the new priority; one that is not is
// registered for targeted touches that it does not swallow.
TEST_F(GameBindings, SetTouchPriorityMovesOrRegistersTheViewOrTheBox)
{
    lantern::CCTouchDispatcher* dispatcher = lantern::CCDirector::sharedDirector()->getTouchDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    lantern::extension::CCScrollView* view = lantern::extension::CCScrollView::create();
    lantern::extension::CCEditBox* box = lantern::extension::CCEditBox::create(
        lantern::CCSize(100, 30), lantern::extension::CCScale9Sprite::create());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(box, nullptr);
    lua_State* state = L();
    // The objects are pushed directly, so the script works on these exact C++ objects.
    tolua_pushusertype(state, view, "CCScrollView");
    lua_setglobal(state, "view");
    tolua_pushusertype(state, box, "CCEditBox");
    lua_setglobal(state, "box");

    // The view must start unregistered, or the first call would test moving instead of
    // registering.
    ASSERT_EQ(dispatcher->findHandler(view), nullptr);
    EXPECT_EQ(run("GameManager:setTouchPriority(-7, view)"), "");
    lantern::CCTouchHandler* handler = dispatcher->findHandler(view);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -7);
    lantern::CCTargetedTouchHandler* targeted = dynamic_cast<lantern::CCTargetedTouchHandler*>(handler);
    ASSERT_NE(targeted, nullptr);
    EXPECT_FALSE(targeted->isSwallowsTouches());

    // A second call on a view that is already registered changes its priority instead of adding
    // another handler.
    EXPECT_EQ(run("GameManager:setTouchPriority(12, view)"), "");
    ASSERT_NE(dispatcher->findHandler(view), nullptr);
    EXPECT_EQ(dispatcher->findHandler(view)->getPriority(), 12);

    EXPECT_EQ(run("GameManager:setTouchPriority(-3, box)"), "");
    ASSERT_NE(dispatcher->findHandler(box), nullptr);
    EXPECT_EQ(dispatcher->findHandler(box)->getPriority(), -3);
    dispatcher->removeDelegate(box);
    // A plain node is neither a view nor a box, so the call reports an error.
    EXPECT_NE(run("GameManager:setTouchPriority(1, CCNode:create())"), "");
    // Both handlers are removed so that the dispatcher is left without them for later tests.
    dispatcher->removeDelegate(view);
}

// The helper rules as scripts meet them.
TEST_F(GameBindings, ManagerHelpersTakeTheirArgumentsAsTheySay)
{
    // The sprite is pushed without the binding taking ownership, so the retain keeps it alive
    // until its release at the end.
    lantern::CCSprite* sprite = lantern::CCSprite::create();
    sprite->retain();
    lua_State* state = L();
    tolua_pushusertype(state, sprite, "CCSprite");
    lua_setglobal(state, "sprite");

    // With no second argument setGray turns gray on; false swaps the gray program out again.
    EXPECT_EQ(run("GameManager:setGray(sprite)"), "");
    EXPECT_EQ(sprite->getShaderProgram(), manager().getGrayProgram());
    EXPECT_EQ(run("GameManager:setGray(sprite, false)"), "");
    EXPECT_NE(sprite->getShaderProgram(), manager().getGrayProgram());
    EXPECT_EQ(run("GameManager:setHalfColor(sprite, true)"), "");
    EXPECT_EQ(sprite->getShaderProgram(), manager().getHalfProgram());

    // The shifts and XOR work on 32-bit unsigned values: 1 << 31 is 2147483648, a shift by 32
    // gives 0, 4294967295 >> 28 is 15, and XOR with 1 clears the low bit. A nil or missing
    // argument gives a default result instead of an error.
    const struct
    {
        const char* expression;
        const char* value;
    } values[] = {
        {"GameManager:GetHighByteVal(-16)", "-1"},
        {"GameManager:GetLowByteVal(-1)", "15"},
        {"GameManager:bit_lshift(1, 31)", "2147483648"},
        {"GameManager:bit_lshift(1, 32)", "0"},
        {"GameManager:bit_rshift(4294967295, 28)", "15"},
        {"GameManager:bitXor(4294967295, 1)", "4294967294"},
        {"GameManager:utf8_to_utf16('A')", "65"},
        {"GameManager:getPrevMsgTime()", "4294967295"},
        {"GameManager:getServer(-1)", "nil"},
        {"GameManager:getServerNum()", "0"},
        {"GameManager:loadFile(nil)", "nil"},
        {"GameManager:loadFile('missing.csv')", "nil"},
        {"GameManager:GetMemorySize()", "0"},
        {"GameManager:isFileExist(nil)", "false"},
        {"GameManager:getBoolForKey(nil, true)", "true"},
        {"GameManager:utf8_to_utf16(nil)", "0"},
        {"GameManager:getLocalIP()", "127.0.0.1"},
        {"type(GameManager:getTickTime())", "number"},
        {"tolua.type(GameManager:CreateLineNode(CCPoint(0, 0), CCPoint(5, 5), 1, ccc4f(1, 0, 0, 1)))", "CCNode"},
    };
    for (const auto& c : values)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.value);
    }

    const struct
    {
        const char* code;
        const char* error;
    } refusals[] = {
        {"GameManager:setGray(CCNode:create())", "error in function 'setGray'"},
        {"GameManager:setGray(5)", "error in function 'setGray'"},
        {"GameManager:setHalfColor(sprite)", "error in function 'setHalfColor'"},
        {"GameManager.connectServer(nil)", "invalid 'self' in function 'connectServer'"},
        {"GameManager:isConnected(1)", "error in function 'isConnected'"},
        {"GameManager:sendMsg(nil, 1, 0)", "error in function 'sendMsg'"},
        {"GameManager:getTableString(nil, 0, 0, 1)", "error in function 'getTableString'"},
        {"TimeTickAction.create(1, function() end)", "error in function 'create'"},
        {"TimeTickAction:create(1)", "error in function 'create'"},
        {"TimeTickAction:create(1, 5)", "error in function 'create'"},
        {"TimeTickAction:create(1, function() end, 3)", "error in function 'create'"},
        {"GameManager:getNetDispatcher().RegisterScriptHandler(nil, function() end, 0)",
         "invalid 'self' in function 'RegisterScriptHandler'"},
    };
    for (const auto& c : refusals)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(errorOf(c.code).find(c.error), 0u) << errorOf(c.code);
    }
    // The extra argument is reported as such.
    EXPECT_NE(errorOf("GameManager:isConnected(1)").find("'[no object]' expected"), std::string::npos);
    // A node passed by pointer may be nil.
    EXPECT_EQ(run("GameManager:SetZorder(nil, 3) GameManager:checkRoleName(nil) GameManager:setServerData(nil, 1)"), "");
    EXPECT_EQ(run("TimeTickAction:create(1, function() end)"), "");
    sprite->release();
}

// Scripts give back only the references they took: the manager is never deleted by one.
TEST_F(GameBindings, AScriptCanNotReleaseTheManager)
{
    // The manager is reached as its CCObject base; a script's release is refused and leaves the
    // count unchanged, while a retain and release pair balances.
    const unsigned int count = manager().retainCount();
    EXPECT_NE(run("GameManager.__CCObject__:release()"), "");
    EXPECT_EQ(manager().retainCount(), count);
    EXPECT_EQ(run("local o = GameManager.__CCObject__ o:retain() o:release()"), "");
    EXPECT_EQ(manager().retainCount(), count);
    EXPECT_EQ(eval("tolua.type(GameManager.__CCObject__)"), "CCObject");
}

TEST_F(GameBindings, TablesReadThroughTheManager)
{
    // The manager reads tables through the file utilities: a file of this case's own.
    const std::string path = ::testing::TempDir() + "game_bindings_table.csv";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // A quoted field holding a comma makes a table 2 columns wide and 2 rows high, whose cell (1,
    // 1) reads "a, b".
    fputs("id,name\n1,\"a, b\"\n", file);
    fclose(file);
    ASSERT_EQ(run("t = GameManager:loadFile('" + path + "')"), "");
    EXPECT_EQ(eval("tolua.type(t)"), "TableFile");
    EXPECT_EQ(eval("GameManager:getTableWidth(t) .. 'x' .. GameManager:getTableHeight(t)"), "2x2");
    EXPECT_EQ(eval("GameManager:getTableString(t, 1, 1)"), "a, b");
    // A row index outside the table reads as an empty string instead of an error.
    EXPECT_EQ(eval("GameManager:getTableString(t, -1, 0)"), "");
    EXPECT_EQ(run("GameManager:deleteFile(t)"), "");
    // The table is gone: it reads as null, and later calls are refused, never read freed memory.
    EXPECT_EQ(eval("tolua.isnull(t)"), "true");
    EXPECT_NE(errorOf("GameManager:getTableString(t, 1, 1)").find("'live TableFile' expected"), std::string::npos);
    EXPECT_NE(errorOf("GameManager:deleteFile(t)").find("'live TableFile' expected"), std::string::npos);
    // A nil table is accepted and does nothing.
    EXPECT_EQ(run("GameManager:deleteFile(nil)"), "");
    remove(path.c_str());
}

// An argument whose object is gone is refused as gone, with the argument named, in every call
// of the manager's, one of several forms included.
TEST_F(GameBindings, AnObjectThatIsGoneIsRefusedAsGone)
{
    const std::string path = ::testing::TempDir() + "game_bindings_gone.csv";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("id\n1\n", file);
    fclose(file);
    ASSERT_EQ(run("t = GameManager:loadFile('" + path + "') GameManager:deleteFile(t)\n"
                  "label = CCLabelBMFont:create() sprite = CCSprite:create()\n"
                  "box = CCEditBox:create(CCSizeMake(10, 10), CCScale9Sprite:create())"),
              "");
    remove(path.c_str());
    // Draining the pool frees the autoreleased label, sprite and box; the push restores a pool for
    // autoreleases later in the test.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    lantern::CCPoolManager::sharedPoolManager()->push();
    ASSERT_EQ(eval("tolua.isnull(label) and tolua.isnull(sprite) and tolua.isnull(box)"), "true");
    const struct
    {
        const char* code;
        const char* error;  // the whole message, after its position
    } cases[] = {
        {"GameManager:deleteFile(t)",
         "error in function 'deleteFile'.\n     argument #2 is 'TableFile'; 'live TableFile' expected.\n"},
        {"GameManager:getTableString(t, 1, 1)",
         "error in function 'getTableString'.\n     argument #2 is 'TableFile'; 'live TableFile' expected.\n"},
        {"GameManager:setGray(sprite)",
         "error in function 'setGray'.\n     argument #2 is 'CCSprite'; 'live CCSprite' expected.\n"},
        {"GameManager:setGray(label, false)",
         "error in function 'setGray'.\n     argument #2 is 'CCLabelBMFont'; 'live CCLabelBMFont' expected.\n"},
        {"GameManager:setTouchPriority(1, box)",
         "error in function 'setTouchPriority'.\n     argument #3 is 'CCEditBox'; 'live CCEditBox' expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.code), c.error) << c.code;
}

// A value whose userdata a script's finalizer kept has left its box: a method returning the
// value, or a cast, then gives it a second userdata. The value lives while either does, and a
// delete through either leaves both reading as null.
TEST_F(GameBindings, EveryUserdataOfAValueKeepsItAndReadsAsNullOnceItIsDeleted)
{
    // the value's userdata kept by a finalizer alone, in kept
    const auto kept = [&](const std::string& make) {
        // The value leaves scope together with the proxy, so only the proxy's finalizer can reach
        // it again; two full collections make that finalizer run before the chunk returns.
        return run("kept = nil do local v = " + make + " local p = newproxy(true)"
                   " getmetatable(p).__gc = function() kept = v end end collectgarbage() collectgarbage()");
    };
    ASSERT_EQ(kept("MsgSnForLua(16)"), "");
    // ParseUnsignedInt returns its own object; because the kept userdata is no longer in its box,
    // that return is a new userdata. The kept one is then dropped and collected.
    ASSERT_EQ(run("second = kept:ParseUnsignedInt(7) same = rawequal(second, kept)"
                  " kept = nil collectgarbage() collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(eval("same"), "false");
    // After the kept userdata is gone, second still works and is now the one its returns give
    // back.
    EXPECT_EQ(eval("rawequal(second:ParseUnsignedInt(8), second)"), "true");

    struct Case
    {
        const char* make;
        const char* type;
        const char* deleted;  // the userdata deleted: the kept one or the second
        const char* other;
    };
    const Case deletes[] = {
        {"vector_BYTE_:new()", "vector<BYTE>", "second", "kept"},
        {"vector_BYTE_:new()", "vector<BYTE>", "kept", "second"},
        {"vector_char_:new()", "vector<char>", "second", "kept"},
    };
    for (const Case& c : deletes) {
        SCOPED_TRACE(std::string(c.make) + " deleted through " + c.deleted);
        ASSERT_EQ(kept(c.make), "");
        // push_back through second shows that the cast userdata works on the same live vector.
        ASSERT_EQ(run(std::string("second = tolua.cast(kept, '") + c.type + "') second:push_back(1)"
                      " same = rawequal(second, kept)"),
                  "");
        EXPECT_EQ(eval("same"), "false");
        ASSERT_EQ(run(std::string(c.deleted) + ":delete()"), "");
        EXPECT_EQ(eval(std::string("tolua.isnull(") + c.other + ")"), "true");
        EXPECT_NE(errorOf(std::string(c.other) + ":size()").find("invalid 'self'"), std::string::npos);
        // The globals are cleared and collected between cases so that no userdata carries over to
        // the next one.
        run("kept = nil second = nil collectgarbage() collectgarbage()");
    }
}

// What the manager deletes while scripts hold it (its dispatcher, the part and the message
// reader of the dispatcher, the tables it loaded) reads as a null self from then on.
TEST_F(GameBindings, WhatTheManagerDeletesReadsAsNullSelves)
{
    const std::string path = ::testing::TempDir() + "game_bindings_deleted.csv";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("id\n1\n", file);
    fclose(file);
    ASSERT_EQ(run("reader = GameManager:getMsgUsn() dispatcher = GameManager:getNetDispatcher()\n"
                  "part = dispatcher.__MessageDispatch__ t = GameManager:loadFile('" + path + "')"),
              "");
    const char* const held[] = {"reader", "dispatcher", "part", "t"};
    for (const char* name : held)
        EXPECT_EQ(eval(std::string("tolua.isnull(") + name + ")"), "false") << name;
    // end deletes what the manager owns while the script still holds userdata for each of these
    // objects.
    manager().end();
    for (const char* name : held)
        EXPECT_EQ(eval(std::string("tolua.isnull(") + name + ")"), "true") << name;
    EXPECT_NE(errorOf("reader:GetBufLen()").find("invalid 'self'"), std::string::npos);
    EXPECT_NE(errorOf("dispatcher:UnregisterScriptHandler(1)").find("invalid 'self'"), std::string::npos);
    // The manager is given its Lua state again and re-initialized, so tests that follow find it
    // working.
    manager().setLuaState(L());
    manager().initlize();
    remove(path.c_str());
}

TEST_F(GameBindings, TheCodecReturnsItsReferenceResults)
{
    // ParseString gives back the writer itself along with the string it wrote.
    EXPECT_EQ(eval("(function() local w = MsgSnForLua(16) local a, b = w:ParseString('zz')"
                   " return tostring(rawequal(a, w)) .. b end)()"),
              "truezz");
    // ParseInt on a reader returns the reader and the value, and the parse length stays 0.
    EXPECT_EQ(eval("(function() local r = MsgUsnForLua() local a, v = r:ParseInt(42)"
                   " return tostring(rawequal(a, r)) .. v .. ' ' .. r:GetParseLen() end)()"),
              "true42 0");
    EXPECT_EQ(eval("select('#', MsgUsnForLua():ParseBool(true))"), "2");
    EXPECT_EQ(eval("select('#', MsgUsnForLua():ParseString('kept'))"), "2");
    // Parsing an empty reader into a vector leaves it empty.
    EXPECT_EQ(eval("(function() local v = vector_char_() MsgUsnForLua():ParseVectorChar(v) return v:size() end)()"), "0");
    // After the vector is written, ParseChar still returns the writer itself.
    EXPECT_EQ(eval("(function() local w = MsgSnForLua(16) local v = vector_BYTE_() v:push_back(1) v:push_back(2)"
                   " w:ParseVectorUChar(v) return w:ParseChar(-1) == w end)()"),
              "true");
}

TEST_F(GameBindings, PlatformEventsAndHelperReachScripts)
{
    // Two events are queued and read in order: the second read returns the same userdata as the
    // first, now holding event 103, whose null parameter reads as an empty string, and a third
    // read finds none.
    Game_CallBack::Call_back(7, "{\"result\":1}");
    Game_CallBack::Call_back(103, nullptr);
    EXPECT_EQ(eval("(function() local a = TalvokPlatform:GetCurrentEvent() local t1 = a.eventType .. a.paramCode"
                   " local b = TalvokPlatform:GetCurrentEvent() return t1 .. ' ' .. tostring(rawequal(a, b)) .. ' '"
                   " .. a.eventType .. '[' .. a.paramCode .. '] ' .. tostring(TalvokPlatform:GetCurrentEvent()) end)()"),
              "7{\"result\":1} true 103[] nil");
    Game_CallBack::Call_back(1, "x");
    // paramCode is writable from a script, and the number 12 reads back as 12.
    EXPECT_EQ(eval("(function() local e = TalvokPlatform:GetCurrentEvent() e.paramCode = 12 return e.paramCode end)()"),
              "12");
    EXPECT_EQ(errorOf("TalvokPlatform.GetCurrentEvent(nil)").find("error in function 'GetCurrentEvent'"), 0u);

    // The fake platform's configured replies: a text for getResPath and a number for
    // IsWifiConnect.
    FakePlatform::texts()["getResPath"] = "/docs";
    FakePlatform::numbers()["IsWifiConnect"] = 1;
    // b's first call, before any method was chosen, returns an empty result and echoes its
    // argument; after a chooses getResPath, b's call returns "/docs", so one helper's choice is
    // seen by another.
    EXPECT_EQ(eval("(function() local a, b = PlatformCallHelperForLua() , PlatformCallHelperForLua()"
                   " local r1, x = b:CallStaticObjectMethod('arg')"
                   " a:getStaticMethodInfo('C', 'getResPath', '()')"
                   " local r2 = b:CallStaticObjectMethod('arg')"
                   " return '[' .. r1 .. '|' .. x .. '|' .. r2 .. ']' end)()"),
              "[|arg|/docs]");
    // The gameCall with 11 returns its parameter and posts a platform event; the calls log shows
    // IsWifiConnect() was queried along the way.
    EXPECT_EQ(eval("(function() local h = PlatformCallHelperForLua() h:getStaticMethodInfo('C', 'gameCall', '')"
                   " return h:CallStaticVoidMethod(11, '{}') end)()"),
              "{}");
    EXPECT_EQ(takePlatformEvents(), std::vector<std::string>{"4:{\"isConnected\":1}\n"});
    EXPECT_EQ(eval("(function() local h = PlatformCallHelperForLua() h:getStaticMethodInfo('C', 'closeWebView', '')"
                   " return h:CallStaticVoidMethod('t') end)()"),
              "t");
    // With no method chosen, the int call returns 0 and echoes its argument.
    EXPECT_EQ(eval("(function() local n, s = PlatformCallHelperForLua():CallStaticIntMethod('q') return n .. s end)()"),
              "0q");
    EXPECT_EQ(eval("select('#', PlatformCallHelperForLua():GetMethodID('a', 'b', 'c'))"), "0");
    EXPECT_EQ(FakePlatform::calls(), (std::vector<std::string>{"getResPath()", "IsWifiConnect()", "closeWebView()"}));
}

TEST_F(GameBindings, DispatcherSlotsHoldOneHandlerEach)
{
    // Registering second on slot 0 replaces first there; first then goes on slot 2, which leaves
    // the reconnect slot empty.
    ASSERT_EQ(run("first = function() end second = function() end"
                  " GameManager:getNetDispatcher():RegisterScriptHandler(first, 0)"
                  " GameManager:getNetDispatcher():RegisterScriptHandler(second, 0)"
                  " GameManager:getNetDispatcher():RegisterScriptHandler(first, 2)"),
              "");
    NetDispatcher* dispatcher = manager().getNetDispatcher();
    const int handler = dispatcher->GetScriptHandler(DISPATCH_FUNC_INDEX);
    ASSERT_NE(handler, 0);
    // The reference stored in the dispatch slot resolves to second, which was the later of the two
    // registrations on slot 0.
    toluafix_get_function_by_refid(L(), handler);
    lua_getglobal(L(), "second");
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_settop(L(), 0);
    // The first handler's id (one before the second's) is no longer stored.
    toluafix_get_function_by_refid(L(), handler - 1);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_settop(L(), 0);
    EXPECT_EQ(dispatcher->GetScriptHandler(RECONNECT_FUNC_INDEX), 0);
    // Unregistering slot 0 empties it, and the dispatcher's MessageDispatch part stays reachable.
    EXPECT_EQ(run("GameManager:getNetDispatcher():UnregisterScriptHandler(0)"), "");
    EXPECT_EQ(dispatcher->GetScriptHandler(DISPATCH_FUNC_INDEX), 0);
    EXPECT_EQ(eval("tolua.type(GameManager:getNetDispatcher().__MessageDispatch__)"), "MessageDispatch");
}

}
