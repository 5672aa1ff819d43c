#include "LuaBindingSupport.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "platform/linux/CCApplication.h"
#include "textures/CCTextureAtlas.h"

namespace lantern {
namespace lua_binding {

namespace {

// tolua's registry table of base names: super[metatable][base name] is true.
const char* const kToluaSuperKey = "tolua_super";
// The table of property getters that tolua keeps in a class metatable.
const char* const kToluaGettersKey = ".get";
// The C lookup of each class metatable: registry[key][metatable] is luaClassIndex's closure,
// which keeps tolua's own lookup as its first upvalue.
const char* const kClassIndexesKey = "lantern_class_indexes";
// What the classes share, by the tolua event they replace (a light userdata of its C
// function): luaClassIndex's closure, the Lua lookup and the Lua store.
const char* const kSharedIndexesKey = "lantern_shared_class_indexes";
const char* const kClassLookupsKey = "lantern_class_lookups";
const char* const kClassStoresKey = "lantern_class_stores";
// The functions that make the Lua lookup and store, compiled once a state.
const char* const kLuaLookupMakerKey = "lantern_class_lookup_maker";
const char* const kLuaStoreMakerKey = "lantern_class_store_maker";
// Each userdata that has a peer table -> that table, beside the userdata's environment where
// tolua keeps it, for the Lua lookups to read. Weak keys and values: the environment alone
// keeps the peer, for as long as its userdata lives (a finaliser's run included), so the
// table neither keeps a userdata alive through its peer nor holds a peer past its userdata.
const char* const kPeersKey = "lantern_peers";
// The most metatables a class chain may pass through: the script API's deepest is a tenth
// of it, so a chain that goes on is one a script looped (setmetatable on a class table).
const int kClassChainDeepest = 64;
// What the record of a freed argument expects: "live CCArray".
const char* const kLivePrefix = "live ";
// Where an array view keeps its object's address, as tolua's views do.
const char* const kArraySelfKey = ".self";

using TypeIndex = std::unordered_map<std::string_view, size_t>;

void addType(LuaTypeSet* set, const TypeIndex& index, const char* name)
{
    const auto found = index.find(name);
    if (found != index.end())
        set->bits[found->second >> 3] |= static_cast<unsigned char>(1u << (found->second & 7));
}

// Pushes the set of the metatable at mt, as tolua's test reads it: the metatable's own
// registered name and every true entry of its super table (at super, maybe nil).
void pushTypeSet(lua_State* L, int mt, int super, const TypeIndex& index, size_t count)
{
    const size_t bytes = offsetof(LuaTypeSet, bits) + count / 8 + 1;
    LuaTypeSet* set = static_cast<LuaTypeSet*>(lua_newuserdata(L, bytes));
    memset(set, 0, bytes);
    set->owner = lua_topointer(L, mt);
    set->count = count;
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TSTRING)
        addType(set, index, lua_tostring(L, -1));
    lua_pop(L, 1);
    if (!lua_istable(L, super))
        return;
    lua_pushvalue(L, mt);
    lua_rawget(L, super);
    if (lua_istable(L, -1)) {
        const int bases = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, bases)) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_toboolean(L, -1))
                addType(set, index, lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// A view into a value holds the value's userdata from itself, where a collection follows the
// reference only while the view is reachable: a value whose peer keeps a view of it (r.sizeView
// = r.size) is garbage with the view. A weak-keyed table from views to owners kept both for
// ever, its weak keys being no ephemerons in this LuaJIT (the owner, a value there, reaches
// the key through its peer). A userdata view keeps its owner in its environment, a holder that
// also keeps the script's peer, if any; an array field's view, a table, keeps it in itself.
// Light userdata of these statics are the holder's keys and mark its metatable: no script
// names them.
const char kHolderOwnerKey = 0;
const char kHolderPeerKey = 0;
const char kHolderMetaKey = 0;
const char kArrayOwnerKey = 0;

void pushStaticKey(lua_State* L, const char& key)
{
    lua_pushlightuserdata(L, const_cast<char*>(&key));
}

// tolua reads and writes a userdata's environment as its peer, with events (a field stored on
// an object without a setter): on a holder they reach the script's peer, made at the first
// store, as tolua makes one.
int holderIndex(lua_State* L)
{
    pushStaticKey(L, kHolderPeerKey);
    lua_rawget(L, 1);
    if (!lua_istable(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    return 1;
}

int holderNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    pushStaticKey(L, kHolderPeerKey);
    lua_rawget(L, 1);
    if (!lua_istable(L, 4)) {
        lua_pop(L, 1);
        lua_newtable(L);
        pushStaticKey(L, kHolderPeerKey);
        lua_pushvalue(L, 4);
        lua_rawset(L, 1);
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_settable(L, 4);
    return 0;
}

void pushHolderMeta(lua_State* L)
{
    static const luaL_Reg kEvents[] = {{"__index", holderIndex}, {"__newindex", holderNewIndex}, {nullptr, nullptr}};
    luaPushPrivateMetatable(L, &kHolderMetaKey, kEvents);
}

// Pushes the environment of the userdata at the index when it is a holder; false, with nothing
// pushed, otherwise.
bool pushHolderOf(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return false;
    lua_getfenv(L, index);
    if (luaIsViewHolder(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// The object's array field (kmMat4's mat) as tolua makes it, a table with the object's
// address under ".self" whose metatable (at meta) reads and writes the elements, kept in the
// object's peer so that the field is one table. The view is recorded with its object, the
// only owner the accessors take: a table made up by a script addresses nothing.
int pushArrayView(lua_State* L, int meta)
{
    lua_newtable(L);
    const int view = lua_gettop(L);
    lua_pushstring(L, kArraySelfKey);
    lua_pushlightuserdata(L, *static_cast<void**>(lua_touserdata(L, 1)));
    lua_rawset(L, view);
    lua_pushvalue(L, meta);
    lua_setmetatable(L, view);
    luaKeepOwnerAlive(L, view, 1);
    luaPushPeer(L, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        luaSetPeer(L, 1, lua_gettop(L));
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, view);
    lua_settable(L, -3);
    lua_settop(L, view);
    return 1;
}

}  // namespace

namespace {

// Makes the Lua lookup and store that the class tables share, which the JIT follows through
// a method call or a field's read and write. The lookup reads the object's peer (with a normal
// table read, as tolua reads it, so a peer whose metatable is a Lua class finds that class's
// methods), then walks the object's class chain: each metatable's own entry, nil at the
// chain's end; a property getter on the way or a key that reads as a number hands over to C.
// The store puts a name (a key that starts with a letter or '_' and reads as no number) in an
// existing peer when no metatable on the way has a setter for it. Anything else goes to luaClassIndex (cindex, told that the peer was read) or to the
// guarded store (cstore), as does an object whose metatable holds another __index or
// __newindex (a script's wrapper: the walk is tolua's only under tolua's events). One closure
// of each, shared, is one function to the JIT, whose upvalues it takes as constants. Eight
// levels are written out, no loop, so that the JIT keeps the walk in the caller's trace; a
// deeper chain goes on in C.
const char* const kLuaClassFunctions = R"(
local peers = ...
local rawget, getmetatable, type, tonumber, byte = rawget, getmetatable, type, tonumber, string.byte
-- One class table of the lookup's walk: its entry, the next table up, and whether the walk
-- ended there (with the entry, or with nothing at the chain's end; false: hand over).
local function step(level, key)
  local value = rawget(level, key)
  if value ~= nil then
    return value, nil, true
  end
  local getters = rawget(level, '.get')
  if type(getters) == 'table' and rawget(getters, key) ~= nil then
    return nil, nil, false
  end
  local up = getmetatable(level)
  if up == nil then
    return nil, nil, true
  end
  if type(up) ~= 'table' then
    return nil, nil, false
  end
  return nil, up, false
end
-- One class table of the store's walk: the next table up, and whether the walk ended there
-- without a setter (false with no table: hand over).
local function storeStep(level, key)
  local setters = rawget(level, '.set')
  if type(setters) == 'table' and rawget(setters, key) ~= nil then
    return nil, false
  end
  local up = getmetatable(level)
  if up == nil then
    return nil, true
  end
  if type(up) ~= 'table' then
    return nil, false
  end
  return up, false
end
local function lower(c)
  if c and c >= 65 and c <= 90 then return c + 32 end
  return c
end
-- Whether the key is a plain name, which tolua does not read as an index: a text that does
-- not convert to a number. Of the names that start with a letter, only 'inf...' and 'nan...'
-- may; tonumber reads those and the rest.
local function plainName(key)
  local first, second, third = byte(key, 1, 3)
  first = lower(first) or 0
  if first == 95 or (first >= 97 and first <= 122 and first ~= 105 and first ~= 110) then
    return true
  end
  second, third = lower(second), lower(third)
  if (first == 105 and second == 110 and third == 102) or (first == 110 and second == 97 and third == 110) or
      first < 97 or first > 122 then
    return tonumber(key) == nil
  end
  return true
end
local function makeLookup(cindex)
  local function lookup(object, key)
    local peer = rawget(peers, object)
    if peer ~= nil then
      local value = peer[key]
      if value ~= nil then
        return value
      end
    end
    if type(object) ~= 'userdata' then
      return cindex(object, key)
    end
    local class = getmetatable(object)
    if type(key) == 'string' and type(class) == 'table' and rawget(class, '__index') == lookup then
      local value, level, ended = step(class, key)
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if level then value, level, ended = step(level, key) end
      if ended and plainName(key) then
        return value
      end
    end
    return cindex(object, key, true)
  end
  return lookup
end
-- Whether the key starts as a name does (a letter or '_') and is one: the store's own keys.
local function nameKey(key)
  local first = lower(byte(key, 1))
  return (first == 95 or (first ~= nil and first >= 97 and first <= 122)) and plainName(key)
end
local function makeStore(cstore)
  local function store(object, key, value)
    local peer = rawget(peers, object)
    if peer ~= nil and type(key) == 'string' then
      local class = getmetatable(object)
      if type(class) == 'table' and rawget(class, '__newindex') == store and nameKey(key) then
        local level, ended = storeStep(class, key)
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if level then level, ended = storeStep(level, key) end
        if ended then
          peer[key] = value
          return
        end
      end
    end
    return cstore(object, key, value)
  end
  return store
end
return makeLookup, makeStore
)";

void pushPeers(lua_State* L)
{
    luaPushRegistryTable(L, kPeersKey, "kv");
}

// registry[key][mt] = the value at value.
void recordFor(lua_State* L, const char* key, int mt, int value)
{
    luaPushRegistryTable(L, key, nullptr);
    lua_pushvalue(L, mt);
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes registry[key][original], the function shared by the classes whose tolua event is
// original; nil when there is none yet.
void pushShared(lua_State* L, const char* key, lua_CFunction original)
{
    luaPushRegistryTable(L, key, nullptr);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(original));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void recordShared(lua_State* L, const char* key, lua_CFunction original, int value)
{
    luaPushRegistryTable(L, key, nullptr);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(original));
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes the maker under the key (the lookup's or the store's), compiling both once a state;
// false, with nothing pushed, without them (no memory).
bool pushClassFunctionMaker(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    if (luaL_loadbuffer(L, kLuaClassFunctions, strlen(kLuaClassFunctions), "=class lookup") != 0) {
        lua_pop(L, 1);
        return false;
    }
    pushPeers(L);
    if (lua_pcall(L, 1, 2, 0) != 0) {
        lua_pop(L, 1);
        return false;
    }
    if (!lua_isfunction(L, -2) || !lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_pushstring(L, kLuaStoreMakerKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, kLuaLookupMakerKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    return true;
}

// Pushes the Lua function shared (under sharedKey) by the classes whose tolua event is
// original, made by the maker under makerKey over the C function at fallback the first time;
// false, with nothing pushed, without one (no memory).
bool pushSharedFunction(lua_State* L, const char* sharedKey, const char* makerKey, lua_CFunction original,
                        int fallback)
{
    pushShared(L, sharedKey, original);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    if (!pushClassFunctionMaker(L, makerKey))
        return false;
    lua_pushvalue(L, fallback);
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    recordShared(L, sharedKey, original, lua_gettop(L));
    return true;
}

// Stands the function on top in place of the event's C function on the class table at mt.
void replaceEvent(lua_State* L, int mt, const char* event)
{
    lua_pushstring(L, event);
    lua_insert(L, -2);
    lua_rawset(L, mt);
}

}  // namespace

// The classes whose __index is the same C function (tolua's lookup) share one luaClassIndex
// closure, which keeps that function as its upvalue with the name of tolua's property table,
// and one Lua lookup over it; each class table records its closure, and stands the Lua lookup
// in place of tolua's __index (the closure itself when the Lua lookup could not be made).
void luaUseClassIndex(lua_State* L, int mt)
{
    lua_pushstring(L, "__index");
    lua_rawget(L, mt);
    const lua_CFunction original = lua_tocfunction(L, -1);
    if (!original || original == luaClassIndex || lua_getupvalue(L, -1, 1)) {
        lua_settop(L, mt);
        return;
    }
    pushShared(L, kSharedIndexesKey, original);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushstring(L, kToluaGettersKey);
        lua_pushcclosure(L, luaClassIndex, 2);
        recordShared(L, kSharedIndexesKey, original, lua_gettop(L));
    }
    const int cindex = lua_gettop(L);
    recordFor(L, kClassIndexesKey, mt, cindex);
    if (pushSharedFunction(L, kClassLookupsKey, kLuaLookupMakerKey, original, cindex))
        lua_replace(L, cindex);
    replaceEvent(L, mt, "__index");
    lua_settop(L, mt);
}

void luaUseClassStore(lua_State* L, int mt, lua_CFunction guarded)
{
    lua_pushstring(L, "__newindex");
    lua_rawget(L, mt);
    const int cstore = lua_gettop(L);
    if (lua_tocfunction(L, cstore) != guarded || !lua_getupvalue(L, cstore, 1)) {
        lua_settop(L, mt);
        return;
    }
    const lua_CFunction original = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (original && pushSharedFunction(L, kClassStoresKey, kLuaStoreMakerKey, original, cstore))
        replaceEvent(L, mt, "__newindex");
    lua_settop(L, mt);
}

void luaNotePeer(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    index = luaAbsoluteIndex(L, index);
    pushPeers(L);
    lua_pushvalue(L, index);
    luaPushPeer(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool luaIsViewHolder(lua_State* L, int index)
{
    if (!lua_istable(L, index) || !lua_getmetatable(L, index))
        return false;
    pushStaticKey(L, kHolderMetaKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool holder = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return holder;
}

bool luaIsView(lua_State* L, int index)
{
    if (!pushHolderOf(L, index))
        return false;
    lua_pop(L, 1);
    return true;
}

void luaPushPeer(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA) {
        lua_pushnil(L);
        return;
    }
    lua_getfenv(L, index);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, TOLUA_NOPEER)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    if (!luaIsViewHolder(L, -1))
        return;
    pushStaticKey(L, kHolderPeerKey);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void luaSetPeer(lua_State* L, int index, int peer)
{
    index = luaAbsoluteIndex(L, index);
    peer = luaAbsoluteIndex(L, peer);
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    const bool table = lua_istable(L, peer) && !lua_rawequal(L, peer, TOLUA_NOPEER);
    if (pushHolderOf(L, index)) {
        pushStaticKey(L, kHolderPeerKey);
        if (table)
            lua_pushvalue(L, peer);
        else
            lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    } else {
        lua_pushvalue(L, table ? peer : TOLUA_NOPEER);
        lua_setfenv(L, index);
    }
    luaNotePeer(L, index);
}

namespace {

// A first letter after which a text never reads as a number: an ASCII letter or '_', but
// none that starts "inf" or "nan".
bool startsPlainName(char first)
{
    const char lower = static_cast<char>(first | 0x20);
    if (lower == 'i' || lower == 'n')
        return false;
    return (lower >= 'a' && lower <= 'z') || first == '_';
}

// A key that tolua reads as an index: a number, or a string that converts to one ("10",
// " 1", "inf", "nan").
bool readsAsIndex(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type == LUA_TNUMBER)
        return true;
    if (type != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* key = lua_tolstring(L, index, &length);
    const bool plainName = length > 0 && startsPlainName(key[0]);
    return !plainName && lua_isnumber(L, index);
}

}  // namespace

bool luaClassChainEnds(lua_State* L, int index)
{
    const int top = lua_gettop(L);
    lua_pushvalue(L, index);
    int levels = 0;
    while (levels <= kClassChainDeepest && lua_getmetatable(L, -1)) {
        lua_replace(L, -2);
        ++levels;
    }
    lua_settop(L, top);
    return levels <= kClassChainDeepest;
}

int luaRaiseClassLoop(lua_State* L)
{
    return luaL_error(L, "loop in the class chain of this %s: a class table's metatable leads back to it",
                      luaL_typename(L, 1));
}

namespace {

// tolua's own lookup (upvalue 1) walks the chain of the value at 1 without end when the
// chain loops: it runs only on a chain that ends.
int toluaIndex(lua_State* L)
{
    if (!luaClassChainEnds(L, 1))
        return luaRaiseClassLoop(L);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// What the peer of the userdata at 1 holds under the key at 2, read as tolua reads it (with
// the peer's metamethods), pushed; false, with nothing pushed, for no peer or nothing there.
bool pushPeerValue(lua_State* L)
{
    luaPushPeer(L, 1);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 2);
    return false;
}

// Calls the function at the top with the object and the key, for one result.
int callWithObjectAndKey(lua_State* L)
{
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// tolua's walk for the userdata at 1 and the key at 2, after its peer: each metatable in turn
// gives, for a key that reads as an index, what its ".geti" function gives, else its own
// entry, what its getter gives (a C function in ".get") or the view of its array field; nil
// when none does. A chain that has not ended after kClassChainDeepest metatables loops.
int walkClassChain(lua_State* L)
{
    const bool index = readsAsIndex(L, 2);
    lua_pushvalue(L, 1);
    const int mt = 3;
    for (int levels = 0; lua_getmetatable(L, mt); ++levels) {
        if (levels == kClassChainDeepest)
            return luaRaiseClassLoop(L);
        lua_replace(L, mt);
        if (index) {
            lua_pushstring(L, ".geti");
            lua_rawget(L, mt);
            if (lua_isfunction(L, -1))
                return callWithObjectAndKey(L);
            lua_settop(L, mt);
            continue;
        }
        lua_pushvalue(L, 2);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_rawget(L, mt);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_iscfunction(L, -1))
                return callWithObjectAndKey(L);
            if (lua_istable(L, -1))
                return pushArrayView(L, lua_gettop(L));
        }
        lua_settop(L, mt);
    }
    lua_pushnil(L);
    return 1;
}

}  // namespace

int luaClassIndex(lua_State* L)
{
    // The Lua lookup hands over with true third: it has read the peer.
    const bool peerRead = lua_toboolean(L, 3) != 0;
    lua_settop(L, 2);
    // A class table, or anything else that is no userdata, takes tolua's way.
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return toluaIndex(L);
    if (!peerRead && pushPeerValue(L))
        return 1;
    return walkClassChain(L);
}

int luaIsUsertypeUnseen(lua_State* L, int index, const char* name, int optional, tolua_Error* err, bool boxed)
{
    if (!boxed && luaNeverUsertype(lua_type(L, index)))
        return luaRefuseUsertype(index, name, err);
    return tolua_isusertype(L, index, name, optional, err);
}

int luaRefuseFreed(int index, const char* name, tolua_Error* err)
{
    // The record's type outlives the call: one text per type name, kept for the process.
    static std::unordered_set<std::string> s_expected;
    const char* expected = s_expected.insert(std::string(kLivePrefix) + name).first->c_str();
    return luaRefuseUsertype(index, expected, err);
}

bool luaRefusedAsGone(const tolua_Error* err)
{
    return err->type && strncmp(err->type, kLivePrefix, strlen(kLivePrefix)) == 0;
}

int luaIsNilOrLive(lua_State* L, int index, const char* name, tolua_Error* err)
{
    if (lua_isnoneornil(L, index) || tolua_tousertype(L, index, nullptr))
        return 1;
    return luaRefuseFreed(index, name, err);
}

int luaIsUsertypeNamed(lua_State* L, int index, const char* name, int optional, tolua_Error* err)
{
    if (!tolua_isusertype(L, index, name, optional, err))
        return 0;
    return luaHoldsLive(L, index, lua_type(L, index) == LUA_TUSERDATA ? lua_touserdata(L, index) : nullptr, name, err);
}

namespace {

// Replaces the key on top with the registry table under it, made on first use.
void pushRegistryTableUnderKey(lua_State* L, const char* weakMode)
{
    lua_pushvalue(L, -1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        if (weakMode) {
            lua_newtable(L);
            lua_pushstring(L, "__mode");
            lua_pushstring(L, weakMode);
            lua_rawset(L, -3);
            lua_setmetatable(L, -2);
        }
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_remove(L, -2);
}

}  // namespace

void luaPushRegistryTable(lua_State* L, const char* key, const char* weakMode)
{
    lua_pushstring(L, key);
    pushRegistryTableUnderKey(L, weakMode);
}

void luaPushPrivateTable(lua_State* L, const void* key, const char* weakMode)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    pushRegistryTableUnderKey(L, weakMode);
}

void luaPushPrivateMetatable(lua_State* L, const void* key, const luaL_Reg* events)
{
    luaPushPrivateTable(L, key, nullptr);
    lua_pushstring(L, events->name);
    lua_rawget(L, -2);
    const bool made = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (made)
        return;
    for (const luaL_Reg* event = events; event->name; ++event) {
        lua_pushstring(L, event->name);
        lua_pushcfunction(L, event->func);
        lua_rawset(L, -3);
    }
}

bool luaIsClassTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return false;
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool registered = false;
    if (lua_type(L, -1) == LUA_TSTRING) {
        lua_rawget(L, LUA_REGISTRYINDEX);
        registered = lua_rawequal(L, -1, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index) != 0;
    }
    lua_pop(L, 1);
    return registered;
}

void luaPushClassTables(lua_State* L)
{
    lua_newtable(L);
    const int classes = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        // under its name, not under a second name tolua gave it
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool named = lua_rawequal(L, -1, -3) != 0;
            lua_pop(L, 1);
            if (named)
                lua_rawseti(L, classes, ++count);
            else
                lua_pop(L, 1);
        } else {
            lua_pop(L, 1);
        }
    }
}

std::string luaToStdString(lua_State* L, int index, const char* fallback)
{
    const char* text = tolua_tostring(L, index, fallback);
    return text ? std::string(text) : std::string();
}

bool luaIsEnumValue(lua_State* L, int index, int optional, const int* values, size_t count,
                    const char* type, tolua_Error* err)
{
    if (!tolua_isnumber(L, index, optional, err))
        return false;
    if (optional && lua_gettop(L) < index)
        return true;
    const int value = luaNumberTo<int>(tolua_tonumber(L, index, 0));
    if (std::find(values, values + count, value) != values + count)
        return true;
    err->index = index;
    err->array = 0;
    err->type = type;
    return false;
}

void luaIndexUsertypes(lua_State* L, const char* const* names, size_t count)
{
    TypeIndex index;
    for (size_t i = 0; i < count; ++i)
        index.emplace(names[i], i);
    const int top = lua_gettop(L);
    lua_pushstring(L, kToluaSuperKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int super = lua_gettop(L);
    for (size_t i = 0; i < count; ++i) {
        luaL_getmetatable(L, names[i]);
        if (lua_istable(L, -1)) {
            const int mt = lua_gettop(L);
            pushTypeSet(L, mt, super, index, count);
            lua_rawseti(L, mt, kLuaTypeSetSlot);
            luaUseClassIndex(L, mt);
        }
        lua_settop(L, super);
    }
    lua_settop(L, top);
}

bool luaIsBytes(lua_State* L, int index, int optional, tolua_Error* err)
{
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING || (optional && type == LUA_TNONE))
        return true;
    err->index = index;
    err->array = 0;
    err->type = "string";
    return false;
}

void* luaToBytes(lua_State* L, int index)
{
    return const_cast<char*>(lua_tostring(L, index));
}

bool luaBytesHold(lua_State* L, int index, long length)
{
    return length >= 0 && lua_type(L, index) == LUA_TSTRING && static_cast<size_t>(length) <= lua_objlen(L, index);
}

void luaDropLuaOnlyBase(lua_State* L, const char* type, const char* base)
{
    const std::string constType = std::string(kLuaConstPrefix) + type;
    const std::string constBase = std::string(kLuaConstPrefix) + base;
    // A type is also its const type, and its const type the const base's.
    const std::pair<const char*, const char*> entries[] = {
        {type, base}, {type, constBase.c_str()}, {constType.c_str(), constBase.c_str()}};
    lua_pushstring(L, kToluaSuperKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const auto& entry : entries) {
        luaL_getmetatable(L, entry.first);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, entry.second);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

bool luaHoldsChild(CCNode* parent, CCNode* child)
{
    CCArray* children = parent->getChildren();
    return children && children->containsObject(child);
}

bool luaParentAgrees(CCNode* child, CCNode* parent)
{
    if (parent)
        return luaHoldsChild(parent, child);
    CCNode* current = child->getParent();
    return !current || !luaHoldsChild(current, child);
}

void* luaArrayOwner(lua_State* L, int index, const char* type)
{
    if (!lua_istable(L, index))
        return nullptr;
    index = luaAbsoluteIndex(L, index);
    const int top = lua_gettop(L);
    pushStaticKey(L, kArrayOwnerKey);
    lua_rawget(L, index);
    void* owner = nullptr;
    tolua_Error err;
    if (lua_type(L, -1) == LUA_TUSERDATA && tolua_isusertype(L, -1, type, 0, &err))
        owner = *static_cast<void**>(lua_touserdata(L, top + 1));
    lua_settop(L, top);
    return owner;
}

void luaKeepOwnerAlive(lua_State* L, int viewIndex, int ownerIndex)
{
    const int view = luaAbsoluteIndex(L, viewIndex);
    const int owner = luaAbsoluteIndex(L, ownerIndex);
    if (lua_type(L, owner) != LUA_TUSERDATA)
        return;
    // An array field's view is a table: it holds its owner itself.
    if (lua_istable(L, view)) {
        pushStaticKey(L, kArrayOwnerKey);
        lua_pushvalue(L, owner);
        lua_rawset(L, view);
        return;
    }
    if (lua_type(L, view) != LUA_TUSERDATA)
        return;
    if (!pushHolderOf(L, view)) {
        luaPushPeer(L, view);
        lua_newtable(L);
        pushHolderMeta(L);
        lua_setmetatable(L, -2);
        // a peer the userdata had stays its peer
        pushStaticKey(L, kHolderPeerKey);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pushvalue(L, -1);
        lua_setfenv(L, view);
        lua_remove(L, -2);
    }
    pushStaticKey(L, kHolderOwnerKey);
    lua_pushvalue(L, owner);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void luaDetachUserdata(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    if (!lua_isuserdata(L, index) || lua_islightuserdata(L, index))
        return;
    void** box = static_cast<void**>(lua_touserdata(L, index));
    if (!*box)
        return;
    if (luaHoldsValueInline(L, index)) {
        // in no table of the runtime's; a view at the same address is another userdata
        *box = nullptr;
        return;
    }
    luaStopCollecting(L, index);
    luaClearUserdata(L, index);
}

void* luaNewInlineBlock(lua_State* L, size_t bytes)
{
    char* block = static_cast<char*>(lua_newuserdata(L, kLuaInlineValueOffset + bytes));
    void* value = block + kLuaInlineValueOffset;
    *reinterpret_cast<void**>(block) = value;
    return value;
}

void luaTypeInlineValue(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        lua_pushnil(L);
        return;
    }
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
}

bool luaHoldsValueInline(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) <= kLuaInlineValueOffset)
        return false;
    char* block = static_cast<char*>(lua_touserdata(L, index));
    return *reinterpret_cast<void**>(block) == block + kLuaInlineValueOffset;
}

void luaPushPointerResult(lua_State* L, void* pointer, const char* type)
{
    const char* at = static_cast<const char*>(pointer);
    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        if (!luaHoldsValueInline(L, i))
            continue;
        const char* value = static_cast<const char*>(lua_touserdata(L, i)) + kLuaInlineValueOffset;
        if (at < value || at >= value + (lua_objlen(L, i) - kLuaInlineValueOffset))
            continue;
        tolua_Error err;
        const bool whole = at == value && tolua_isusertype(L, i, type, 0, &err);
        lua_settop(L, top);
        if (whole) {
            lua_pushvalue(L, i);
            return;
        }
        luaPushUsertype(L, pointer, type);
        luaKeepOwnerAlive(L, -1, i);
        return;
    }
    luaPushNativeUsertype(L, pointer, type);
}

void luaLetGo(lua_State* L, CCApplication* application, LuaLetGo what)
{
    (void)L;
    (void)what;
    if (application)
        CCLog("CCApplication: the application stays; Lua only lets go of its value");
}

bool luaIsAncestor(CCNode* ancestor, CCNode* node)
{
    for (CCNode* up = node ? node->getParent() : nullptr; up; up = up->getParent())
    {
        if (up == ancestor)
        {
            return true;
        }
    }
    return false;
}

CCTextureAtlas* luaBatchAtlasOf(CCSprite* sprite)
{
    CCSpriteBatchNode* batch = sprite->getBatchNode();
    return batch ? batch->getTextureAtlas() : nullptr;
}

CCArray* luaCopyOfArray(CCArray* array)
{
    if (!array)
    {
        return nullptr;
    }
    CCArray* copy = CCArray::createWithCapacity(std::max(array->count(), 1u));
    copy->addObjectsFromArray(array);
    return copy;
}

int luaPushImageData(lua_State* L, CCImage* image)
{
    const unsigned char* data = image->getData();
    if (!data) {
        lua_pushnil(L);
        return 1;
    }
    const size_t bytesPerPixel = (image->hasAlpha() ? 4u : 3u) * image->getBitsPerComponent() / 8u;
    const size_t limit = static_cast<size_t>(image->getWidth()) * image->getHeight() * bytesPerPixel;
    const void* zero = std::memchr(data, 0, limit);
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : limit;
    lua_pushlstring(L, reinterpret_cast<const char*>(data), length);
    return 1;
}

int luaAtlasSetQuads(lua_State* L, CCTextureAtlas* atlas, ccV3F_C4B_T2F_Quad* quads)
{
    ccV3F_C4B_T2F_Quad* own = atlas->getQuads();
    if (quads == own)
        return 0;
    if (atlas->getCapacity() != 1 || !own) {
        CCLog("CCTextureAtlas: setQuads from Lua holds one quad, the atlas %u", atlas->getCapacity());
        tolua_Error err;
        err.index = 2;
        err.array = 0;
        err.type = "one quad for an atlas of capacity 1";
        tolua_error(L, "#ferror in function 'setQuads'.", &err);
        return 0;
    }
    *own = *quads;
    return 0;
}

int luaPushAtlasQuads(lua_State* L, CCTextureAtlas* atlas)
{
    const ccV3F_C4B_T2F_Quad* quads = atlas->getCapacity() > 0 ? atlas->getQuads() : nullptr;
    luaPushValueCopyOf(L, quads, "ccV3F_C4B_T2F_Quad");
    return 1;
}

int luaNewRenderTextureImage(lua_State* L, CCRenderTexture* target)
{
    // The read-back's one reference becomes the script's.
    CCImage* image = target->newCCImage(true);
    luaPushObject(L, image, "CCImage");
    luaTakeReference(L, image);
    return 1;
}

}  // namespace lua_binding
}  // namespace lantern
