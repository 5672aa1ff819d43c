/*
 * Drives the custom node bindings from Lua and checks each result as text: eval's answer is
 * compared to an expected value, and each run call is expected to return an empty string. raises
 * accepts a result only when it starts with "error: " and contains the given message, and
 * otherwise reports the actual result text. The cases cover create overloads and refused
 * arguments, the pickers' index and touch point accessors, and the slider delegate's __CCNode__
 * field.
 */
#include <string>

#include <gtest/gtest.h>

#include "GameTestFixture.h"

using namespace lantern_test;

namespace {

typedef GameTest CustomNodeBindings;

::testing::AssertionResult raises(const std::string& result, const std::string& message)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    if (result.rfind("error: ", 0) == 0 && result.find(message) != std::string::npos)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << result;
}

TEST_F(CustomNodeBindings, CreateFormsAndTheirRefusals)
{
    EXPECT_EQ(eval("tolua.type(CCMultiColorLabelTTF:create())"), "CCMultiColorLabelTTF");
    EXPECT_EQ(eval("CCMultiColorLabelTTF:create('a#cFF0000b', 'Helvetica', 20):getString()"), "");
    // Two arguments match no create form, so the binding raises instead of returning nil.
    EXPECT_TRUE(raises(eval("CCMultiColorLabelTTF:create('a', 'Helvetica')"), "error in function 'create'."));
    EXPECT_EQ(eval("tolua.type(CCFanSprite:create())"), "CCFanSprite");
    // A missing image gives nil, unlike a bad argument, which raises.
    EXPECT_EQ(eval("CCFanSprite:create('absent.png')"), "nil");
    EXPECT_TRUE(raises(eval("CCFanSprite:create():AddFanPoint(nil)"), "error in function 'AddFanPoint'."));
    EXPECT_EQ(run("local f = CCFanSprite:create() f:AddFanPoint(CCPoint(0, 0)) f:AddFanPoint(CCPoint(1, 0))"
                  " f:AddFanPoint(CCPoint(1, 1)) f:ClearFanList()"),
              "");
    EXPECT_EQ(eval("tolua.type(CCColorBlink:create(1, 3, ccc3(255, 0, 0)))"), "CCColorBlink");
    EXPECT_TRUE(raises(eval("CCColorBlink:create(1, 3, nil)"), "error in function 'create'."));
    EXPECT_EQ(eval("tolua.type(UserGuideLayer:create(300, 100, 100))"), "UserGuideLayer");
    EXPECT_EQ(run("local g = UserGuideLayer:create(128, 100, 100) g:addChipRect(CCRect(1, 2, 3, 4)) g:clearChip()"), "");
    EXPECT_EQ(eval("tolua.type(BackgroudLayer:create('absent.png', 640, 960))"), "BackgroudLayer");
}

TEST_F(CustomNodeBindings, PickersAnswerScripts)
{
    EXPECT_EQ(run("gallery = GalleryLayer:create() gallery:setContentSize(CCSize(600, 200))"
                  " for i = 1, 5 do gallery:addChild(CCNode:create()) end gallery:scrollToIdx(3)"),
              "");
    EXPECT_EQ(eval("gallery:getShowIdx()"), "3");
    EXPECT_EQ(eval("tolua.type(gallery:getScrollView())"), "CCScrollView");
    EXPECT_EQ(run("local p = gallery:getTouchBeganPoint() p.x = 40"), "");
    // The earlier change to x did not reach the layer, so each getTouchBeganPoint result is a
    // separate value still reading 0.
    EXPECT_EQ(eval("gallery:getTouchBeganPoint().x"), "0");
    EXPECT_EQ(run("gallery:setWidth(0) gallery:updateScrollView()"), "");

    EXPECT_EQ(run("pets = PetScrollView:create() pets:setDelegateParent(CCNode:create()) pets:setDelegateParent(nil)"),
              "");
    EXPECT_EQ(eval("pets:GetSoudPath()"), "");
    // A nil path leaves the sound path empty rather than raising.
    EXPECT_EQ(run("pets:setSoundPath(nil)"), "");
    EXPECT_EQ(eval("pets:GetSoudPath()"), "");
    EXPECT_EQ(run("pets:setScrollViewChildren() pets:scrollToIdx(0)"), "");
    EXPECT_EQ(eval("pets:getShowIdx()"), "1");
}

TEST_F(CustomNodeBindings, TheSliderDelegatesNodeFaceIsOneUserdata)
{
    EXPECT_EQ(run("slider = ScrollViewSliderDelegate:create() slider:SetSliderNode(nil)"), "");
    // Reading the field twice yields the same userdata, so it is not wrapped anew on each access.
    EXPECT_EQ(eval("rawequal(slider.__CCNode__, slider.__CCNode__)"), "true");
    EXPECT_EQ(eval("tolua.type(slider.__CCNode__)"), "CCNode");
    // bar is retained so it outlives the script's use of it. The assert shows SetSliderNode makes
    // the slider's node a child of bar.
    EXPECT_EQ(run("local bar = CCNode:create() bar:retain() slider:SetSliderNode(bar)"
                  " assert(slider.__CCNode__:getParent() == bar) bar:release()"),
              "");
}

}
