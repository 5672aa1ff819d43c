// Every object a script can make with new (and new_local, and the call form) answers every
// call of its class and its bases without failing, whether or not it was ever initialised,
// and draws in a running scene.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "LuaFrameFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaCase;
using lantern_test::LuaFileTest;
using lantern_test::LuaFrameTest;

namespace {

// callEverything(class name): each way of making the object, then every function of its
// class table and its bases' with a few kinds of arguments, each in a protected call; the
// nodes join the running scene. Functions that make, free, share or write files stay out.
const char* const kCallEverything = R"(
local args = {{}, {0}, {1}, {1, 1}, {-1}, {'a'}, {true}, {1, 1, 1}, {'a', 'Arial', 12}, {1, true},
              {CCSizeMake(10, 10)}, {ccp(1, 1)}, {ccp(1, 1), false}, {ccp(1, 1), 1}, {ccc3(1, 2, 3)},
              {CCRectMake(0, 0, 4, 4)}}
local skipped = {new = true, new_local = true, delete = true, release = true, autorelease = true,
                 retain = true, copy = true}
local function callable(name)
    return not skipped[name] and name:sub(1, 1) ~= '.' and name:sub(1, 2) ~= '__' and not name:match('^create')
        and not name:match('^shared') and not name:match('^purge') and not name:match('[Ss]ave')
        and not name:match('[Ww]rite')
end
local function functionsOf(class)
    local names, seen = {}, {}
    local t = class
    while t do
        for k, v in pairs(t) do
            if type(k) == 'string' and type(v) == 'function' and not seen[k] and callable(k) then
                seen[k] = true
                names[#names + 1] = k
            end
        end
        t = getmetatable(t)
    end
    table.sort(names)
    return names
end
-- The object a way of making gives, with no argument or the one number some constructors
-- take; nil when the class has no such way.
local function made(make)
    local ok, object = pcall(make)
    if not ok then ok, object = pcall(make, 1) end
    return ok and object or nil
end
function callEverything(name)
    local class = _G[name]
    local makers = {function(...) return class:new(...) end, function(...) return class:new_local(...) end,
                    function(...) return class(...) end}
    for m, make in ipairs(makers) do
        local object = made(make)
        for _, f in ipairs(object and functionsOf(class) or {}) do
            for _, a in ipairs(args) do
                calls = calls + 2
                pcall(object[f], object, unpack(a))
                a[#a + 1] = CCNode:create()
                pcall(object[f], object, unpack(a))
                a[#a] = nil
            end
        end
        local node = object and tolua.cast(object, 'CCNode')
        if node then scene:addChild(node) end
        -- new made the one reference the script owns
        if m == 1 and object then pcall(object.release, object) end
    end
end
calls = 0
scene = CCScene:create()
CCDirector:sharedDirector():runWithScene(scene)
)";

const char* const kClassesWithNew[] = {
    "CCNotificationCenter", "CCImage", "CCNodeRGBA", "CCLayerRGBA", "CCHttpRequest", "CCAnimationFrame",
    "CCCamera", "CCLabelBMFont", "CCLabelTTF", "CCParticleSystemQuad", "CCScale9Sprite", "CCControl",
    "CCControlButton", "CCControlSlider", "CCControlColourPicker", "CCControlSwitch", "CCControlPotentiometer",
    "CCControlStepper", "CCEditBox", "CCInteger", "CCScrollView", "CCTableView", "CCTableViewCell",
};

}  // namespace

TEST_F(LuaFrameTest, ObjectsMadeByNewAnswerEveryCallAndDraw)
{
    ASSERT_EQ(run(kCallEverything), "");
    for (const char* name : kClassesWithNew) {
        EXPECT_EQ(run(std::string("callEverything('") + name + "')"), "") << name;
        frame();
        frame();
    }
    EXPECT_GT(number("calls"), 20000);  // every class's functions, made three ways
    ASSERT_EQ(run("scene:removeAllChildrenWithCleanup(true) scene = nil collectgarbage()"), "");
    frame();
}

// An init builds on a fresh object: on a live one (made by create, or initialised already)
// it would let go of what the object still uses, so it is refused with false and the object
// stays as it was. What new made takes its first init.
TEST_F(LuaFileTest, AnInitRunsOnceOnAnObjectFreshFromNew)
{
    writePng("panel.png", 30, 30);
    ASSERT_EQ(run("s9 = function() return CCScale9Sprite:create('panel.png') end\n"
                  "sprite = function() return CCSprite:create('panel.png') end\n"
                  "frame = CCSpriteFrame:create('panel.png', CCRectMake(0, 0, 30, 30))\n"
                  "size = CCSizeMake(40, 20)\n"
                  "function twice(object, init, ...)\n"
                  "    return tostring(object[init](object, ...)) .. ' ' .. tostring(object[init](object, ...))\n"
                  "end"),
              "");
    const LuaCase cases[] = {
        // the fault: a live button's background given up while the button still draws it
        {"CCControlButton:create('OK', 'Helvetica', 12):initWithBackgroundSprite(s9())", "false"},
        {"CCControlButton:create(s9()):initWithLabelAndBackgroundSprite(CCLabelTTF:create('a', 'Arial', 9), s9())", "false"},
        {"CCControlButton:create():initWithTitleAndFontNameAndFontSize('OK', 'Arial', 9)", "false"},
        {"CCEditBox:create(size, s9()):initWithSizeAndBackgroundSprite(size, s9())", "false"},
        {"CCEditBox:create(size, s9()):initWithBackgroundSprite(s9())", "false"},
        {"CCSprite:create('panel.png'):init()", "false"},
        {"CCLayerColor:create(ccc4(1, 2, 3, 4)):init()", "false"},
        {"CCLabelTTF:create('a', 'Arial', 9):init()", "false"},
        {"CCScale9Sprite:create('panel.png'):initWithFile('panel.png')", "false"},
        {"CCScale9Sprite:create('panel.png'):initWithSpriteFrame(frame)", "false"},
        {"CCControlButton:create('OK', 'Arial', 9):init()", "false"},
        {"CCControlSlider:create(sprite(), sprite(), sprite()):initWithSprites(sprite(), sprite(), sprite())", "false"},
        {"CCControlStepper:create(sprite(), sprite()):initWithMinusSpriteAndPlusSprite(sprite(), sprite())", "false"},
        {"CCControlSwitch:create(sprite(), sprite(), sprite(), sprite()):initWithMaskSprite(sprite(), sprite(), sprite(), sprite())", "false"},
        {"CCScrollView:create(size):initWithViewSize(size)", "false"},
        {"CCPointArray:create(2):initWithCapacity(4)", "false"},
        {"CCParticleSystemQuad:create():initWithTotalParticles(10)", "false"},
        // what new made: the first init builds it, a second is refused
        {"twice(CCControlButton:new_local(), 'initWithBackgroundSprite', s9())", "true false"},
        {"twice(CCEditBox:new_local(), 'initWithSizeAndBackgroundSprite', size, s9())", "true false"},
        {"twice(CCScale9Sprite:new_local(), 'initWithFile', 'panel.png')", "true false"},
        {"twice(CCNodeRGBA:new_local(), 'init')", "true false"},
        {"twice(CCLabelTTF:new_local(), 'init')", "true false"},
        {"twice(CCControlSlider(), 'initWithSprites', sprite(), sprite(), sprite())", "true false"},
        {"twice(CCScrollView:new_local(), 'initWithViewSize', size)", "true false"},
        {"twice(CCTableView:new_local(), 'initWithViewSize', size)", "true false"},
        {"twice(CCAnimationFrame:new_local(), 'initWithSpriteFrame', frame, 1, nil)", "true false"},
        // an image's and a camera's init replace only what they own, and may run again
        {"twice(CCImage:new_local(), 'initWithImageFile', 'panel.png')", "true true"},
        {"(function() local c = CCCamera:new_local() c:setDirty(true) c:init() c:setDirty(true) c:init()"
         " return c:isDirty() end)()", "false"},
    };
    expectResults(cases);
    ASSERT_EQ(run("background = s9()\n"
                  "button = CCControlButton:create(background)\n"
                  "button:setTitleForState(CCString:create('Go'), CCControlStateNormal)\n"
                  "button:initWithBackgroundSprite(s9())\n"
                  "scene = CCScene:create() scene:addChild(button)"),
              "");
    EXPECT_EQ(eval("button:getTitleForState(CCControlStateNormal):getCString()"), "Go");
    EXPECT_EQ(eval("rawequal(button:getBackgroundSprite(), background)"), "true");
    // a background the script set before the first init, held by the button alone, is the
    // one the init takes
    ASSERT_EQ(run("fresh = CCControlButton:new_local()\n"
                  "local own = CCScale9Sprite:new_local() own:initWithFile('panel.png')\n"
                  "fresh:setBackgroundSprite(own) own = nil collectgarbage() collectgarbage()\n"
                  "ok = fresh:initWithLabelAndBackgroundSprite(CCLabelTTF:create('a', 'Arial', 9), fresh:getBackgroundSprite())"),
              "");
    EXPECT_EQ(eval("ok"), "true");
    EXPECT_EQ(eval("fresh:getBackgroundSprite():getContentSize().width > 0"), "true");
}

// A call holds each engine object it is given to its end: replacing what a field held may
// let go of the last reference to another argument of the same call.
TEST_F(LuaFileTest, AnArgumentTheCallLetsGoOfStaysToTheCallsEnd)
{
    writePng("panel.png", 30, 30);
    ASSERT_EQ(run("knob = CCControlPotentiometer() knob:setThumbSprite(CCSprite:create('panel.png'))"), "");
    lantern::CCPoolManager::sharedPoolManager()->pop();  // the pool lets go: the knob's field alone holds the sprite
    ASSERT_EQ(run("timer = CCProgressTimer:create(CCSprite:create('panel.png'))\n"
                  "ok = knob:initWithTrackSprite_ProgressTimer_ThumbSprite(knob:getThumbSprite(), timer,"
                  " CCSprite:create('panel.png'))"),
              "");
    EXPECT_EQ(eval("ok"), "true");
    EXPECT_EQ(eval("knob:getChildrenCount()"), "3");
}
