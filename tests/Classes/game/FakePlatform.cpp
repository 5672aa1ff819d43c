#include "FakePlatform.h"

#include <json/value.h>

#include "GameJson.h"
#include "Platform_CallBack.h"

namespace lantern_test {

namespace {

// Joins with commas and puts none before the first part: {"1","true"} gives "1,true", and an empty
// list gives "".
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        text += (i ? "," : "") + parts[i];
    }
    return text;
}

// For example, record("onPromoteCode", {"2"}) stores "onPromoteCode(2)", and a call with no
// arguments stores "name()".
void record(const char* name, const std::vector<std::string>& args = {})
{
    FakePlatform::calls().push_back(std::string(name) + "(" + joined(args) + ")");
}

const char* textAnswer(const char* name)
{
    // operator[] inserts "" for a name with no scripted answer, so the answer is then an empty
    // text. The pointer stays valid until that entry changes or the next FakePlatform clears the
    // store.
    return FakePlatform::texts()[name].c_str();
}

int numberAnswer(const char* name)
{
    // find does not insert anything, so reading an unscripted number leaves numbers() unchanged
    // and answers 0.
    auto found = FakePlatform::numbers().find(name);
    return found == FakePlatform::numbers().end() ? 0 : found->second;
}

std::string flag(bool on)
{
    return on ? "true" : "false";
}

std::string jsonText(CSJson::Value* value)
{
    // A null value is recorded as "null". One trailing newline from the writer is removed so that
    // the recorded call stays on a single line.
    std::string text = value ? GameJson::write(*value) : "null";
    if (!text.empty() && text.back() == '\n')
    {
        text.pop_back();
    }
    return text;
}

// The name constant's address is a template argument, so each slot gets its own function with the
// plain signature the slot takes and still knows which name to record.
template <const char* const* Name>
const char* getter()
{
    record(*Name);
    return textAnswer(*Name);
}

template <const char* const* Name>
void action()
{
    record(*Name);
}

template <const char* const* Name>
void intAction(int value)
{
    record(*Name, {std::to_string(value)});
}

template <const char* const* Name>
void jsonAction(CSJson::Value* value)
{
    record(*Name, {jsonText(value)});
}

// Defines a kName_ constant spelled like its slot, such as kName_getAppKey holding "getAppKey".
// The macro is undefined straight after these uses.
#define FAKE_NAME(slot) const char* const kName_##slot = #slot;
FAKE_NAME(getAppKey) FAKE_NAME(getGameSource) FAKE_NAME(getAppVersion) FAKE_NAME(getResVersion)
FAKE_NAME(getSDKVersion) FAKE_NAME(getResPath) FAKE_NAME(getLocaleInfo) FAKE_NAME(getGameAreas)
FAKE_NAME(getUserInfos) FAKE_NAME(getChannel) FAKE_NAME(isAppStore) FAKE_NAME(onOpenMemberCenter)
FAKE_NAME(closeWebView) FAKE_NAME(onExit) FAKE_NAME(LoginOut) FAKE_NAME(onPromoteCode) FAKE_NAME(SetRoleLevel)
FAKE_NAME(RoleLevelUp) FAKE_NAME(UseItem) FAKE_NAME(weixinShare) FAKE_NAME(onEnterGame) FAKE_NAME(logEvent)
#undef FAKE_NAME

const char* onAreaSelected(int areaId)
{
    record("onAreaSelected", {std::to_string(areaId)});
    return textAnswer("onAreaSelected");
}

void showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type)
{
    record("showAnnounce", {std::to_string(x), std::to_string(y), std::to_string(width), std::to_string(height),
                            flag(vbar), flag(hbar), std::to_string(areaId), std::to_string(type)});
}

int checkRoleName(const char* name)
{
    // A null name is recorded as "(null)", so a std::string is never built from a null pointer.
    record("checkRoleName", {name ? name : "(null)"});
    return numberAnswer("checkRoleName");
}

int isWifiConnect()
{
    // The recorded name matches the slot's own capitalised spelling, which is also the key a test
    // uses in numbers().
    record("IsWifiConnect");
    return numberAnswer("IsWifiConnect");
}

void showWebView(const char* url, int x, int y, int width, int height, bool vscroll, bool hscroll, int a, int b)
{
    record("ShowWebView", {url ? url : "(null)", std::to_string(x), std::to_string(y), std::to_string(width),
                           std::to_string(height), flag(vscroll), flag(hscroll), std::to_string(a), std::to_string(b)});
}

const char* pipline(const char* action)
{
    record("pipline", {action ? action : "(null)"});
    return textAnswer("pipline");
}

}

std::vector<std::string>& FakePlatform::calls()
{
    // Function-local statics are built on first use and outlive every FakePlatform, which is why
    // the constructor clears them.
    static std::vector<std::string> recorded;
    return recorded;
}

std::map<std::string, std::string>& FakePlatform::texts()
{
    static std::map<std::string, std::string> answers;
    return answers;
}

std::map<std::string, int>& FakePlatform::numbers()
{
    static std::map<std::string, int> answers;
    return answers;
}

FakePlatform::FakePlatform()
{
    // Answers must be scripted after a FakePlatform is constructed, because construction wipes
    // them along with any earlier calls.
    calls().clear();
    texts().clear();
    numbers().clear();
    Platform_CallBack::getAppKey = &getter<&kName_getAppKey>;
    Platform_CallBack::getGameSource = &getter<&kName_getGameSource>;
    Platform_CallBack::getAppVersion = &getter<&kName_getAppVersion>;
    Platform_CallBack::getResVersion = &getter<&kName_getResVersion>;
    Platform_CallBack::getSDKVersion = &getter<&kName_getSDKVersion>;
    Platform_CallBack::getResPath = &getter<&kName_getResPath>;
    Platform_CallBack::getLocaleInfo = &getter<&kName_getLocaleInfo>;
    Platform_CallBack::getGameAreas = &getter<&kName_getGameAreas>;
    Platform_CallBack::getUserInfos = &getter<&kName_getUserInfos>;
    Platform_CallBack::getChannel = &getter<&kName_getChannel>;
    Platform_CallBack::isAppStore = &getter<&kName_isAppStore>;
    Platform_CallBack::onAreaSelected = &onAreaSelected;
    Platform_CallBack::onPromoteCode = &intAction<&kName_onPromoteCode>;
    Platform_CallBack::onOpenMemberCenter = &action<&kName_onOpenMemberCenter>;
    Platform_CallBack::showAnnounce = &showAnnounce;
    Platform_CallBack::closeWebView = &action<&kName_closeWebView>;
    Platform_CallBack::checkRoleName = &checkRoleName;
    Platform_CallBack::onExit = &action<&kName_onExit>;
    Platform_CallBack::IsWifiConnect = &isWifiConnect;
    Platform_CallBack::SetRoleLevel = &intAction<&kName_SetRoleLevel>;
    Platform_CallBack::RoleLevelUp = &intAction<&kName_RoleLevelUp>;
    Platform_CallBack::UseItem = &jsonAction<&kName_UseItem>;
    Platform_CallBack::weixinShare = &jsonAction<&kName_weixinShare>;
    Platform_CallBack::onEnterGame = &jsonAction<&kName_onEnterGame>;
    Platform_CallBack::logEvent = &jsonAction<&kName_logEvent>;
    Platform_CallBack::ShowWebView = &showWebView;
    Platform_CallBack::LoginOut = &action<&kName_LoginOut>;
    Platform_CallBack::pipline = &pipline;
}

// Only the slots are reset here; calls() keeps its records until the next FakePlatform is
// constructed.
FakePlatform::~FakePlatform()
{
    Platform_CallBack::Clear();
}

}
