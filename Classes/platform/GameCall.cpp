/*
 * Turns a numbered script command with a JSON argument text into one call of a Platform_CallBack
 * slot, made through platform_slots so that an empty slot is only logged. The text is parsed once
 * into an object, and each helper below reads its named members from it; a missing or mistyped
 * member reads as 0, false or "". Commands 1, 2, 11 and 15 post their answer back with
 * TalvokPlatform::AddNativeEvent under the ids in PlatformEventId, and the others answer nothing.
 */
#include "GameCall.h"

#include "GameJson.h"
#include "Platform_CallBack.h"
#include "PlatformSlots.h"
#include "TalvokPlatform.h"

namespace {

enum PlatformEventId
{
    kEventRoleNameChecked = 1,
    kEventLoginData = 2,
    kEventNetworkState = 4,
    kEventPiplineReply = 5,
};

void selectArea(const CSJson::Value& args)
{
    const std::string login = platform_slots::text(Platform_CallBack::onAreaSelected, "onAreaSelected",
                                                   GameJson::memberInt(args, "areaId"));
    // No event is queued when the slot is empty or answers null or "", so scripts waiting on event
    // 2 see nothing in that case.
    if (!login.empty())
    {
        TalvokPlatform::AddNativeEvent(kEventLoginData, login);
    }
}

void checkRoleName(const CSJson::Value& args)
{
    const std::string name = GameJson::memberText(args, "roleName");
    CSJson::Value answer(CSJson::objectValue);
    // An empty slot gives 0. Example: roleName "abc" with a slot answering 1 queues
    // {"result":1,"roleName":"abc"} followed by a line break.
    answer["result"] = platform_slots::call<int>(Platform_CallBack::checkRoleName, "checkRoleName", name.c_str());
    answer["roleName"] = name;
    TalvokPlatform::AddNativeEvent(kEventRoleNameChecked, GameJson::write(answer));
}

void networkState()
{
    CSJson::Value answer(CSJson::objectValue);
    // Queued even when the slot is empty, with isConnected set to 0.
    answer["isConnected"] = platform_slots::call<int>(Platform_CallBack::IsWifiConnect, "IsWifiConnect");
    TalvokPlatform::AddNativeEvent(kEventNetworkState, GameJson::write(answer));
}

void pipline(const CSJson::Value& args)
{
    const std::string action = GameJson::memberText(args, "action");
    // Unlike command 1, the reply is queued even when it is "", so every command 15 is followed by
    // an event 5.
    TalvokPlatform::AddNativeEvent(kEventPiplineReply,
                                   platform_slots::text(Platform_CallBack::pipline, "pipline", action.c_str()));
}

void showWebView(const CSJson::Value& args)
{
    const std::string url = GameJson::memberText(args, "url");
    // The last two ints are always 0, and each scroll flag is true only for a JSON true.
    platform_slots::call<void>(Platform_CallBack::ShowWebView, "ShowWebView", url.c_str(),
                               GameJson::memberInt(args, "startX"), GameJson::memberInt(args, "startY"),
                               GameJson::memberInt(args, "width"), GameJson::memberInt(args, "height"),
                               GameJson::memberBool(args, "showVerticalScroll"),
                               GameJson::memberBool(args, "showHorizonalScroll"), 0, 0);
}

void showAnnounce(const CSJson::Value& args)
{
    platform_slots::call<void>(Platform_CallBack::showAnnounce, "showAnnounce", GameJson::memberInt(args, "startX"),
                               GameJson::memberInt(args, "startY"), GameJson::memberInt(args, "width"),
                               GameJson::memberInt(args, "height"), GameJson::memberBool(args, "showVBar"),
                               GameJson::memberBool(args, "showHBar"), GameJson::memberInt(args, "areaId"),
                               GameJson::memberInt(args, "type"));
}

// Hands the slot a pointer to GameCall's parsed object, which lives only until GameCall returns;
// the slot may change it but must copy anything it keeps.
void withValue(Platform_CallBack::JsonAction slot, const char* name, CSJson::Value& args)
{
    platform_slots::call<void>(slot, name, &args);
}

}

void GameCall(int command, const std::string& json)
{
    // The text is parsed before the switch, so commands 8, 10, 11 and 101 ignore it and a bad text
    // never stops them.
    CSJson::Value args = GameJson::parseObject(json);
    switch (command)
    {
    case 1: selectArea(args); break;
    case 2: checkRoleName(args); break;
    case 3: withValue(Platform_CallBack::weixinShare, "weixinShare", args); break;
    case 8: platform_slots::call<void>(Platform_CallBack::onExit, "onExit"); break;
    case 9: showWebView(args); break;
    case 10: platform_slots::call<void>(Platform_CallBack::closeWebView, "closeWebView"); break;
    case 11: networkState(); break;
    case 12: showAnnounce(args); break;
    case 15: pipline(args); break;
    case 17:
        // Commands 17 and 100 read the same "level" member but feed different slots.
        platform_slots::call<void>(Platform_CallBack::SetRoleLevel, "SetRoleLevel", GameJson::memberInt(args, "level"));
        break;
    case 18: withValue(Platform_CallBack::UseItem, "UseItem", args); break;
    case 21: withValue(Platform_CallBack::onEnterGame, "onEnterGame", args); break;
    case 22: withValue(Platform_CallBack::logEvent, "logEvent", args); break;
    case 100:
        platform_slots::call<void>(Platform_CallBack::RoleLevelUp, "RoleLevelUp", GameJson::memberInt(args, "level"));
        break;
    case 101: platform_slots::call<void>(Platform_CallBack::LoginOut, "LoginOut"); break;
    default: break;
    }
}
