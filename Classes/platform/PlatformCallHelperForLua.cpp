/*
 * Emulates a by-name method call interface. The name chosen by getStaticMethodInfo is kept in one
 * static string, and each Call entry compares it against "gameCall" or against the two name tables
 * below. A Call made without a fresh selection uses whatever name was chosen last.
 */
#include "PlatformCallHelperForLua.h"

#include <cstring>

#include "GameCall.h"
#include "Platform_CallBack.h"
#include "PlatformSlots.h"

// Shared by every instance, so the last selection wins.
std::string PlatformCallHelperForLua::s_currentMethod;

namespace {

struct NamedGetter
{
    const char* name;
    Platform_CallBack::TextGetter* slot;
};

// Searched in order. Each name maps to the slot's address rather than its value, so a slot filled
// after start-up is still seen.
const NamedGetter kGetters[] = {
    {"getGameAreas", &Platform_CallBack::getGameAreas},
    {"getResVersion", &Platform_CallBack::getResVersion},
    {"getResPath", &Platform_CallBack::getResPath},
    {"getLocaleInfo", &Platform_CallBack::getLocaleInfo},
    {"getUserInfos", &Platform_CallBack::getUserInfos},
    {"getChannel", &Platform_CallBack::getChannel},
    {"getGameSource", &Platform_CallBack::getGameSource},
    {"isAppStore", &Platform_CallBack::isAppStore},
    {"getAppKey", &Platform_CallBack::getAppKey},
    {"getAppVersion", &Platform_CallBack::getAppVersion},
    {"getSDKVersion", &Platform_CallBack::getSDKVersion},
};

struct NamedAction
{
    const char* name;
    Platform_CallBack::Action* slot;
};

// These are the only argument-less actions reachable by name here.
const NamedAction kActions[] = {
    {"onExit", &Platform_CallBack::onExit},
    {"closeWebView", &Platform_CallBack::closeWebView},
    {"onOpenMemberCenter", &Platform_CallBack::onOpenMemberCenter},
};

}

const std::string& PlatformCallHelperForLua::currentMethod()
{
    return s_currentMethod;
}

bool PlatformCallHelperForLua::getStaticMethodInfo(const char* className, const char* methodName,
                                                   const char* signature)
{
    // A null name selects "", which matches no entry; className and signature are not looked at.
    s_currentMethod = methodName ? methodName : "";
    return true;
}

bool PlatformCallHelperForLua::getMethodInfo(const char* className, const char* methodName, const char* signature)
{
    return true;
}

void PlatformCallHelperForLua::CallStaticVoidMethod(int command, const std::string& json)
{
    if (s_currentMethod == "gameCall")
    {
        GameCall(command, json);
    }
}

void PlatformCallHelperForLua::CallStaticVoidMethod(const std::string& args)
{
    // args is not used, and a name missing from the table does nothing.
    for (const NamedAction& action : kActions)
    {
        if (s_currentMethod == action.name)
        {
            platform_slots::call<void>(*action.slot, action.name);
            return;
        }
    }
}

std::string PlatformCallHelperForLua::CallStaticObjectMethod(const std::string& args)
{
    for (const NamedGetter& getter : kGetters)
    {
        if (s_currentMethod == getter.name)
        {
            return platform_slots::text(*getter.slot, getter.name);
        }
    }
    // Reached for any name with no getter, including "gameCall".
    return std::string();
}
