#include "LuaCollection.h"

#include "LuaBindingSupport.h"
#include "platform/CCCommon.h"
#include "tolua_fix.h"

namespace lantern {
namespace lua_binding {

namespace {

// What a companion frees, and with what; pointer is null once it ran or was called off.
struct Companion
{
    void* pointer;  // first, as in a box: the collector reads the companion as the value's
    lua_CFunction collector;
    // The engine object's Lua id, 0 for a value: an object given back only while it lives.
    int luaId;
};

// Registry keys whose addresses are the keys.
// userdata -> its companion (weak keys: the companion is held as long as the userdata lives).
const char kCompanionsKey = 0;
// companion -> true (weak keys): every companion until Lua frees it, for the close.
const char kArmedKey = 0;
// The companions' metatable, whose __gc runs the collector.
const char kCompanionMetaKey = 0;
// class table -> the collector its registration gave it.
const char kCollectorsKey = 0;
// a value's address -> its companion (weak values), for the value's later userdata.
const char kByAddressKey = 0;

const char* const kToluaCollectorKey = ".collector";

// The companion whose collector runs now.
const void* s_collecting = nullptr;

void pushRecord(lua_State* L, const char& key, const char* weakMode)
{
    luaPushPrivateTable(L, &key, weakMode);
}

// Whether the engine object with the Lua id still lives at the address.
bool livesUnder(lua_State* L, int luaId, void* pointer)
{
    lua_pushstring(L, TOLUA_REFID_PTR_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, -1, luaId);
    const bool lives = lua_touserdata(L, -1) == pointer;
    lua_pop(L, 2);
    return lives;
}

// __gc of a companion: the userdata it stood for is gone, and so is every view of its value.
int runCompanion(lua_State* L)
{
    Companion* companion = static_cast<Companion*>(lua_touserdata(L, 1));
    if (!companion || !companion->pointer)
        return 0;
    if (companion->luaId && !livesUnder(L, companion->luaId, companion->pointer)) {
        companion->pointer = nullptr;
        return 0;
    }
    // The collector takes the companion for the value's box: its first word is the pointer.
    lua_pushcfunction(L, companion->collector);
    lua_pushvalue(L, 1);
    const void* previous = s_collecting;
    s_collecting = companion;
    if (lua_pcall(L, 1, 0, 0) != 0) {
        CCLog("[LUA ERROR] a collector failed: %s", lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no message)");
        lua_pop(L, 1);
    }
    s_collecting = previous;
    // no userdata of a value is left; nor is the record they were tracked in
    if (!companion->luaId)
        luaForgetAddress(L, companion->pointer);
    companion->pointer = nullptr;
    return 0;
}

void pushCompanionMeta(lua_State* L)
{
    static const luaL_Reg kEvents[] = {{"__gc", runCompanion}, {nullptr, nullptr}};
    luaPushPrivateMetatable(L, &kCompanionMetaKey, kEvents);
}

// The companion of the userdata at ud, if it has one that has not run; nothing pushed.
Companion* companionOf(lua_State* L, int ud)
{
    pushRecord(L, kCompanionsKey, "k");
    lua_pushvalue(L, ud);
    lua_rawget(L, -2);
    Companion* companion = static_cast<Companion*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return companion && companion->pointer ? companion : nullptr;
}

// The value of a live userdata that Lua does not hold in its own block: what a companion frees.
void* collectablePointer(lua_State* L, int ud)
{
    if (lua_type(L, ud) != LUA_TUSERDATA || lua_objlen(L, ud) < sizeof(void*) || luaHoldsValueInline(L, ud))
        return nullptr;
    return *static_cast<void**>(lua_touserdata(L, ud));
}

}  // namespace

void luaRecordCollectors(lua_State* L)
{
    const int top = lua_gettop(L);
    pushRecord(L, kCollectorsKey, nullptr);
    const int collectors = top + 1;
    luaPushClassTables(L);
    const int classes = top + 2;
    const int count = static_cast<int>(lua_objlen(L, classes));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, classes, i);
        const int mt = lua_gettop(L);
        lua_pushvalue(L, mt);
        lua_rawget(L, collectors);
        const bool recorded = !lua_isnil(L, -1);
        lua_pop(L, 1);
        lua_pushstring(L, kToluaCollectorKey);
        lua_rawget(L, mt);
        if (!recorded && lua_iscfunction(L, -1)) {
            lua_pushvalue(L, mt);
            lua_insert(L, -2);
            lua_rawset(L, collectors);
        }
        lua_settop(L, classes);
    }
    lua_settop(L, top);
}

bool luaCollectWith(lua_State* L, int index, lua_CFunction collector)
{
    index = luaAbsoluteIndex(L, index);
    void* pointer = collectablePointer(L, index);
    if (!pointer || !collector || companionOf(L, index))
        return false;
    Companion* companion = static_cast<Companion*>(lua_newuserdata(L, sizeof(Companion)));
    companion->pointer = pointer;
    companion->collector = collector;
    companion->luaId = toluafix_refid_of_pointer(L, pointer);
    pushCompanionMeta(L);
    lua_setmetatable(L, -2);
    pushRecord(L, kArmedKey, "k");
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    pushRecord(L, kCompanionsKey, "k");
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (!companion->luaId) {
        pushRecord(L, kByAddressKey, "v");
        lua_pushlightuserdata(L, pointer);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        luaTrackValueUserdata(L, index);
    }
    lua_pop(L, 1);
    return true;
}

void luaShareCollection(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    void* pointer = collectablePointer(L, index);
    if (!pointer || companionOf(L, index))
        return;
    pushRecord(L, kByAddressKey, "v");
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    const Companion* companion = static_cast<const Companion*>(lua_touserdata(L, -1));
    if (companion && companion->pointer == pointer && !companion->luaId) {
        pushRecord(L, kCompanionsKey, "k");
        lua_pushvalue(L, index);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

bool luaCollectAsItsClass(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    if (!lua_getmetatable(L, index))
        return false;
    pushRecord(L, kCollectorsKey, nullptr);
    lua_insert(L, -2);
    lua_rawget(L, -2);
    const lua_CFunction collector = lua_tocfunction(L, -1);
    lua_pop(L, 2);
    return luaCollectWith(L, index, collector);
}

bool luaIsCollected(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    return lua_type(L, index) == LUA_TUSERDATA && companionOf(L, index);
}

bool luaStopCollecting(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    Companion* companion = companionOf(L, index);
    if (!companion)
        return false;
    companion->pointer = nullptr;
    pushRecord(L, kCompanionsKey, "k");
    lua_pushvalue(L, index);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return true;
}

bool luaCollecting(lua_State* L)
{
    return s_collecting && lua_touserdata(L, 1) == s_collecting;
}

std::vector<int> luaTakeCollectedObjectIds(lua_State* L)
{
    std::vector<int> ids;
    pushRecord(L, kArmedKey, "k");
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pop(L, 1);
        Companion* companion = static_cast<Companion*>(lua_touserdata(L, -1));
        if (companion && companion->pointer && companion->luaId &&
            livesUnder(L, companion->luaId, companion->pointer)) {
            companion->pointer = nullptr;
            ids.push_back(companion->luaId);
        }
    }
    lua_pop(L, 1);
    return ids;
}

}  // namespace lua_binding
}  // namespace lantern
