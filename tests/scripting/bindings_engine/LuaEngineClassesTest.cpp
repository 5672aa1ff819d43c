// tolua.cast as scripts get it: an engine object only as a class it really is, never
// under a type name nobody registered; other values as the runtime casts them.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "LuaEngineClasses.h"
#include "cocoa/CCObject.h"
#include "sprite_nodes/CCSprite.h"

using lantern_test::LuaCase;
using lantern_test::LuaFileTest;

TEST_F(LuaFileTest, CastGivesNilForAClassTheObjectIsNot)
{
    ASSERT_EQ(run("node = CCNode:create()\n"
                  "sprite = CCSprite:create()\n"
                  "colour = CCLayerColor:create(ccc4(1, 2, 3, 4))\n"
                  "item = CCArray:createWithObject(CCString:create('x')):objectAtIndex(0)\n"
                  "inherited = {} tolua.inherit(inherited, CCNode:create())"),
              "");
    const LuaCase cases[] = {
        {"tolua.cast(node, 'CCSprite')", "nil"},
        {"tolua.cast(node, 'CCLayer')", "nil"},
        {"tolua.cast(CCLayerRGBA:create(), 'CCLayerColor')", "nil"},
        {"tolua.cast(CCString:create('x'), 'CCArray')", "nil"},
        {"tolua.cast(inherited, 'CCSprite')", "nil"},
        {"tolua.cast(node, 'NoSuchClass')", "nil"},
        {"tolua.cast(ccc3(1, 2, 3), 'CCNode')", "nil"},
        {"tolua.cast(node, 'ccColor3B')", "nil"},
        {"tolua.cast(node, 'CCRGBAProtocol')", "nil"},
        {"tolua.cast(CCNodeRGBA:new_local().__CCRGBAProtocol__, 'CCNodeRGBA')", "nil"},
        // what an object is, it may be cast to, and it keeps the class it has
        {"tolua.type(tolua.cast(item, 'CCString'))", "CCString"},
        {"tolua.cast(item, 'CCString'):getCString()", "x"},
        {"tolua.type(tolua.cast(sprite, 'CCNode'))", "CCSprite"},
        {"tolua.type(tolua.cast(colour, 'CCLayerRGBA'))", "CCLayerColor"},
        {"tolua.type(tolua.cast(colour, 'const CCNode'))", "CCLayerColor"},
        {"tolua.type(tolua.cast(inherited, 'CCNode'))", "CCNode"},
        {"tolua.type(tolua.cast(ccc3(1, 2, 3), 'const ccColor3B'))", "ccColor3B"},
        {"tolua.cast(nil, 'CCNode')", "nil"},
        {"tolua.cast(node)", "nil"},
    };
    expectResults(cases);
}

// The bindings read the pointer in a userdata as any of the class's Lua bases, up to
// CCObject: it must be the object's CCObject address also where a class has more than
// one base.
TEST_F(LuaFileTest, UserdataOfEveryClassWithSeveralBasesHoldsItsObjectAddress)
{
    writePng("one.png", 1, 1);
    const char* const makers[] = {
        "CCNodeRGBA:new_local()",
        "CCLayer:create()",
        "CCLayerRGBA:create()",
        "CCLayerColor:create(ccc4(1, 2, 3, 4))",
        "CCLayerGradient:create()",
        "CCLayerMultiplex:create()",
        "CCScene:create()",
        "CCSprite:create()",
        "CCSpriteBatchNode:create('one.png')",
        "CCDirector:sharedDirector():getTouchDispatcher()",
    };
    for (const char* maker : makers) {
        ASSERT_EQ(run(std::string("o = ") + maker), "") << maker;
        lua_getglobal(L(), "o");
        ASSERT_EQ(lua_type(L(), -1), LUA_TUSERDATA) << maker;
        void* stored = *static_cast<void**>(lua_touserdata(L(), -1));
        lua_pop(L(), 1);
        const std::string type = eval("tolua.type(o)");
        const lantern::lua_binding::LuaEngineClass* engineClass =
            lantern::lua_binding::luaEngineClassNamed(L(), type.c_str());
        ASSERT_NE(engineClass, nullptr) << type;
        EXPECT_EQ(static_cast<void*>(engineClass->objectOf(stored)), stored) << type;
        EXPECT_EQ(engineClass->storedFor(engineClass->objectOf(stored)), stored) << type;
    }
    run("o = nil");
}

// A module opened after the engine's (the layout proxy's) adds its classes to the same
// table: the engine's stay known and the cast is wrapped once.
TEST_F(LuaFileTest, ClassesOfALaterModuleJoinTheEngineClasses)
{
    using lantern::lua_binding::LuaEngineClass;
    static const LuaEngineClass kLater[] = {
        {"LaterSprite", lantern::lua_binding::luaObjectOf<lantern::CCSprite>,
         lantern::lua_binding::luaStoredFor<lantern::CCSprite>},
    };
    ASSERT_EQ(run("castBefore = tolua.cast"), "");
    tolua_usertype(L(), "LaterSprite");
    lantern::lua_binding::luaRegisterEngineClasses(L(), kLater, 1);

    EXPECT_NE(lantern::lua_binding::luaEngineClassNamed(L(), "LaterSprite"), nullptr);
    EXPECT_NE(lantern::lua_binding::luaEngineClassNamed(L(), "CCSprite"), nullptr);
    const LuaCase cases[] = {
        {"tolua.cast == castBefore", "true"},
        {"tolua.cast(CCSprite:create(), 'LaterSprite') ~= nil", "true"},
        {"tolua.cast(CCNode:create(), 'LaterSprite')", "nil"},
        {"tolua.cast(CCNode:create(), 'CCSprite')", "nil"},
    };
    expectResults(cases);
    run("castBefore = nil");
}
