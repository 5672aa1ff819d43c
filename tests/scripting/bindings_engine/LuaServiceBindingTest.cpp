// The application services from Lua: notification observers, file lookups, user defaults,
// the director's renamed end, the application and images; and the array and string forms
// that refuse what would run past their data.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "platform/linux/CCApplication.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaCase;
using lantern_test::LuaFileTest;
using lantern_test::contains;

namespace {

// The empty overrides let the test build a CCApplication on the stack, which the Lua calls then
// reach as the shared application.
class IdleApplication : public lantern::CCApplication
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class LuaNotificationTest : public LuaBindingTest
{
protected:
    // Each test gets the shared centre, an empty calls log, an observer factory whose handlers log
    // tag:name, and two retained nodes a and b to observe with.
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        ASSERT_EQ(run("centre = CCNotificationCenter:sharedNotificationCenter()\n"
                      "calls = {}\n"
                      "function observer(tag) return function(name) calls[#calls + 1] = tag .. ':' .. name end end\n"
                      "a, b = CCNode:create(), CCNode:create()\n"
                      "a:retain() b:retain()"),
                  "");
    }
    void TearDown() override
    {
        // Removes any observers left on a and b before the nodes are released; the run's result is
        // not checked.
        run("centre:removeAllObservers(a) centre:removeAllObservers(b) a:release() b:release()");
        LuaBindingTest::TearDown();
    }
    // Returns the log as tag:name entries joined by spaces, or an empty string when no handler
    // ran.
    std::string calls() { return eval("table.concat(calls, ' ')"); }
};

}

TEST_F(LuaNotificationTest, ObserversRunTheirOwnHandlersWithTheNameOnly)
{
    struct Case
    {
        const char* name;
        const char* script;
        const char* calls;
    };
    // A second registration for the same target and name is dropped, so g never runs. A posted
    // object is not passed on, only the name. A centre made with new_local keeps its own
    // observers, so posting on the shared centre reaches none of them.
    const Case cases[] = {
        {"one observer", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                         "centre:postNotification('go')", "f:go"},
        {"an object posted", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                             "centre:postNotification('go', CCNode:create())", "f:go"},
        {"same target and name kept once", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                                           "centre:registerScriptObserver(a, observer('g'), 'go')\n"
                                           "centre:postNotification('go')", "f:go"},
        // Each observer runs its own function, not the first one's twice.
        {"two targets", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                        "centre:registerScriptObserver(b, observer('g'), 'go')\n"
                        "centre:postNotification('go')", "f:go g:go"},
        {"another name", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                         "centre:postNotification('stop')", ""},
        {"unregistered", "centre:registerScriptObserver(a, observer('f'), 'go')\n"
                         "centre:unregisterScriptObserver(a, 'go')\n"
                         "centre:postNotification('go')", ""},
        {"a centre of its own", "local own = CCNotificationCenter:new_local()\n"
                                "own:registerScriptObserver(a, observer('f'), 'go')\n"
                                "centre:postNotification('go')\n"
                                "own:removeAllObservers(a)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // calls is reset before each case and the observers are removed after it, because the Lua
        // state carries over between iterations.
        ASSERT_EQ(run(std::string("calls = {}\n") + c.script), "");
        EXPECT_EQ(calls(), c.calls);
        run("centre:removeAllObservers(a) centre:removeAllObservers(b)");
    }
}

TEST_F(LuaNotificationTest, HandlerLookupAndRefusedArguments)
{
    // A nil target is accepted, and its handler id can be found by name.
    ASSERT_EQ(run("centre:registerScriptObserver(nil, observer('f'), 'nil target')"), "");
    EXPECT_GT(number("centre:getObserverHandlerByName('nil target')"), 0);
    // An unknown or empty name gives -1, while getScriptHandler reads 0 on both the shared centre
    // and a new one.
    EXPECT_EQ(number("centre:getObserverHandlerByName('')"), -1);
    EXPECT_EQ(number("centre:getObserverHandlerByName('nobody')"), -1);
    EXPECT_EQ(number("centre:getScriptHandler()"), 0);
    EXPECT_EQ(number("CCNotificationCenter:new_local():getScriptHandler()"), 0);
    EXPECT_EQ(eval("tolua.type(centre)"), "CCNotificationCenter");
    // A handler that is not a function is refused, and so is a nil name; postNotification with no
    // name or a nil name is refused as well.
    const char* refused[] = {
        "centre:registerScriptObserver(a, nil, 'go')",
        "centre:registerScriptObserver(a, 5, 'go')",
        "centre:registerScriptObserver(a, observer('f'), nil)",
    };
    for (const char* code : refused)
        expectRefused(code, "registerScriptObserver");
    expectRefused("centre:postNotification()", "postNotification");
    expectRefused("centre:postNotification(nil)", "postNotification");
    run("centre:removeAllObservers(nil)");
}

TEST_F(LuaFileTest, IsFileExistReturnsTheAnswerAndThePath)
{
    // The returned path is tried as an argument alongside the relative name.
    const std::string path = writeBundleFile("data/there.txt", "x");
    struct Case
    {
        std::string argument;
        const char* answer;
        std::string pathBack;
    };
    // Every case here returns two values: the answer, and the argument as it was given, whether
    // relative or full. nil gives false and an empty string.
    const Case cases[] = {
        {"'" + path + "'", "true", path},
        {"'data/there.txt'", "true", "data/there.txt"},
        {"'data/absent.txt'", "false", "data/absent.txt"},
        {"nil", "false", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ASSERT_EQ(run("n = select('#', CCFileUtils:sharedFileUtils():isFileExist(" + c.argument + "))\n"
                      "found, back = CCFileUtils:sharedFileUtils():isFileExist(" + c.argument + ")"),
                  "");
        EXPECT_EQ(number("n"), 2);
        EXPECT_EQ(eval("found"), c.answer);
        EXPECT_EQ(eval("back"), c.pathBack);
    }
    // fullPathForFilename resolves the relative name to a path containing the file name, and nil
    // is refused.
    EXPECT_TRUE(contains(eval("CCFileUtils:sharedFileUtils():fullPathForFilename('data/there.txt')"), "there.txt"));
    expectRefused("CCFileUtils:sharedFileUtils():fullPathForFilename(nil)", "fullPathForFilename");
}

TEST_F(LuaFileTest, UserDefaultsReadTypedEmptinessForUnwrittenKeys)
{
    // A nil string is stored as empty, and 7.9 stored as an integer is cut to 7.
    ASSERT_EQ(run("ud = CCUserDefault:sharedUserDefault()\n"
                  "ud:setStringForKey('bindings.s', nil)\n"
                  "ud:setIntegerForKey('bindings.i', 7.9)"),
              "");
    // Keys that were never written read as false, 0 or an empty string, according to the getter's
    // type.
    const std::pair<const char*, const char*> cases[] = {
        {"ud:getBoolForKey('bindings.never')", "false"},
        {"ud:getIntegerForKey('bindings.never')", "0"},
        {"ud:getFloatForKey('bindings.never')", "0"},
        {"ud:getDoubleForKey('bindings.never')", "0"},
        {"ud:getStringForKey('bindings.never')", ""},
        {"ud:getStringForKey('bindings.s')", ""},
        {"ud:getIntegerForKey('bindings.i')", "7"},
        {"tolua.type(ud)", "CCUserDefault"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.first), c.second) << c.first;
    // getBoolForKey with a default argument is refused, and so is a nil key.
    expectRefused("ud:getBoolForKey('k', true)", "getBoolForKey");
    expectRefused("ud:getIntegerForKey(nil)", "getIntegerForKey");
}

// A purge deletes a shared instance that a script may still hold; neither is an engine
// object with ids, so the purge itself makes the held one read as a null self. The next
// shared instance is a new one.
TEST_F(LuaFileTest, PurgedSharedInstancesReadAsNullSelves)
{
    // Each shared instance is first stored in a global and then purged.
    ASSERT_EQ(run("fu = CCFileUtils:sharedFileUtils() CCFileUtils:purgeFileUtils()\n"
                  "ud = CCUserDefault:sharedUserDefault() CCUserDefault:purgeSharedUserDefault()"),
              "");
    // Every listed method on the held file utilities fails with a null-self error.
    for (const char* call : {"purgeCachedEntries()", "isFileExist('res/version')", "getWritablePath()",
                             "fullPathForFilename('a')", "addSearchPath('a')", "setPopupNotify(true)", "isPopupNotify()"})
        EXPECT_TRUE(contains(failure(std::string("fu:") + call), "invalid 'self' in function '")) << call;
    EXPECT_TRUE(contains(failure("ud:flush()"), "invalid 'self' in function 'flush'"));
    // The held handles read as null, and the next shared call hands out a different instance that
    // is not null.
    const LuaCase cases[] = {
        {"tolua.isnull(fu)", "true"},
        {"tolua.isnull(ud)", "true"},
        {"rawequal(CCFileUtils:sharedFileUtils(), fu)", "false"},
        {"tolua.isnull(CCFileUtils:sharedFileUtils())", "false"},
        {"tolua.isnull(CCUserDefault:sharedUserDefault())", "false"},
    };
    expectResults(cases);
}

TEST_F(LuaBindingTest, DirectorEndToLuaNamesEndForANullSelf)
{
    // The error for a nil self names the function 'end', not endToLua, and an extra argument is
    // refused.
    EXPECT_TRUE(contains(failure("CCDirector.endToLua(nil)"), "invalid 'self' in function 'end'"));
    expectRefused("CCDirector:sharedDirector():endToLua(1)", "endToLua");
    // No scene is running in this fixture, and runWithScene refuses nil.
    EXPECT_EQ(eval("CCDirector:sharedDirector():getRunningScene()"), "nil");
    EXPECT_EQ(eval("tolua.type(CCDirector:sharedDirector():getTouchDispatcher())"), "CCTouchDispatcher");
    expectRefused("CCDirector:sharedDirector():runWithScene(nil)", "runWithScene");
    // The dispatch flag reads back as false, and it is then restored to true for the code that
    // follows.
    ASSERT_EQ(run("d = CCDirector:sharedDirector():getTouchDispatcher()\n"
                  "d:setDispatchEvents(false)\n"
                  "off = d:isDispatchEvents()\n"
                  "d:setDispatchEvents(true)"),
              "");
    EXPECT_EQ(eval("off"), "false");
}

TEST_F(LuaBindingTest, ApplicationSurvivesItsLuaDelete)
{
    // This object must live for the whole test, because the Lua calls reach it as the shared
    // application.
    IdleApplication application;
    ASSERT_EQ(run("app = CCApplication:sharedApplication()\n"
                  "target = app:getTargetPlatform()\n"
                  "app:delete()"),
              "");
    EXPECT_EQ(number("target"), 4);  // phone
    // After app:delete() the shared pointer is still the local object, but the script's handle now
    // reads as a null self.
    EXPECT_EQ(lantern::CCApplication::sharedApplication(), &application);
    EXPECT_TRUE(contains(failure("app:getTargetPlatform()"), "invalid 'self' in function 'getTargetPlatform'"));
    EXPECT_EQ(eval("tolua.type(CCApplication:sharedApplication())"), "CCApplication");
}

TEST_F(LuaFileTest, ImageDataStopsAtTheFirstZeroByteAndNeverPastThePixels)
{
    // white.png is 2 by 2 with no colour given; red.png is 2 by 1 with 255, 0, 0, 255 per pixel.
    writePng("white.png", 2, 2);
    writePng("red.png", 2, 1, 255, 0, 0, 255);
    // empty is never initialised, and red is made with the call form instead of new_local.
    ASSERT_EQ(run("empty = CCImage:new_local()\n"
                  "white = CCImage:new_local()\n"
                  "okWhite = white:initWithImageFile(CCFileUtils:sharedFileUtils():fullPathForFilename('white.png'))\n"
                  "red = CCImage()\n"
                  "okRed = red:initWithImageFile(CCFileUtils:sharedFileUtils():fullPathForFilename('red.png'))"),
              "");
    // An image with no pixels gives nil.
    EXPECT_EQ(eval("empty:getData()"), "nil");
    EXPECT_EQ(eval("okWhite"), "true");
    EXPECT_EQ(number("#white:getData()"), 16);  // no zero byte: the whole buffer and no further
    EXPECT_EQ(eval("okRed"), "true");
    // Red's first byte is 255 and its second is 0, so the string stops after one byte.
    EXPECT_EQ(number("#red:getData()"), 1);
    EXPECT_EQ(number("CCImage.kFmtPng"), 1);
    EXPECT_EQ(number("CCImage.kAlignCenter"), 51);
    // nil data and a zero length are refused, even for an image that is already loaded.
    expectRefused("white:initWithImageData(nil, 4)", "initWithImageData");
    expectRefused("white:initWithImageData(white, 0)", "initWithImageData");
}

// The data is read during the call only: a Lua string, no further than its length. A light
// userdata (a layer's tiles, a box handed to its handler, anything a script set as user
// data) cannot be measured against the length: refused with engine objects and the rest.
TEST_F(LuaFileTest, ImageDataComesFromAStringOnly)
{
    // The PNG bytes are read back from disk and exposed twice: as a Lua string of the same length,
    // and as a light userdata pointing at the same buffer.
    const std::string path = writePng("blue.png", 3, 2, 0, 0, 255, 255);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    lua_pushlstring(L(), bytes.data(), bytes.size());
    lua_setglobal(L(), "bytes");
    // bytes lives until the test ends, so raw points at memory that is still held while the script
    // runs.
    lua_pushlightuserdata(L(), const_cast<char*>(bytes.data()));
    lua_setglobal(L(), "raw");
    // img decodes the string into an image 3 pixels wide. held is the other image, handed back
    // through a node's user data.
    ASSERT_EQ(run("img = CCImage:new_local()\n"
                  "fromString = img:initWithImageData(bytes, #bytes)\n"
                  "stringWidth = img:getWidth()\n"
                  "other = CCImage:new_local()\n"
                  "local holder = CCNode:create() holder:setUserData(other) held = holder:getUserData()"),
              "");
    EXPECT_EQ(eval("fromString"), "true");
    EXPECT_EQ(number("stringWidth"), 3);
    // Each of these is refused: the light userdata, the user data, an engine image, a node, a
    // table, a number, nil, a length one past the string, and a zero length.
    const char* const refused[] = {
        "img:initWithImageData(raw, #bytes, CCImage.kFmtPng)",
        "img:initWithImageData(held, 16, CCImage.kFmtRawData, 2, 2, 8)",
        "img:initWithImageData(bytes, #bytes + 1)",
        "img:initWithImageData(other, 16)",
        "img:initWithImageData(CCNode:create(), 16)",
        "img:initWithImageData({}, 16)",
        "img:initWithImageData(7, 1)",
        "img:initWithImageData(nil, 4)",
        "img:initWithImageData(bytes, 0)",
    };
    for (const char* code : refused)
        expectRefused(code, "initWithImageData");
    // After the refusals the image still has the 3-pixel width it got from the string.
    EXPECT_EQ(number("img:getWidth()"), 3);  // a refused call leaves the image as it was
}

TEST_F(LuaBindingTest, ArrayAndStringRefuseIndicesAndLengthsPastTheirData)
{
    // Two strings, at indices 0 and 1.
    ASSERT_EQ(run("a = CCArray:create()\n"
                  "a:addObject(CCString:create('x'))\n"
                  "a:addObject(CCString:create('y'))"),
              "");
    // Indices at or past the count are refused, except for insertion, which also accepts the count
    // itself. nil objects are refused, and createWithData refuses nil data or a length past the
    // string.
    const std::pair<const char*, const char*> refused[] = {
        {"a:objectAtIndex(2)", "objectAtIndex"},
        {"a:insertObject(CCString:create('z'), 3)", "insertObject"},
        {"a:insertObject(nil, 0)", "insertObject"},
        {"a:addObject(nil)", "addObject"},
        {"a:removeObjectAtIndex(2)", "removeObjectAtIndex"},
        {"a:fastRemoveObjectAtIndex(5)", "fastRemoveObjectAtIndex"},
        {"a:exchangeObjectAtIndex(0, 2)", "exchangeObjectAtIndex"},
        {"a:replaceObjectAtIndex(2, CCString:create('z'))", "replaceObjectAtIndex"},
        {"CCString:createWithData('abc', 4)", "createWithData"},
        {"CCString:createWithData(nil, 1)", "createWithData"},
        // a negative index is none, where the unsigned conversion would read the first
        {"a:objectAtIndex(-1)", "objectAtIndex"},
        {"a:removeObjectAtIndex(-1)", "removeObjectAtIndex"},
        {"a:exchangeObjectAtIndex(-1, 0)", "exchangeObjectAtIndex"},
        {"a:replaceObjectAtIndex(-1, CCString:create('z'))", "replaceObjectAtIndex"},
        {"a:insertObject(CCString:create('z'), -1)", "insertObject"},
        {"a:fastRemoveObjectAtIndex(-2)", "fastRemoveObjectAtIndex"},
    };
    for (const auto& c : refused)
        expectRefused(c.first, c.second);
    // The refusals left both entries in place.
    EXPECT_EQ(number("a:count()"), 2);
    EXPECT_EQ(eval("tolua.cast(a:objectAtIndex(1), 'CCString'):getCString()"), "y");
    // Inserting at index 2, which equals the count, appends.
    ASSERT_EQ(run("a:insertObject(CCString:create('z'), 2)"), "");
    EXPECT_EQ(eval("tolua.cast(a:lastObject(), 'CCString'):getCString()"), "z");
    // createWithData takes just the given length of the string.
    EXPECT_EQ(eval("CCString:createWithData('abc', 2):getCString()"), "ab");
    // An object that is not in the array gives 4294967295, the all-ones 32-bit unsigned value.
    EXPECT_EQ(number("a:indexOfObject(CCString:create('q'))"), 4294967295.0);
}
