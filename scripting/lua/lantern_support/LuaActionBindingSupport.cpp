/*
 * Binding bodies for animation and action forms: each checks what the script passed, calls the
 * engine and pushes the answer, returning the count of Lua results. Frame arrays go through
 * arrayHoldsOnly first, so a wrong element gives nil or leaves the animation untouched, with a log
 * line naming its position.
 */
#include "LuaActionBindingSupport.h"

#include "LuaBindingSupport.h"
#include "actions/CCAction.h"
#include "actions/CCPointArray.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationFrame.h"
#include "sprite_nodes/CCSpriteFrame.h"

namespace lantern {
namespace lua_binding {

namespace {

// Whether every element of the array is a T; logs the first that is not.
template <typename T>
bool arrayHoldsOnly(CCArray* array, const char* function, const char* what)
{
    // The array is read without a null check, so callers must pass a real array; an empty array
    // passes.
    const unsigned int count = array->count();
    for (unsigned int i = 0; i < count; ++i) {
        if (!dynamic_cast<T*>(array->objectAtIndex(i))) {
            CCLog("%s: element %u of the array is not %s", function, i, what);
            return false;
        }
    }
    return true;
}

}  // namespace

int luaCreateAnimation(lua_State* L, CCArray* frames, float delayPerUnit, unsigned int loops)
{
    // Either way exactly one value is pushed, nil or the animation, so the result count stays 1.
    if (!arrayHoldsOnly<CCAnimationFrame>(frames, "CCAnimation:create", "an animation frame")) {
        lua_pushnil(L);
        return 1;
    }
    luaPushObject(L, CCAnimation::create(frames, delayPerUnit, loops), "CCAnimation");
    return 1;
}

int luaCreateAnimationWithSpriteFrames(lua_State* L, CCArray* frames, float delay)
{
    if (!arrayHoldsOnly<CCSpriteFrame>(frames, "CCAnimation:createWithSpriteFrames", "a sprite frame")) {
        lua_pushnil(L);
        return 1;
    }
    luaPushObject(L, CCAnimation::createWithSpriteFrames(frames, delay), "CCAnimation");
    return 1;
}

int luaSetAnimationFrames(lua_State* L, CCAnimation* animation, CCArray* frames)
{
    (void)L;
    if (arrayHoldsOnly<CCAnimationFrame>(frames, "CCAnimation:setFrames", "an animation frame"))
        animation->setFrames(frames);
    // Nothing is pushed, so the script sees no result even when the frames were refused.
    return 0;
}

int luaCopyAnimation(lua_State* L, CCAnimation* animation)
{
    CCAnimation* copy = static_cast<CCAnimation*>(animation->copy());
    luaPushObject(L, copy, "CCAnimation");
    // The copy comes with its own reference rather than being autoreleased; that reference is
    // handed to the script's value.
    luaTakeReference(L, copy);
    return 1;
}

int luaPushControlPoints(lua_State* L, CCPointArray* points)
{
    luaPushObjectPart(L, points, const_cast<std::vector<CCPoint*>*>(points->getControlPoints()),
                      "const std::vector<CCPoint*>");
    return 1;
}

int luaPushSpeedReverse(lua_State* L, CCSpeed* speed)
{
    // Recorded, as every engine object a script gets: the reverse is autoreleased.
    luaPushObject(L, speed->reverse(), "CCSpeed");
    return 1;
}

}  // namespace lua_binding
}  // namespace lantern
