// Value types in Lua: constructors, fields and views, collection of copies, the matrix
// array and the geometry methods.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "cocoa/CCGeometry.h"
#include "kazmath/mat4.h"
#include "tolua++.h"

using lantern::CCPoint;
using lantern_test::LuaBindingTest;
using lantern_test::contains;

// Call form and new_local give the script a point its collector frees, but new gives a bare
// pointer the script does not own. So dropping the global and collecting must leave the object
// alive, and the test deletes it itself.
TEST_F(LuaBindingTest, CallEntryAndNewLocalAreCollectedButNewIsNot)
{
    EXPECT_TRUE(collected("CCPoint(1, 2)"));
    EXPECT_TRUE(collected("CCPoint:new_local(1, 2)"));
    EXPECT_TRUE(collected("CCRect(0, 0, 1, 1)"));
    EXPECT_TRUE(collected("ccColor3B()"));

    ASSERT_EQ(run("owned = CCPoint:new(1.5, 2)"), "");
    EXPECT_FALSE(collected("owned"));
    EXPECT_EQ(number("owned.x"), 1.5);
    EXPECT_EQ(number("owned.y"), 2);
    // The userdata block holds a CCPoint pointer, not the point. The pointer is read now, while
    // the global still names it, so the object can be deleted once the script lets go.
    lua_getglobal(L(), "owned");
    CCPoint* point = *static_cast<CCPoint**>(lua_touserdata(L(), -1));
    lua_pop(L(), 1);
    // Two collector passes with the global cleared show that dropping the userdata frees nothing;
    // the delete below is then the only release of the object.
    ASSERT_EQ(run("owned = nil collectgarbage() collectgarbage()"), "");
    delete point;  // nobody else frees what new gave
}

// Results returned by value come back as copies the collector owns. This holds for ccp, an anchor
// point, a bounding box and the identity transform. Engine objects from create are not collected
// by Lua. A field read from a struct is a view into its owner, so it is not collected on its own.
TEST_F(LuaBindingTest, ValueResultsAreCollectedCopiesAndEngineObjectsAreNot)
{
    EXPECT_TRUE(collected("ccp(1, 2)"));
    EXPECT_TRUE(collected("CCNode:create():getAnchorPoint()"));
    EXPECT_TRUE(collected("CCNode:create():boundingBox()"));
    EXPECT_TRUE(collected("CCAffineTransformMakeIdentity()"));
    EXPECT_FALSE(collected("CCNode:create()"));
    EXPECT_FALSE(collected("CCArray:create()"));
    EXPECT_FALSE(collected("CCRect(1, 2, 3, 4).size"));  // a view into the rectangle
}

// Missing arguments fall back to the shortest constructor, and records start with every field at
// 0, down to nested quad fields. CCRect(1, 2, 3, 4) has origin x 1 and width 3, so getMaxX gives 1
// + 3 = 4.
TEST_F(LuaBindingTest, ConstructorFormsFallBackAndRecordsStartZeroed)
{
    EXPECT_EQ(eval("CCPoint:new_local().x"), "0");
    EXPECT_EQ(eval("CCSize(3, 4).height"), "4");
    EXPECT_EQ(eval("CCRect(1, 2, 3, 4):getMaxX()"), "4");
    EXPECT_EQ(eval("ccColor4F().a"), "0");
    EXPECT_EQ(eval("ccV3F_C4B_T2F_Quad().br.colors.a"), "0");
}

// Byte fields keep the low eight bits: 300 becomes 300 - 256 = 44, -1 becomes 255, and 3.9 is cut
// to 3. 0.5 survives the float field exactly. A string value is refused, and so is a field read on
// the class table rather than an instance.
TEST_F(LuaBindingTest, ByteFieldsKeepTheLowBitsAndFloatsAreNarrowed)
{
    ASSERT_EQ(run("c = ccColor3B() c.r = 300 c.g = -1 c.b = 3.9 f = ccColor4F() f.r = 0.5"), "");
    EXPECT_EQ(number("c.r"), 44);
    EXPECT_EQ(number("c.g"), 255);
    EXPECT_EQ(number("c.b"), 3);
    EXPECT_EQ(number("f.r"), 0.5);
    EXPECT_TRUE(contains(failure("c.r = 'x'"), "invalid type in variable assignment"));
    EXPECT_TRUE(contains(failure("ccColor3B.r = 1 local g = ccColor3B.r"), "invalid 'self' in accessing variable 'r'"));
}

// r.origin.x = 5 writes through a view into r. r.origin = p copies p's fields, so the later p.x =
// 100 does not reach r, and getMinX reads 7, not 5 or 100. Assigning nil or a CCSize to the point
// field is refused.
TEST_F(LuaBindingTest, StructFieldIsAViewAndAssignmentCopies)
{
    ASSERT_EQ(run("r = CCRect(0, 0, 10, 10)\n"
                  "r.origin.x = 5\n"
                  "p = ccp(7, 8)\n"
                  "r.size = CCSize(1, 2)\n"
                  "r.origin = p\n"
                  "p.x = 100"),
              "");
    EXPECT_EQ(number("r:getMinX()"), 7);
    EXPECT_EQ(number("r.origin.y"), 8);
    EXPECT_EQ(number("r.size.height"), 2);
    EXPECT_TRUE(contains(failure("r.origin = nil"), "invalid type in variable assignment"));
    EXPECT_TRUE(contains(failure("r.origin = CCSize(1, 1)"), "invalid type in variable assignment"));
}

// The rectangle is a temporary with no other reference. The view left in `view` must keep it alive
// through two full collections, so that x 3 and y 4 are still read from live memory.
TEST_F(LuaBindingTest, ViewKeepsItsOwnerAlive)
{
    ASSERT_EQ(run("view = CCRect(3, 4, 5, 6).origin collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(number("view.x"), 3);
    EXPECT_EQ(number("view.y"), 4);
    ASSERT_EQ(run("view = nil collectgarbage() collectgarbage()"), "");
}

TEST_F(LuaBindingTest, MatrixArrayIndexesFromZeroToFifteen)
{
    // The matrix lives in C++ and is pushed without ownership, so writes through m.mat land
    // directly in matrix.mat.
    kmMat4 matrix{};
    tolua_pushusertype(L(), &matrix, "kmMat4");
    lua_setglobal(L(), "m");
    // The run still succeeds when a string is stored at index 3; the element stays at its zeroed
    // 0, as checked below.
    ASSERT_EQ(run("m.mat[0] = 1.5 m.mat[15] = -2 m.mat[3] = 'x'"), "");
    EXPECT_EQ(matrix.mat[0], 1.5f);
    EXPECT_EQ(matrix.mat[15], -2.0f);
    EXPECT_EQ(matrix.mat[3], 0.0f);
    EXPECT_EQ(number("m.mat[15]"), -2);
    // Both reads and writes accept only indexes 0 through 15. A non-number key gets a different
    // message from an index out of range.
    EXPECT_TRUE(contains(failure("local v = m.mat[16]"), "array indexing out of range."));
    EXPECT_TRUE(contains(failure("local v = m.mat[-1]"), "array indexing out of range."));
    EXPECT_TRUE(contains(failure("m.mat[16] = 1"), "array indexing out of range."));
    EXPECT_TRUE(contains(failure("local v = m.mat['a']"), "invalid type in array indexing"));
    // The global is cleared before the stack matrix goes out of scope, so no script value refers
    // to it afterwards.
    ASSERT_EQ(run("m = nil collectgarbage()"), "");
}

TEST_F(LuaBindingTest, MatrixFunctionsRefuseNil)
{
    // A nil where a matrix pointer is expected raises the function's error rather than reaching
    // the engine.
    EXPECT_TRUE(contains(failure("kmGLLoadMatrix(nil)"), "error in function 'kmGLLoadMatrix'."));
    EXPECT_TRUE(contains(failure("kmGLGetMatrix(5888, nil)"), "error in function 'kmGLGetMatrix'."));
}

TEST_F(LuaBindingTest, GeometryMethodsAndTheirConstTests)
{
    // Edges count. Point (10, 10) is the far corner of a 10 by 10 rectangle and is inside it, and
    // rectangles that touch only at (10, 10) intersect. equals has a tolerance: a 1e-8 difference
    // is equal and a 0.001 difference is not.
    EXPECT_EQ(eval("CCRect(0, 0, 10, 10):containsPoint(ccp(10, 10))"), "true");
    EXPECT_EQ(eval("CCRect(0, 0, 10, 10):intersectsRect(CCRect(10, 10, 5, 5))"), "true");
    EXPECT_EQ(eval("ccp(1, 2):equals(ccp(1 + 1e-8, 2))"), "true");
    EXPECT_EQ(eval("ccp(1, 2):equals(ccp(1.001, 2))"), "false");
    EXPECT_EQ(eval("CCSize(1, 2):equals(CCSize(1, 2))"), "true");
}

TEST_F(LuaBindingTest, GlobalPointFunctionsPushResultsAndInOutNumbers)
{
    // A zero vector normalizes to x 1. clampf is given its bounds as 10, 0 and still keeps 5, and
    // clamps -1 to 0.
    EXPECT_EQ(eval("ccpNormalize(ccp(0, 0)).x"), "1");
    EXPECT_EQ(eval("clampf(5, 10, 0)"), "5");
    EXPECT_EQ(eval("clampf(-1, 10, 0)"), "0");
    // Segment (0,0)-(2,0) and segment (1,-1)-(1,1) cross at (1, 0), which is half way along each,
    // so s and t are both 0.5.
    ASSERT_EQ(run("hit, s, t = ccpLineIntersect(ccp(0, 0), ccp(2, 0), ccp(1, -1), ccp(1, 1), 0, 0)"), "");
    EXPECT_EQ(eval("hit"), "true");
    EXPECT_EQ(number("s"), 0.5);
    EXPECT_EQ(number("t"), 0.5);
    // The first segment has zero length, so there is no hit, and the in-out numbers 3 and 4 come
    // back unchanged.
    ASSERT_EQ(run("hit, s, t = ccpLineIntersect(ccp(0, 0), ccp(0, 0), ccp(1, -1), ccp(1, 1), 3, 4)"), "");
    EXPECT_EQ(eval("hit"), "false");
    EXPECT_EQ(number("s"), 3);
    EXPECT_EQ(number("t"), 4);
    // Each byte is divided by 255, so 51 becomes 0.2; alpha is 1.
    EXPECT_NEAR(number("ccc4FFromccc3B(ccc3(255, 0, 51)).b"), 0.2, 1e-6);
    EXPECT_EQ(number("ccc4FFromccc3B(ccc3(255, 0, 51)).a"), 1);
}

// A value Lua owns lives in its userdata: every use a script makes of it holds.
TEST_F(LuaBindingTest, ValuesInTheirUserdataServeEveryUse)
{
    ASSERT_EQ(run("p = ccp(1, 2)\n"
                  "same = tolua.cast(p, 'CCPoint')\n"
                  "const = tolua.cast(p, 'const CCPoint')\n"
                  "node = CCNode:create() node:setPosition(p)\n"
                  "r = CCRectMake(1, 2, 3, 4) origin = r.origin r = nil\n"
                  "copy = ccpNeg(ccpNeg(p)) copy.x = 9\n"
                  "c = ccc3(1, 2, 3) c.g = 20\n"
                  "collectgarbage() collectgarbage()"),
              "");
    // After two collections, every reference made above still reads correctly. Both casts return
    // the very same userdata. A cast to an unrelated type gives nil. getPosition returns two
    // numbers, so select(2, ...) picks y = 2. The origin of the dropped rectangle still sums to 1
    // + 2 = 3. The double-negated copy is separate, so its x of 9 leaves p.x at 1.
    const lantern_test::LuaCase cases[] = {
        {"tolua.type(p)", "CCPoint"},
        {"tolua.type(CCRectMake(1, 2, 3, 4))", "CCRect"},
        {"tolua.type(ccc4f(1, 1, 1, 1))", "ccColor4F"},
        {"tolua.type(vertex3(1, 2, 3))", "ccVertex3F"},
        {"rawequal(same, p)", "true"},
        {"rawequal(const, p)", "true"},
        {"tolua.cast(p, 'CCSize')", "nil"},
        {"tolua.getpeer(p)", "nil"},
        {"p.missing", "nil"},
        {"p.x + p.y", "3"},
        {"p:equals(ccp(1, 2))", "true"},
        {"ccpAdd(p, same).y", "4"},
        {"select(2, node:getPosition())", "2"},
        {"origin.x + origin.y", "3"},
        {"p.x", "1"},
        {"copy.x", "9"},
        {"c.g", "20"},
        {"tolua.isnull(p)", "false"},
    };
    expectResults(cases);
    // Once a peer table is set, a missing field lookup on p falls through to it.
    ASSERT_EQ(run("tolua.setpeer(p, {mark = 'peer'})"), "");
    EXPECT_EQ(eval("p.mark"), "peer");
    EXPECT_EQ(eval("tolua.takeownership(p)"), "false");  // not the script's own to give
}

// A value in its userdata is freed with it alone: a script calling its class's collector
// frees nothing, and its class table has no __gc to call.
TEST_F(LuaBindingTest, ValuesInTheirUserdataAreNeverFreedAlone)
{
    // Calling the class's collector directly leaves p readable, so kept gets 1. CCPoint.__gc is
    // absent, so pcall reports false and q is untouched. On r, releaseownership and takeownership
    // both report true, yet after collection r still reads max X 1 + 3 = 4.
    ASSERT_EQ(run("p = ccp(1, 2) CCPoint['.collector'](p) kept = p.x\n"
                  "q = ccp(3, 4) called = pcall(CCPoint.__gc, q)\n"
                  "r = CCRect(1, 2, 3, 4) released = tolua.releaseownership(r) taken = tolua.takeownership(r)\n"
                  "collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(number("kept"), 1);
    EXPECT_EQ(number("p.y"), 2);
    EXPECT_EQ(eval("called"), "false");
    EXPECT_EQ(number("q.y"), 4);
    EXPECT_EQ(eval("released"), "true");
    EXPECT_EQ(eval("taken"), "true");
    EXPECT_EQ(number("r:getMaxX()"), 4);
}
