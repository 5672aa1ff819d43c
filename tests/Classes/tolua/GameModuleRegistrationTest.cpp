/*
 * Checks that the game's tolua bindings are registered in the Lua state. For each expected class
 * it checks for a global table (except GameManager), metatables under both the type name and its
 * const form, a metatable parent that is the base's metatable, and a .collector function exactly
 * where expected. It also requires a raw function for every listed entry name. expectedClasses
 * assembles those expectations from shared name lists and a vector/deque loop. The fixture's
 * pushMetatable leaves its result on the stack, so each check pops what it pushed. The other cases
 * check constants as global numbers, metatables for every declared type, and the GameManager
 * global being the instance userdata.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include "lauxlib.h"
}

#include "GameTestFixture.h"

using namespace lantern_test;

namespace {

typedef std::vector<std::string> Names;

// One expected registration. luaName is the global Lua table, and typeName is the registry key of
// its metatable. base is the type name the parent metatable must equal, collector says whether the
// metatable itself holds a .collector function, and names lists entries that must be functions
// stored directly in that metatable.
struct ClassEntry
{
    std::string luaName;
    std::string typeName;
    std::string base;  // the base's type name; "" for none
    bool collector;
    Names names;
};

// Shared by every vector_X_ class, including the dotted keys .geti, .seti and .call that are
// checked in the metatable beside the ordinary methods.
const Names kVectorNames = {"clear", "size", "empty", ".geti", ".seti", "push_back", "reserve", "resize",
                            "new", "new_local", ".call", "delete"};
// The deque list adds push_front, the two pops, front and back to the vector entries, and leaves
// out reserve.
const Names kDequeNames = {"clear", "size", "empty", ".geti", ".seti", "push_back", "push_front", "pop_back",
                           "pop_front", "resize", "front", "back", "new", "new_local", ".call", "delete"};

// kReaderNames and kWriterNames differ only in GetBufLen and GetParseLen, which the writer list
// lacks, and neither expects a delete entry.
const Names kReaderNames = {"new", "new_local", ".call", "GetBufLen", "GetParseLen", "ParseBool", "ParseChar",
                            "ParseShort", "ParseInt", "ParseLong", "ParseUnsignedChar", "ParseUnsignedShort",
                            "ParseUnsignedInt", "ParseUnsignedLong", "ParseFloat", "ParseDouble",
                            "ParseLongLong", "ParseString", "ParseVectorChar", "ParseVectorUChar"};
const Names kWriterNames = {"new", "new_local", ".call", "ParseBool", "ParseChar", "ParseShort", "ParseInt",
                            "ParseLong", "ParseUnsignedChar", "ParseUnsignedShort", "ParseUnsignedInt",
                            "ParseUnsignedLong", "ParseFloat", "ParseDouble", "ParseLongLong", "ParseString",
                            "ParseVectorChar", "ParseVectorUChar"};

// The manager list has no new, new_local, .call or delete entries, only its methods.
const Names kManagerNames = {
    "connectServer", "disConnect", "isConnected", "sendMsg", "getMsgUsn", "getNetDispatcher", "setServerData",
    "getServerNum", "getServer", "getLocalIP", "getPrevMsgTime", "loadFile", "deleteFile", "getTableWidth",
    "getTableHeight", "getTableString", "SetZorder", "setGray", "setHalfColor", "GetLowByteVal", "GetHighByteVal",
    "setTouchPriority", "actionPause", "setNodeOpacity", "selectArea", "onPromoteCode", "onOpenMemberCenter", "isFileExist", "bitAnd",
    "bitOr", "bit_lshift", "bit_rshift", "bitXor", "getBoolForKey", "utf8_to_utf16", "CreateLineNode",
    "showAnnounce", "closeWebView", "checkRoleName", "addImageAsync", "GetAsyncCount", "GetMemorySize",
    "removeAllBattleRes", "UnLoadAllSam", "getGameSource", "onExit", "getResPath", "getLocaleInfo", "getTickTime", "getMacAddress"};

const Names kHelperNames = {
    "new", "new_local", ".call", "delete", "getStaticMethodInfo", "getMethodInfo", "CallStaticVoidMethod",
    "CallStaticObjectMethod", "CallStaticBooleanMethod", "CallStaticByteMethod", "CallStaticCharMethod",
    "CallStaticShortMethod", "CallStaticIntMethod", "CallStaticLongMethod", "CallStaticFloatMethod",
    "CallStaticDoubleMethod", "CallObjectMethod", "CallBooleanMethod", "CallByteMethod", "CallCharMethod",
    "CallShortMethod", "CallIntMethod", "CallLongMethod", "CallFloatMethod", "CallDoubleMethod", "CallVoidMethod",
    "FindClass", "GetMethodID", "NewObject", "GetObjectClass"};

// The test walks this list in order, so an ASSERT failure on a missing metatable stops at the
// first such class and hides any later ones.
std::vector<ClassEntry> expectedClasses()
{
    std::vector<ClassEntry> classes = {
        // a collector for the copies the manager's getServer gives
        {"ServerData", "ServerData", "", true, {}},
        {"GameManager", "GameManager", "Singleton<GameManager>", false, kManagerNames},
        {"PlatformCallHelperForLua", "PlatformCallHelperForLua", "", true, kHelperNames},
        {"vector_BYTE_", "vector<BYTE>", "", true, kVectorNames},
        {"vector_char_", "vector<char>", "", true, kVectorNames},
        {"MsgUsnForLua", "MsgUsnForLua", "", true, kReaderNames},
        {"NetEventHandler", "NetEventHandler", "", false,
         {"Instance", "DispatcherPacket", "CheckLoadState", "DealSendMsg", "StartNetConnect", "stopConnect",
          "Shutdown", "clearSendMsg"}},
        {"MsgSnForLua", "MsgSnForLua", "", true, kWriterNames},
    };
    // Adds fourteen container classes, two kinds times seven elements. For kind deque and element
    // float, for example, typeName is deque<float>, luaName is deque_float_, and the deque name
    // list applies.
    for (const char* kind : {"vector", "deque"})
    {
        for (const char* element : {"short", "int", "unsigned", "long", "string", "double", "float"})
        {
            const std::string type = std::string(kind) + "<" + element + ">";
            const std::string lua = std::string(kind) + "_" + element + "_";
            classes.push_back({lua, type, "", true,
                               std::string(kind) == "vector" ? kVectorNames : kDequeNames});
        }
    }
    classes.push_back({"ScrollViewSliderDelegate", "ScrollViewSliderDelegate", "CCScrollViewDelegate", false,
                       {"create", "SetSliderNode"}});
    classes.push_back({"CCMultiColorLabelTTF", "CCMultiColorLabelTTF", "CCLabelTTF", false,
                       {"create", "setString", "getString", "getFontSize", "setFontSize", "getFontName",
                        "setFontName"}});
    classes.push_back({"CCColorBlink", "CCColorBlink", "CCActionInterval", false, {"create"}});
    classes.push_back({"GalleryLayer", "GalleryLayer", "CCLayer", false,
                       {"create", "setWidth", "getShowIdx", "updateScrollView", "scrollToIdx", "getTouchBeganPoint",
                        "getScrollView"}});
    // With no base, no names and a false collector, only the global table, the two metatables and
    // the lack of a .collector are checked here.
    classes.push_back({"SuperAnimNodeListener", "SuperAnimNodeListener", "", false, {}});
    classes.push_back({"SuperAnimNodeLayer", "SuperAnimNodeLayer", "CCNode", false,
                       {"create", "OnAnimSectionEnd", "OnTimeEvent", "setFunc"}});
    classes.push_back({"SuperAnimNode", "SuperAnimNode", "CCNode", false,
                       {"GetLastTime", "create", "Init", "draw", "update", "setFlipX", "setFlipY", "PlaySection",
                        "Pause", "Resume", "IsPause", "IsPlaying", "GetCurFrame", "GetId", "GetCurSectionName",
                        "HasSection", "setSpeedFactor", "replaceSprite", "resumeSprite", "registerTimeEvent",
                        "removeTimeEvent"}});
    classes.push_back({"PetScrollView", "PetScrollView", "CCScrollView", false,
                       {"create", "setScrollViewChildren", "getShowIdx", "getTouchBeganPoint", "scrollToIdx",
                        "setDelegateParent", "setSoundPath", "GetSoudPath"}});
    classes.push_back({"UserGuideLayer", "UserGuideLayer", "CCLayer", false, {"create", "addChipRect", "clearChip"}});
    classes.push_back({"CCFanSprite", "CCFanSprite", "CCSprite", false, {"create", "AddFanPoint", "ClearFanList"}});
    classes.push_back({"BackgroudLayer", "BackgroudLayer", "CCLayer", false, {"create"}});
    classes.push_back({"TimeTickAction", "TimeTickAction", "CCActionInterval", false, {"create"}});
    classes.push_back({"NetDispatcher", "NetDispatcher", "Singleton<NetDispatcher>", false,
                       {"RegisterScriptHandler", "UnregisterScriptHandler"}});
    classes.push_back({"PlatformEventInfo", "PlatformEventInfo", "", false, {}});
    classes.push_back({"TalvokPlatform", "TalvokPlatform", "", false, {"registerScriptHandler", "GetCurrentEvent"}});
    return classes;
}

class GameModuleRegistration : public GameTest
{
protected:
    // The registered metatable of a type name is on the stack top.
    bool pushMetatable(const std::string& type)
    {
        // luaL_getmetatable pushes nil for an unknown name, so one slot is pushed whether the
        // result is true or false, and callers must clear it either way.
        luaL_getmetatable(L(), type.c_str());
        return lua_istable(L(), -1);
    }
};

TEST_F(GameModuleRegistration, ClassesHaveTheirBasesCollectorsAndEntries)
{
    for (const ClassEntry& c : expectedClasses())
    {
        SCOPED_TRACE(c.luaName);
        // Empties the stack left by the previous class, so the metatable pushed next is always at
        // index 1.
        lua_settop(L(), 0);
        // The GameManager global is the instance userdata rather than a table; its own test below
        // covers it.
        if (c.luaName != "GameManager")
        {
            EXPECT_EQ(eval("type(" + c.luaName + ")"), "table");
        }
        // The class metatable stays at index metatable for the rest of the iteration; the const
        // metatable is pushed only to test that it exists.
        ASSERT_TRUE(pushMetatable(c.typeName));
        const int metatable = lua_gettop(L());
        ASSERT_TRUE(pushMetatable("const " + c.typeName));
        lua_pop(L(), 1);

        // tolua chains a class's metatable to its base's.
        const bool hasParent = lua_getmetatable(L(), metatable) != 0;
        // lua_getmetatable pushes nothing when there is no parent. That is why the first branch
        // pops two slots (parent and base), the second pops one, and a class without a base and
        // without a parent pops none.
        if (!c.base.empty())
        {
            ASSERT_TRUE(hasParent);
            luaL_getmetatable(L(), c.base.c_str());
            // Raw equality demands the parent be the very registry table of the base, not one that
            // merely compares equal through __eq.
            EXPECT_TRUE(lua_rawequal(L(), -1, -2));
            lua_pop(L(), 2);
        }
        else if (hasParent)
        {
            lua_pop(L(), 1);
        }

        // lua_rawget bypasses __index, so a .collector inherited through the parent does not
        // count; the flag is tested against this class's own metatable only.
        lua_pushstring(L(), ".collector");
        lua_rawget(L(), metatable);
        EXPECT_EQ(lua_isfunction(L(), -1) != 0, c.collector);
        lua_pop(L(), 1);

        // Each name must be stored directly in this class's metatable, so methods reachable only
        // through the base's metatable would fail here.
        for (const std::string& name : c.names)
        {
            lua_pushstring(L(), name.c_str());
            lua_rawget(L(), metatable);
            EXPECT_TRUE(lua_isfunction(L(), -1)) << name;
            lua_pop(L(), 1);
        }
    }
    // Leaves the stack empty for the fixture after the last class.
    lua_settop(L(), 0);
}

TEST_F(GameModuleRegistration, ConstantsAreGlobalNumbers)
{
    // Values are compared as the text eval returns, so each constant must print exactly as written
    // here, for example 0.1 and 65535.
    const struct
    {
        const char* name;
        const char* value;
    } constants[] = {
        {"eMSNone", "0"}, {"eMSLoading", "1"}, {"eMSUnLoading", "2"}, {"eMSReconnect", "3"}, {"eMSMax", "4"},
        {"eSMsgNone", "0"}, {"eSConnect", "1"}, {"eSLogin", "2"}, {"eSReLogin", "3"}, {"eSNormalMsg", "4"},
        {"eSShareWeiBo", "5"}, {"eSMsgMax", "6"}, {"eNET_STATE_NOT_CREATED", "0"}, {"eNET_STATE_CLOSED", "1"},
        {"eNET_STATE_CONNECTING", "2"}, {"eNET_STATE_CONNECTED", "3"}, {"eNET_STATE_CONNECTED_RW", "4"},
        {"SENDDURTIME", "0.1"}, {"RESENDDURTIME", "3"}, {"RESENDMAXCOUNT", "65535"}, {"SENDWAITTIME", "0"},
        {"SMALL_MSG_LEN", "64"}, {"MID_MSG_LEN", "256"}, {"LONG_MSG_LEN", "1024"}, {"SUPER_MSG_LEN", "4096"},
        {"DISPATCH_FUNC_INDEX", "0"}, {"RECONNECT_FUNC_INDEX", "1"}, {"NET_SCRIPT_FUNC_MAX", "2"},
        {"TALVOK_PLATFORM_EVENT_NATIVE_CALLBACK", "0"}, {"TALVOK_PLATFORM_EVENT_MAX", "1"},
    };
    for (const auto& c : constants)
    {
        SCOPED_TRACE(c.name);
        // The type check first rules out a string that would print the same text as the number.
        EXPECT_EQ(eval(std::string("type(") + c.name + ")"), "number");
        EXPECT_EQ(eval(c.name), c.value);
    }
}

TEST_F(GameModuleRegistration, EveryDeclaredTypeIsRegistered)
{
    // Includes types with no entry in expectedClasses, such as CCPoint, TableFile or
    // MessageDispatch, so their plain and const metatables are checked only here.
    const Names types = {
        // the game module
        "CCMultiColorLabelTTF", "MsgUsnForLua", "CCLayer", "BackgroudLayer", "CCScrollViewDelegate",
        "Singleton<GameManager>", "CCScrollView", "CCNode", "TableFile", "CCEditBox", "ScrollViewSliderDelegate",
        "CCActionInterval", "CCLabelBMFont", "CCObject", "SuperAnimNodeLayer", "ccColor4F", "NetEventHandler",
        "vector<char>", "vector<BYTE>", "CCAction", "PlatformCallHelperForLua", "CCPoint", "GalleryLayer",
        "CCLabelTTF", "UserGuideLayer", "CCFanSprite", "SuperAnimNodeListener", "PetScrollView", "GameManager",
        "NetDispatcher", "SuperAnimNode", "CCSprite", "MsgSnForLua", "ServerData", "CCColorBlink",
        // the extension module
        "deque<unsigned>", "vector<short>", "deque<double>", "MessageDispatch", "vector<long>", "vector<string>",
        "deque<short>", "PlatformEventInfo", "deque<int>", "deque<string>", "deque<float>", "vector<float>",
        "Singleton<NetDispatcher>", "TalvokPlatform", "vector<double>", "vector<int>", "TimeTickAction",
        "deque<long>", "vector<unsigned>"};
    for (const std::string& type : types)
    {
        EXPECT_TRUE(pushMetatable(type)) << type;
        EXPECT_TRUE(pushMetatable("const " + type)) << type;
        // Each pushMetatable left one slot, so two are cleared per type.
        lua_settop(L(), 0);
    }
}

// The global is the manager itself, whose class table stays reachable as its metatable.
TEST_F(GameModuleRegistration, TheGlobalGameManagerIsTheInstance)
{
    EXPECT_EQ(eval("type(GameManager)"), "userdata");
    // tolua.type reports the registered type name, showing the userdata carries the GameManager
    // metatable rather than a plain table's.
    EXPECT_EQ(eval("tolua.type(GameManager)"), "GameManager");
    EXPECT_EQ(eval("GameManager:isConnected()"), "false");
    EXPECT_EQ(eval("type(GetGlobal)"), "function");
    EXPECT_EQ(eval("GetGlobal('GameManager') == GameManager"), "true");
    // A number or a table as the key gives nil rather than raising an error.
    EXPECT_EQ(eval("GetGlobal(42)"), "nil");
    EXPECT_EQ(eval("GetGlobal({})"), "nil");
    // Two calls must give the same userdata, not a fresh wrapper for each call.
    EXPECT_EQ(eval("rawequal(GameManager:getNetDispatcher(), GameManager:getNetDispatcher())"), "true");
}

}
