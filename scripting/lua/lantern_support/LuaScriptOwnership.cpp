#include "LuaScriptOwnership.h"

#include <algorithm>
#include <vector>

#include "LuaBindingSupport.h"
#include "LuaBoxes.h"
#include "LuaCollection.h"
#include "LuaEngineClasses.h"
#include "LuaFinalizers.h"
#include "cocoa/CCObject.h"
#include "tolua_fix.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Lua id -> how many references the script owns.
const char* const kReferencesKey = "lantern_script_references";

// Lua id -> true while the object that new made waits for its one init.
const char* const kUninitialisedKey = "lantern_uninitialised";

// Pushes the registry table under the key when there is one; false (nothing pushed) otherwise.
bool pushExistingRecord(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Removes the record's entry for the Lua id, if there is a record.
void clearEntry(lua_State* L, const char* key, int luaId)
{
    if (!pushExistingRecord(L, key))
        return;
    lua_pushnil(L);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);
}

// The record is keyed by the Lua id, which the first push with an id gives.
int luaIdOf(lua_State* L, CCObject* object)
{
    if (!object->m_nLuaID) {
        luaPushObject(L, object, "CCObject");
        lua_pop(L, 1);
    }
    return object->m_nLuaID;
}

unsigned int ownedById(lua_State* L, int luaId)
{
    if (!luaId || !pushExistingRecord(L, kReferencesKey))
        return 0;
    lua_rawgeti(L, -1, luaId);
    const unsigned int count = lua_isnumber(L, -1) ? static_cast<unsigned int>(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 2);
    return count;
}

void setOwned(lua_State* L, int luaId, unsigned int count)
{
    luaPushRegistryTable(L, kReferencesKey, nullptr);
    if (count)
        lua_pushnumber(L, count);
    else
        lua_pushnil(L);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);
}

// Takes one reference off the record without releasing it; false when there is none.
bool dropOwned(lua_State* L, CCObject* object)
{
    const unsigned int count = ownedById(L, object->m_nLuaID);
    if (!count)
        return false;
    setOwned(L, object->m_nLuaID, count - 1);
    return true;
}

// The name of the userdata's type at the index, for messages.
const char* typeNameAt(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return "object";
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);
    lua_pop(L, 1);  // the registry keeps the string
    return name ? name : "object";
}

int raiseNotOwned(lua_State* L, const char* function)
{
    return luaL_error(L, "the script does not own a reference to this %s in function '%s'",
                      typeNameAt(L, 1), function);
}

// The engine object that Lua knows by the Lua id, or null: found through the runtime's
// records of the pointer and the type it was pushed with, without reading the object.
CCObject* objectById(lua_State* L, int luaId)
{
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_PTR_MAPPING);
    lua_getfield(L, LUA_REGISTRYINDEX, TOLUA_REFID_TYPE_MAPPING);
    CCObject* object = nullptr;
    if (lua_istable(L, top + 1) && lua_istable(L, top + 2)) {
        lua_rawgeti(L, top + 1, luaId);
        void* stored = lua_touserdata(L, -1);
        lua_rawgeti(L, top + 2, luaId);
        const LuaEngineClass* cls = luaEngineClassNamed(L, lua_tostring(L, -1));
        if (stored && cls)
            object = cls->objectOf(stored);
    }
    lua_settop(L, top);
    return object;
}

// The objects the script owns that a collector would give a reference of, each taken off
// the record as the collector would.
std::vector<CCObject*> takeCollectorReferences(lua_State* L)
{
    std::vector<CCObject*> objects;
    for (int luaId : luaTakeCollectedObjectIds(L)) {
        const unsigned int count = ownedById(L, luaId);
        CCObject* object = count ? objectById(L, luaId) : nullptr;
        if (object) {
            setOwned(L, luaId, count - 1);
            objects.push_back(object);
        }
    }
    return objects;
}

// Every Lua id an engine object was pushed with.
std::vector<int> pushedIds(lua_State* L)
{
    std::vector<int> ids;
    if (!pushExistingRecord(L, TOLUA_REFID_PTR_MAPPING))
        return ids;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        ids.push_back(static_cast<int>(lua_tointeger(L, -1)));
    }
    lua_pop(L, 1);
    return ids;
}

}  // namespace

void luaTakeReference(lua_State* L, CCObject* object)
{
    if (!object)
        return;
    const int luaId = luaIdOf(L, object);
    if (luaId)
        setOwned(L, luaId, ownedById(L, luaId) + 1);
}

unsigned int luaOwnedReferences(lua_State* L, CCObject* object)
{
    return object ? ownedById(L, object->m_nLuaID) : 0;
}

bool luaGiveBackReference(lua_State* L, CCObject* object)
{
    if (!object || !dropOwned(L, object))
        return false;
    object->release();
    return true;
}

void luaGiveBackAllReferences(lua_State* L, CCObject* object)
{
    if (!object)
        return;
    // Never more than the object has, whatever the record says.
    const unsigned int count = std::min(ownedById(L, object->m_nLuaID), object->retainCount());
    if (!count)
        return;
    setOwned(L, object->m_nLuaID, 0);
    for (unsigned int i = 0; i < count; ++i)
        object->release();
}

void luaLetGoBeforeClose(lua_State* L)
{
    // while everything stands: what the script's finalizers queued so far
    luaRunPendingFinalizers(L);
    const std::vector<CCObject*> objects = takeCollectorReferences(L);
    for (int luaId : pushedIds(L)) {
        luaForgetObject(L, luaId);
        toluafix_remove_ccobject_by_refid(L, luaId);
    }
    // what the engine owns may be gone before the close (the director's end purged the file
    // utilities): no userdata reaches anything any more
    luaForgetEveryUserdata(L);
    luaRunFinalizersAtOnce(L);
    // Each still holds the reference taken off above: a release before frees none of them.
    for (CCObject* object : objects)
        object->release();
}

void luaMarkUninitialised(lua_State* L, CCObject* object)
{
    if (!object)
        return;
    const int luaId = luaIdOf(L, object);
    if (!luaId)
        return;
    luaPushRegistryTable(L, kUninitialisedKey, nullptr);
    lua_pushboolean(L, 1);
    lua_rawseti(L, -2, luaId);
    lua_pop(L, 1);
}

bool luaClaimFirstInit(lua_State* L, CCObject* object, const char* label)
{
    bool fresh = false;
    if (object && object->m_nLuaID && pushExistingRecord(L, kUninitialisedKey)) {
        lua_rawgeti(L, -1, object->m_nLuaID);
        fresh = lua_toboolean(L, -1) != 0;
        lua_pop(L, 2);
    }
    if (!fresh) {
        CCLog("%s refused: the object is initialised already (init only what new made, once)", label);
        return false;
    }
    clearEntry(L, kUninitialisedKey, object->m_nLuaID);
    return true;
}

void luaPushObjectPart(lua_State* L, CCObject* owner, void* part, const char* type)
{
    luaPushObjectUsertype(L, part, type, owner ? luaIdOf(L, owner) : 0);
}

void luaForgetObject(lua_State* L, int luaId)
{
    if (!luaId)
        return;
    clearEntry(L, kReferencesKey, luaId);
    clearEntry(L, kUninitialisedKey, luaId);
}

int luaRetain(lua_State* L, CCObject* self)
{
    self->retain();
    luaTakeReference(L, self);
    return 0;
}

int luaRelease(lua_State* L, CCObject* self)
{
    if (!luaGiveBackReference(L, self))
        return raiseNotOwned(L, "release");
    return 0;
}

// The pool gets one of the script's references, which it releases at the frame's end.
int luaAutorelease(lua_State* L, CCObject* self)
{
    if (!dropOwned(L, self))
        return raiseNotOwned(L, "autorelease");
    luaPushObject(L, self->autorelease(), "CCObject");
    return 1;
}

// A copy comes with a reference that its caller owns.
int luaCopy(lua_State* L, CCObject* self)
{
    CCObject* copy = self->copy();
    luaPushObject(L, copy, "CCObject");
    luaTakeReference(L, copy);
    return 1;
}

}  // namespace lua_binding
}  // namespace lantern
