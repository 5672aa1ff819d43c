// Every object a script can make with new (and new_local, and the call form) answers every
// call of its class and its bases without failing, whether or not it was ever initialised,
// and draws in a running scene.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"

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
