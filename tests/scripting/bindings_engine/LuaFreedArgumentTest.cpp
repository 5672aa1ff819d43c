// An argument whose object is gone (freed by the pool, deleted by the script) is refused as
// its type test refuses a wrong type, naming the live object it expected; it never reaches
// the engine as a null pointer. nil still passes where a function takes one.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"

using lantern_test::contains;
using lantern_test::LuaFrameTest;

TEST_F(LuaFrameTest, AnObjectThatIsGoneIsRefusedAsAnArgument)
{
    ASSERT_EQ(run("frames = CCArray:create()\n"
                  "image = CCImage:new() image:delete()\n"
                  "inherited = {} tolua.inherit(inherited, CCArray:create())"),
              "");
    frame();  // the pool lets both arrays go
    ASSERT_EQ(eval("tolua.isnull(frames)"), "true");
    const struct
    {
        const char* code;
        const char* expected;
    } cases[] = {
        {"CCAnimation:createWithSpriteFrames(frames)", "'live CCArray' expected"},
        {"CCAnimation:createWithSpriteFrames(frames, 0.1)", "'live CCArray' expected"},
        {"CCAnimation:create(frames, 0.1, 1)", "'live CCArray' expected"},
        {"CCAnimation:create():setFrames(frames)", "'live CCArray' expected"},
        {"CCAnimation:createWithSpriteFrames(inherited)", "'live CCArray' expected"},
        {"CCNode:create():setUserObject(frames)", "'live CCObject' expected"},
        {"CCTextureCache:sharedTextureCache():addUIImage(image, 'key')", "'live CCImage' expected"},
    };
    for (const auto& c : cases) {
        const std::string error = failure(c.code);
        EXPECT_TRUE(contains(error, c.expected)) << c.code << ": " << error;
    }
    EXPECT_EQ(run("CCNode:create():setUserObject(nil)"), "");
    EXPECT_EQ(run("CCAnimation:createWithSpriteFrames(CCArray:create(), 0.1)"), "");
}

// A call with several forms refuses an argument whose object is gone as gone, whichever form
// takes its type: the next form down would have refused it as the wrong type (a clipping node's
// stencil as "no object", a table view's container as one argument too many).
TEST_F(LuaFrameTest, AnObjectThatIsGoneIsRefusedAsGoneByACallOfSeveralForms)
{
    ASSERT_EQ(run("node = CCNode:create() frames = CCArray:create()"), "");
    frame();
    ASSERT_EQ(eval("tolua.isnull(node) and tolua.isnull(frames)"), "true");
    const struct
    {
        const char* code;
        const char* error;  // the whole message, after its position
    } cases[] = {
        {"CCClippingNode:create(node)",
         "error in function 'create'.\n     argument #2 is 'CCNode'; 'live CCNode' expected.\n"},
        {"CCTableView:create(CCSizeMake(10, 10), node)",
         "error in function 'create'.\n     argument #3 is 'CCNode'; 'live CCNode' expected.\n"},
        {"CCNode:create():addChild(node, 1)",
         "error in function 'addChild'.\n     argument #2 is 'CCNode'; 'live CCNode' expected.\n"},
        {"CCAnimation:createWithSpriteFrames(frames, 0.1)",
         "error in function 'createWithSpriteFrames'.\n     argument #2 is 'CCArray'; 'live CCArray' expected.\n"},
    };
    for (const auto& c : cases) {
        const std::string error = failure(c.code);
        const size_t position = error.find(": ");
        EXPECT_EQ(position == std::string::npos ? error : error.substr(position + 2), c.error) << c.code;
    }
    // the forms that take what is given still answer
    EXPECT_EQ(eval("CCClippingNode:create() ~= nil and CCClippingNode:create(CCNode:create()) ~= nil"), "true");
}
