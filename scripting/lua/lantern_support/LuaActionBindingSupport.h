#ifndef LANTERN_LUA_ACTIONBINDINGSUPPORT_H
#define LANTERN_LUA_ACTIONBINDINGSUPPORT_H

// The animation forms of the script API that check what a script hands over: the animate
// action reads an animation's frames as animation frames without asking, so a frame array
// holding anything else is refused with a log line before the engine sees it. Also the
// one-element shuffle of the tiled effects.

#include "tolua++.h"

namespace lantern {

class CCAnimation;
class CCArray;
class CCPointArray;
class CCSpeed;

namespace lua_binding {

// Pushes a new animation of the animation frames, or nil when an element is something else.
int luaCreateAnimation(lua_State* L, CCArray* frames, float delayPerUnit, unsigned int loops);

// Pushes a new animation of the sprite frames, or nil when an element is something else.
int luaCreateAnimationWithSpriteFrames(lua_State* L, CCArray* frames, float delay = 0.0f);

// Installs the animation frames; an array holding anything else leaves the animation as it was.
int luaSetAnimationFrames(lua_State* L, CCAnimation* animation, CCArray* frames);

// The engine's copy, which the script owns (not autoreleased), pushed as an animation.
int luaCopyAnimation(lua_State* L, CCAnimation* animation);

// The array's own point list, as a value of a type without class: a part of the array, which
// reads as a null self once the array is gone.
int luaPushControlPoints(lua_State* L, CCPointArray* points);

// The engine's reverse of a speed is a speed, no interval action: it is pushed as what it
// is, so no interval-action form can take it for one. Nil when the inner action has none.
int luaPushSpeedReverse(lua_State* L, CCSpeed* speed);

// Shuffles the one value a script hands over and pushes it: the engine shuffles an array,
// and a length above 1 would run past this one element, so it is taken as 1.
template <typename Action>
int luaShuffleOne(lua_State* L, Action* action, unsigned int value, unsigned int length)
{
    unsigned int element = value;
    action->shuffle(&element, length > 1 ? 1 : length);
    tolua_pushnumber(L, static_cast<lua_Number>(element));
    return 1;
}

}  // namespace lua_binding
}  // namespace lantern

#endif
