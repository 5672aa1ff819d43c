#ifndef LANTERN_LUA_BINDINGSUPPORT_H
#define LANTERN_LUA_BINDINGSUPPORT_H

// Conversions and pushes shared by the generated engine bindings: Lua numbers
// narrowed the way scripts rely on, the id-carrying object push, collected
// value copies and views that keep their owner alive.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "tolua++.h"
#include "tolua_fix.h"
#include "LuaBoxes.h"
#include "LuaCollection.h"
#include "LuaScriptOwnership.h"
#include "cocoa/CCCallHold.h"
#include "cocoa/CCObject.h"

// The tests and reads of every bound call stay inline in the generated files, whose size
// exhausts the compiler's own inlining budget long before their last function.
#define LANTERN_LUA_INLINE inline __attribute__((always_inline))

namespace lantern {

class CCApplication;
class CCArray;
class CCNode;
class CCImage;
class CCRenderTexture;
class CCSprite;
class CCTextureAtlas;
struct ccV3F_C4B_T2F_Quad;

namespace lua_binding {

// What tolua puts before a type's name for its const values: "const CCPoint".
constexpr char kLuaConstPrefix[] = "const ";

// Integers are truncated toward zero. Types of 32 bits or more saturate at
// their limits (a negative number for an unsigned parameter arrives as 0);
// narrower types keep the low bits, as byte fields do (256 -> 0, -1 -> 255).
template <typename T>
T luaNumberTo(lua_Number value)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(luaNumberTo<int>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<T>::max())
            return value > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
        return static_cast<T>(value);
    } else {
        static_assert(std::is_integral_v<T>, "numbers convert to arithmetic or enum types");
        if (std::isnan(value))
            return T(0);
        const double truncated = std::trunc(value);
        if constexpr (sizeof(T) >= 4) {
            if (truncated <= static_cast<double>(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            if (truncated >= static_cast<double>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return static_cast<T>(truncated);
        } else {
            constexpr double kWrapLimit = 9.0e15;  // well inside int64 and exact in a double
            const double clamped = truncated < -kWrapLimit ? -kWrapLimit
                                 : truncated > kWrapLimit  ? kWrapLimit
                                                           : truncated;
            using Unsigned = std::make_unsigned_t<T>;
            return static_cast<T>(static_cast<Unsigned>(static_cast<int64_t>(clamped)));
        }
    }
}

// An index argument as Lua gave it, truncated as the conversion truncates: inside 0 to below
// the limit (up to the limit, for an insertion). A negative index is refused, where the
// unsigned conversion would have read it as 0, the first element.
LANTERN_LUA_INLINE bool luaIndexBelow(lua_Number index, unsigned long limit)
{
    const double truncated = std::trunc(index);
    return truncated >= 0 && truncated < static_cast<double>(limit);
}

LANTERN_LUA_INLINE bool luaIndexUpTo(lua_Number index, unsigned long limit)
{
    const double truncated = std::trunc(index);
    return truncated >= 0 && truncated <= static_cast<double>(limit);
}

// The index as counted from the bottom of the stack, so it stays valid while values are
// pushed; pseudo-indices (the registry, upvalues) as they are.
LANTERN_LUA_INLINE int luaAbsoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Pushes the registry table under the key, creating it on first use with the weak mode
// ("k", "v"), when one is given.
void luaPushRegistryTable(lua_State* L, const char* key, const char* weakMode);
// The same under a key no string names: the address of a static of the module that owns the
// table, pushed as a light userdata (no hashing on a hot path).
void luaPushPrivateTable(lua_State* L, const void* key, const char* weakMode);
// The private table under the key as a metatable, given the events (up to a null name) the
// first time.
void luaPushPrivateMetatable(lua_State* L, const void* key, const luaL_Reg* events);

// Whether the value at the index is a class table: tolua registers each under its name, and
// the name under the table.
bool luaIsClassTable(lua_State* L, int index);

// Pushes an array of every class table in the registry, each once, in the registry's order.
// Code that stores into the registry while it goes through the classes walks this instead:
// lua_next over a table that a store rehashes skips entries.
void luaPushClassTables(lua_State* L);

// The generated bindings' type test, with tolua_isusertype's answers and error records.
// Each class metatable carries, under a private integer key (read without hashing a
// string), the set of the module's type names (by index) that tolua's test accepts for it:
// its own name and its bases', read once at registration from tolua's own tables. An
// argument whose metatable holds the wanted index passes at once; anything else (nil, a
// table instance, a type registered later, a failure) goes through tolua_isusertype itself.
struct LuaTypeSet
{
    const void* owner;  // the metatable it was made for
    size_t count;
    unsigned char bits[1];
};
const int kLuaTypeSetSlot = -0x4c54;

LANTERN_LUA_INLINE bool luaTypeSetHolds(const LuaTypeSet* set, size_t type)
{
    return set && type < set->count && ((set->bits[type >> 3] >> (type & 7)) & 1) != 0;
}

// What a usertype test read of its argument: the box of a userdata (null for any other
// value) and, when the test passed through the metatable's set, that set (null when it went
// through tolua_isusertype).
struct LuaSeenUsertype
{
    const LuaTypeSet* set;
    void* box;
};

// The set of the metatable of the value at the index, if it has one. A script can store
// any value under the key, or another class's set: only a set made for this metatable, as
// long as it says, is taken.
LANTERN_LUA_INLINE const LuaTypeSet* luaTypeSetOf(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return nullptr;
    lua_rawgeti(L, -1, kLuaTypeSetSlot);
    const LuaTypeSet* set = nullptr;
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        const size_t length = lua_objlen(L, -1);
        set = static_cast<const LuaTypeSet*>(lua_touserdata(L, -1));
        const bool own = length >= offsetof(LuaTypeSet, bits) && set->owner == lua_topointer(L, -2) &&
                         offsetof(LuaTypeSet, bits) + set->count / 8 + 1 <= length;
        set = own ? set : nullptr;
    }
    lua_pop(L, 2);
    return set;
}

// Values of these Lua types are never a usertype: tolua's test refuses them, recording
// what luaRefuseUsertype records, without its lookups. A higher form tried with numbers
// fails at once and falls back to a lower one.
LANTERN_LUA_INLINE bool luaNeverUsertype(int luaType)
{
    switch (luaType) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TBOOLEAN:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
        return true;
    default:
        return false;
    }
}

LANTERN_LUA_INLINE int luaRefuseUsertype(int index, const char* name, tolua_Error* err)
{
    err->index = index;
    err->array = 0;
    err->type = name;
    return 0;
}

// The answer for a value whose metatable's set did not pass it (boxed: a userdata), out of
// line: every bound function holds the test.
int luaIsUsertypeUnseen(lua_State* L, int index, const char* name, int optional, tolua_Error* err, bool boxed);

// As luaIsUsertype, leaving what it read in seen. One call reads the box, which tells a
// userdata from anything else; a light userdata's metatable is asked as tolua asks it.
LANTERN_LUA_INLINE int luaIsUsertypeSeen(lua_State* L, int index, size_t type, const char* name, int optional,
                                         tolua_Error* err, LuaSeenUsertype* seen)
{
    seen->box = lua_touserdata(L, index);
    seen->set = seen->box ? luaTypeSetOf(L, index) : nullptr;
    if (luaTypeSetHolds(seen->set, type))
        return 1;
    seen->set = nullptr;
    return luaIsUsertypeUnseen(L, index, name, optional, err, seen->box != nullptr);
}

// An argument of the type whose object is gone (a userdata cleared when its object was freed
// or deleted, or a table standing for one) is refused as the type test refuses, the record
// expecting "live" and the type: it would otherwise reach the engine as a null pointer.
int luaRefuseFreed(int index, const char* name, tolua_Error* err);
// Whether the record is such a refusal: a form of an overloaded function raises it at once,
// where passing the call down would have the next form refuse the object as the wrong type.
bool luaRefusedAsGone(const tolua_Error* err);
// For an argument that passed its type test without a box of its own (nil, none, a table
// standing for an object): whether it is nil or still holds an object.
int luaIsNilOrLive(lua_State* L, int index, const char* name, tolua_Error* err);

// After a passed type test: whether the argument holds a live object (or is nil), box being
// what the test read.
LANTERN_LUA_INLINE int luaHoldsLive(lua_State* L, int index, const void* box, const char* name, tolua_Error* err)
{
    if (box)
        return *static_cast<void* const*>(box) ? 1 : luaRefuseFreed(index, name, err);
    return luaIsNilOrLive(L, index, name, err);
}

// The test of a usertype argument: tolua_isusertype's answers, and a freed object refused.
inline int luaIsUsertype(lua_State* L, int index, size_t type, const char* name, int optional,
                         tolua_Error* err)
{
    LuaSeenUsertype seen;
    return luaIsUsertypeSeen(L, index, type, name, optional, err, &seen) &&
           luaHoldsLive(L, index, seen.box, name, err);
}

// As luaIsUsertype where no type index is at hand (the game's modules, the host's own
// entries): by name through tolua_isusertype.
int luaIsUsertypeNamed(lua_State* L, int index, const char* name, int optional, tolua_Error* err);

// A usertype argument that must hold a value: what `tolua_isvaluenil(...) ||
// !tolua_isusertype(...)` answers, negated, and the record it leaves, with the argument's
// type read once. nil and anything unusual take tolua's two tests. A freed object is refused.
inline int luaIsValueUsertype(lua_State* L, int index, size_t type, const char* name, int optional,
                              tolua_Error* err)
{
    const int luaType = lua_type(L, index);
    if (luaType == LUA_TUSERDATA) {
        if (!luaTypeSetHolds(luaTypeSetOf(L, index), type) && !tolua_isusertype(L, index, name, optional, err))
            return 0;
        return luaHoldsLive(L, index, lua_touserdata(L, index), name, err);
    }
    if (luaNeverUsertype(luaType))
        return luaRefuseUsertype(index, name, err);
    return !tolua_isvaluenil(L, index, err) && tolua_isusertype(L, index, name, optional, err) &&
           luaIsNilOrLive(L, index, name, err);
}

// Gives the metatable of each of the type names (registered with tolua_usertype and
// tolua_cclass) its set, and its objects the quicker method lookup below; call when the
// module's classes are all registered.
void luaIndexUsertypes(lua_State* L, const char* const* names, size_t count);

// Stands the Lua lookup in place of tolua's __index on the class metatable at the index
// (once): tolua's lookup written in Lua, which the JIT follows through a method call without a
// C call, one function that the classes share. It reads the object's peer first, as tolua
// does (through the table that luaNotePeer keeps), then the object's class chain, and hands
// anything else (a property getter, a key that reads as a number, a class table, a class
// whose __index a script wrapped) to luaClassIndex. luaIndexUsertypes does it for the
// module's own types.
void luaUseClassIndex(lua_State* L, int mt);

// Stands the Lua store in front of the __newindex of the class metatable at mt, when that is
// the C function guarded (once): a name set on an object that has a peer goes into the peer,
// as tolua's store puts it there, when no class on the way has a setter for it; anything else
// (a first field, a setter, a key that is no name, a class table) goes to guarded.
void luaUseClassStore(lua_State* L, int mt, lua_CFunction guarded);

// Call wherever a peer table may have been given to or taken from the userdata at the index
// (a field set, tolua.setpeer, debug.setfenv, a cast): the Lua lookups read an object's peer
// from a table beside its environment, where tolua keeps it, which this brings in line.
void luaNotePeer(lua_State* L, int index);

// The peer table of the userdata at the index (nil for none, or for anything else), and its
// setting (a table, or nil for none). A view into a value (luaKeepOwnerAlive) keeps its owner
// in its environment, a holder that keeps its peer too: these read and set that peer, where
// tolua reads and sets the environment.
void luaPushPeer(lua_State* L, int index);
void luaSetPeer(lua_State* L, int index, int peer);
// Whether the userdata at the index is such a view, and whether the value at the index is
// such a holder (no script's table may stand for one).
bool luaIsView(lua_State* L, int index);
bool luaIsViewHolder(lua_State* L, int index);

// The C lookup of class metatables, what their Lua lookup hands over to: tolua's lookup for
// a userdata (its peer, unless the Lua lookup read it already, then each metatable's entry,
// property getter, array field view or, for a key that reads as a number, ".geti" function)
// and tolua's own lookup, its first upvalue, for anything else (a class table). A chain that
// loops raises a Lua error instead of walking on.
int luaClassIndex(lua_State* L);

// Whether the chain of metatables from the value at the index ends (a script may point a
// class table's metatable back at a class below it), and the Lua error when it does not.
bool luaClassChainEnds(lua_State* L, int index);
int luaRaiseClassLoop(lua_State* L);

// tolua's tests and conversions with their common case inline: a number argument that is
// a number, no argument past the last, a self that is a full userdata. Anything else goes
// to tolua itself, so the answers and error records are tolua's.
inline int luaIsNumber(lua_State* L, int index, int optional, tolua_Error* err)
{
    return lua_type(L, index) == LUA_TNUMBER || tolua_isnumber(L, index, optional, err);
}

// The test of a required number that keeps the number read, which is what lua_tonumber
// gives for it afterwards: a number, or a text that reads as one, passes as tolua's test
// passes it; anything else goes to tolua for its answer and record.
LANTERN_LUA_INLINE int luaIsNumberRead(lua_State* L, int index, tolua_Error* err, lua_Number* value)
{
    int isNumber = 0;
    *value = lua_tonumberx(L, index, &isNumber);
    return isNumber || tolua_isnumber(L, index, 0, err);
}

// The test of an optional number that keeps the number read, or the default when the
// argument is absent, as tolua_tonumber gives them afterwards.
inline int luaIsNumberOr(lua_State* L, int index, lua_Number fallback, tolua_Error* err, lua_Number* value)
{
    if (lua_gettop(L) < index) {
        *value = fallback;
        return 1;
    }
    return luaIsNumberRead(L, index, err, value);
}

LANTERN_LUA_INLINE int luaIsNoObj(lua_State* L, int index, tolua_Error* err)
{
    return lua_gettop(L) < index || tolua_isnoobj(L, index, err);
}

inline void* luaToUsertype(lua_State* L, int index)
{
    // A full or light userdata holds the pointer in its box, as tolua reads it.
    void* box = lua_touserdata(L, index);
    if (!box)
        return tolua_tousertype(L, index, nullptr);
    return *static_cast<void**>(box);
}

// self, at index 1, after luaIsUsertypeSeen passed it: the box it read.
LANTERN_LUA_INLINE void* luaToSelf(lua_State* L, const LuaSeenUsertype& seen)
{
    if (!seen.box)
        return luaToUsertype(L, 1);
    return *static_cast<void**>(seen.box);
}

// A text argument as a standard string: nil arrives as the empty string.
std::string luaToStdString(lua_State* L, int index, const char* fallback);

// The test of an enumeration argument: a number whose integer part (as the conversion
// reads it) is one of the enumeration's values; an absent optional argument passes and
// takes its default. Anything else fails with the type named in the error record.
bool luaIsEnumValue(lua_State* L, int index, int optional, const int* values, size_t count,
                    const char* type, tolua_Error* err);

template <size_t N>
bool luaIsEnum(lua_State* L, int index, int optional, const int (&values)[N], const char* type,
               tolua_Error* err)
{
    return luaIsEnumValue(L, index, optional, values, N, type, err);
}

// Bytes that an engine function reads: a Lua string, whose length is known. A light
// userdata (a layer's tiles, an edit box handed to a handler) cannot be measured against
// the length a script gives; it is refused with an engine object, a table, nil and the rest.
bool luaIsBytes(lua_State* L, int index, int optional, tolua_Error* err);
void* luaToBytes(lua_State* L, int index);
// Whether length bytes can be read from the string at the index.
bool luaBytesHold(lua_State* L, int index, long length);

// The class keeps its Lua base for the method lookup but its objects are no objects of the
// base (a point array is no node): tolua's tests, and the type sets read from them, stop
// taking them as the base's. Call before luaIndexUsertypes.
void luaDropLuaOnlyBase(lua_State* L, const char* type, const char* base);

// Whether the node holds the child among its children: the only parent that a script may
// set, so that a parent pointer never outlives the parent.
bool luaHoldsChild(CCNode* parent, CCNode* child);

// Whether the parent agrees with the tree: the node holding the child among its children,
// or null for a child no parent holds.
bool luaParentAgrees(CCNode* child, CCNode* parent);

// Holds the object for the length of a bound call on it: a method that gives up the last
// reference to its own object (a menu item stopping its own zoom, a button leaving the
// touch dispatcher) runs to its end before the object goes, at the end of the call.
using LuaCallHold = CCCallHold;

// Pushes an engine object with its object id and Lua id, so that the host
// clears the userdata when the object is destroyed; null pushes nil. Results
// meant for the plain push ("const CCString", CCNodeRGBA...) come here too:
// autoreleased ones die while scripts still hold them, and a userdata without
// the host's record would then point at freed memory.
template <typename T>
void luaPushObject(lua_State* L, T* object, const char* type)
{
    using Mutable = std::remove_const_t<T>;
    Mutable* mutableObject = const_cast<Mutable*>(object);
    CCObject* base = mutableObject;
    const int id = base ? static_cast<int>(base->m_uID) : -1;
    int* luaId = base ? &base->m_nLuaID : nullptr;
    toluafix_pushusertype_ccobject(L, id, luaId, static_cast<void*>(mutableObject), type);
}

// A value that Lua owns lives in its userdata's own block: the pointer slot that tolua
// reads, then the value, the slot pointing at it. Making one allocates nothing of ours and
// collecting it frees nothing; nothing else can free it either, so nothing dangles. The
// userdata is in no box table (a view at the value's address, rect.origin, is another
// userdata) and has no collector. A value whose destructor must run, or that needs more
// alignment than the block gives, is a heap copy that Lua frees once it collects the
// userdata (LuaCollection.h).
constexpr size_t kLuaInlineValueOffset = sizeof(void*);

template <typename T>
constexpr bool kLuaValueInline = std::is_trivially_destructible_v<T> && alignof(T) <= kLuaInlineValueOffset;

// A new userdata of n value bytes after the pointer slot, pointing at them; not yet typed.
void* luaNewInlineBlock(lua_State* L, size_t bytes);
// Gives the userdata on top the type's metatable and no peer, as tolua's own pushes do;
// a type never registered leaves nil in its place.
void luaTypeInlineValue(lua_State* L, const char* type);
// Whether the userdata at the index holds its value in its own block.
bool luaHoldsValueInline(lua_State* L, int index);

// Pushes a pointer result that is no engine object. One that points into a value an argument
// holds in its own block (a method returning itself) is that argument when it is the whole
// value and of the type, else a view that keeps the argument alive. Any other is what the
// engine owns (a singleton, a member of another object): tracked under its address, so that
// it reads as a null self once the engine says it is gone (luaForgetAddress).
void luaPushPointerResult(lua_State* L, void* pointer, const char* type);

// Pushes a new value that Lua owns, made from the arguments.
template <typename T, typename... Args>
void luaPushNewValue(lua_State* L, const char* type, Args&&... args)
{
    if constexpr (kLuaValueInline<T>) {
        new (luaNewInlineBlock(L, sizeof(T))) T(std::forward<Args>(args)...);
        luaTypeInlineValue(L, type);
    } else {
        luaPushUsertype(L, static_cast<void*>(new T(std::forward<Args>(args)...)), type);
        luaCollectWith(L, -1, luaCollectValue<T>);
    }
}

// Pushes a copy of the value that Lua owns.
template <typename T>
void luaPushValueCopy(lua_State* L, const T& value, const char* type)
{
    luaPushNewValue<T>(L, type, value);
}

// A copy of the value the pointer shows, which Lua owns; nil for null.
template <typename T>
void luaPushValueCopyOf(lua_State* L, const T* value, const char* type)
{
    if (!value) {
        lua_pushnil(L);
        return;
    }
    luaPushValueCopy(L, *value, type);
}

// The object of type that the array view (obj.mat) at the index reads and writes; null for
// anything that is no view luaClassIndex made, or whose object is gone.
void* luaArrayOwner(lua_State* L, int index, const char* type);

// A view into a value (rect.origin, or an array field's table) keeps the value's userdata
// alive for as long as the view itself lives, so the view never outlives its storage; a
// garbage cycle through them both (a view kept in its value's peer) is collected.
void luaKeepOwnerAlive(lua_State* L, int viewIndex, int ownerIndex);

// After an explicit delete: the collector no longer runs for the pointer, the
// runtime forgets the userdata for that address and the userdata reads as a
// null self, so later calls through it fail in Lua instead of in C++.
void luaDetachUserdata(lua_State* L, int index);

// What Lua lets go of when a script deletes a value (every reference the script owns)
// and when a collector runs (the one reference that its new_local made): an engine
// object gets back only what the script owns, so a shared instance, or one the engine
// still holds, is never destroyed under the engine; plain values are freed.
enum class LuaLetGo { kEveryOwnedReference, kOneOwnedReference };

template <typename T>
void luaLetGo(lua_State* L, T* pointer, LuaLetGo what)
{
    if constexpr (std::is_base_of_v<CCObject, T>) {
        if (what == LuaLetGo::kEveryOwnedReference)
            luaGiveBackAllReferences(L, pointer);
        else
            luaGiveBackReference(L, pointer);
    } else {
        (void)what;
        // every userdata of it, also one made after a script's finalizer kept the first
        luaForgetAddress(L, const_cast<void*>(static_cast<const void*>(pointer)));
        delete pointer;
    }
}

// The application is the process's own: the frame loop still runs with it, so
// Lua only lets go of the value.
void luaLetGo(lua_State* L, CCApplication* application, LuaLetGo what);

// Whether the ancestor is above the node in its tree.
bool luaIsAncestor(CCNode* ancestor, CCNode* node);

// The atlas of the sprite's batch node, or null when it has none.
CCTextureAtlas* luaBatchAtlasOf(CCSprite* sprite);

// A new autoreleased array of the same objects, in order (null for null). The engine's
// own lists (a node's children, a batch node's descendants) go out as this: a script that
// adds to or empties the array it was handed must not change them behind the node's back.
CCArray* luaCopyOfArray(CCArray* array);

// The image's pixels as a text up to the first zero byte, never past the
// pixel buffer; nil without data. Pushes one value.
int luaPushImageData(lua_State* L, CCImage* image);

// A quad from Lua is one value that Lua owns: it fills an atlas of capacity 1 by
// copy, the atlas's own array leaves it as it is, and anything else is refused
// with the form's error, since the atlas would keep and free the pointer.
int luaAtlasSetQuads(lua_State* L, CCTextureAtlas* atlas, ccV3F_C4B_T2F_Quad* quads);

// A copy of the atlas's first quad, nil when it has none: its own array is the atlas's, and
// goes with it.
int luaPushAtlasQuads(lua_State* L, CCTextureAtlas* atlas);

// The flipped read-back of a render texture: a new image whose one reference the script
// owns and gives back with release; nil when there is no image. Pushes one value.
int luaNewRenderTextureImage(lua_State* L, CCRenderTexture* target);

}  // namespace lua_binding
}  // namespace lantern

#endif
