// A value a getter returns by reference is the script's own copy: it outlives its owner,
// a write to it leaves the owner as it was, and the collector frees only the copy.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaCase;
using lantern_test::LuaFileTest;

TEST_F(LuaFileTest, GettersGiveCopiesThatOutliveTheirOwners)
{
    writePng("frame.png", 8, 8);
    ASSERT_EQ(run("local view = CCScrollView:create() view:setContentSize(CCSizeMake(30, 40))\n"
                  "size = view:getContentSize()\n"
                  "local frame = CCSpriteFrame:create('frame.png', CCRectMake(0, 0, 4, 4), false, ccp(1, 2), CCSizeMake(6, 7))\n"
                  "offset = frame:getOffset() original = frame:getOriginalSize()\n"
                  "local particles = CCParticleSystemQuad:create() particles:setGravity(ccp(3, -9))\n"
                  "particles:setStartColor(ccc4f(0.25, 0.5, 0.75, 1))\n"
                  "gravity = particles:getGravity() start = particles:getStartColor()\n"
                  "local layer = CCLayerColor:create(ccc4(10, 20, 30, 40))\n"
                  "colour = layer:getColor() shown = layer:getDisplayedColor()\n"
                  "local button = CCControlButton:create('go', 'Arial', 12)\n"
                  "title = button:getCurrentTitleColor()\n"
                  "local label = CCLabelBMFont:create() label:setColor(ccc3(7, 8, 9))\n"
                  "labelColour = label:getColor()"),
              "");
    lantern::CCPoolManager::sharedPoolManager()->pop();  // every owner goes with the pool
    ASSERT_EQ(run("collectgarbage() collectgarbage()"), "");
    const LuaCase cases[] = {
        {"size.width .. 'x' .. size.height", "30x40"},
        {"offset.x .. ',' .. offset.y", "1,2"},
        {"original.width .. 'x' .. original.height", "6x7"},
        {"gravity.x .. ',' .. gravity.y", "3,-9"},
        {"start.g", "0.5"},
        {"colour.r .. ',' .. colour.g .. ',' .. colour.b", "10,20,30"},
        {"shown.b", "30"},
        {"title.r + title.g + title.b >= 0", "true"},
        {"labelColour.b", "9"},
        // no collector for what the engine owns, and the script's copy already has one
        {"tolua.takeownership(colour)", "false"},
    };
    expectResults(cases);
}

TEST_F(LuaFileTest, AWriteToAGettersCopyLeavesTheOwner)
{
    ASSERT_EQ(run("layer = CCLayerColor:create(ccc4(10, 20, 30, 40))\n"
                  "local c = layer:getColor() c.r = 99\n"
                  "view = CCScrollView:create() view:setContentSize(CCSizeMake(30, 40))\n"
                  "local s = view:getContentSize() s.width = 1"),
              "");
    const LuaCase cases[] = {
        {"layer:getColor().r", "10"},
        {"view:getContentSize().width", "30"},
    };
    expectResults(cases);
}
