#include "Lua_loader.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

extern "C" {
#include "lauxlib.h"
}

namespace {

const char* const kScriptSuffix = ".lua";

// res.scripts.start and res/scripts/start.lua both name res/scripts/start.lua.
std::string scriptPathForModule(const std::string& moduleName)
{
    std::string path = moduleName;
    size_t suffix = path.rfind(kScriptSuffix);
    if (suffix != std::string::npos)
    {
        path.erase(suffix);
    }
    std::replace(path.begin(), path.end(), '.', '/');
    return path + kScriptSuffix;
}

enum class LoadResult
{
    Loaded,
    Missing,
    Broken
};

// Pushes the chunk when loaded, the error text when broken, nothing when missing. Kept
// apart from lua_error so that no buffer or string is alive when the error unwinds.
LoadResult loadModule(lua_State* L, const char* moduleName)
{
    std::string path = scriptPathForModule(moduleName);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        lantern::CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size, true));
    if (!data)
    {
        lantern::CCLog("can not get file data of %s", path.c_str());
        return LoadResult::Missing;
    }
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data.get()), size, path.c_str()) != 0)
    {
        lua_pushfstring(L, "error loading module %s from file %s :\n\t%s", moduleName, path.c_str(),
                        lua_tostring(L, -1));
        lua_remove(L, -2);
        return LoadResult::Broken;
    }
    return LoadResult::Loaded;
}

}

extern "C" int lantern_lua_loader(lua_State* L)
{
    const char* moduleName = luaL_checkstring(L, 1);
    switch (loadModule(L, moduleName))
    {
    case LoadResult::Loaded:
        return 1;
    case LoadResult::Broken:
        return lua_error(L);
    case LoadResult::Missing:
        break;
    }
    // require adds the name to its message and asks the next searcher.
    lua_pushstring(L, moduleName);
    return 1;
}
