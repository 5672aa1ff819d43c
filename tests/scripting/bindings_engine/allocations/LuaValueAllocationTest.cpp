// Values a script makes live in their Lua userdata: making and collecting them allocates
// nothing of ours. Counted on the main thread through operator new.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "lua.hpp"
#include "support/allocations/CountingNew.h"

using lantern_test::LuaBindingTest;

namespace {

const int kValues = 100000;

// Each makes one value: the value functions, a constructor's call entry and new_local, and
// getters returning values.
const char* const kMakers[] = {
    "ccp(i, 2)",
    "ccc3(1, 2, 3)",
    "ccc4(1, 2, 3, 4)",
    "ccc4f(0.1, 0.2, 0.3, 0.4)",
    "CCSizeMake(i, 2)",
    "CCRectMake(i, 2, 3, 4)",
    "vertex3(i, 2, 3)",
    "CCPoint(i, 2)",
    "CCSize:new_local(i, 2)",
    "node:getContentSize()",
    "node:getAnchorPoint()",
    "node:boundingBox()",
    "ccpAdd(point, point)",
};

}

TEST_F(LuaBindingTest, MakingAndCollectingValuesAllocatesNothing)
{
    ASSERT_EQ(run("node = CCNode:create() node:retain() point = ccp(1, 2)"), "");
    for (const char* maker : kMakers)
    {
        const std::string loop = std::string("local n = ...\n"
                                             "for i = 1, n do local v = ") +
                                 maker + " end\ncollectgarbage()\n";
        ASSERT_EQ(luaL_loadstring(L(), loop.c_str()), 0) << maker;
        // the first run warms the runtime up (its tables, the collector's lists)
        lua_pushvalue(L(), -1);
        lua_pushinteger(L(), 100);
        ASSERT_EQ(lua_pcall(L(), 1, 0, 0), 0) << maker;
        const unsigned long long newCalls = lantern_test::threadNewCalls();
        lua_pushinteger(L(), kValues);
        ASSERT_EQ(lua_pcall(L(), 1, 0, 0), 0) << maker;
        EXPECT_EQ(lantern_test::threadNewCalls() - newCalls, 0u) << maker;
    }
    ASSERT_EQ(run("node:release() node = nil"), "");
}
