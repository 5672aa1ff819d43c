/*
 * Holds the platform event queue, which any thread fills and the script side drains one event at a
 * time. It also keeps the map from event kind to script handler id and the thin wrappers that
 * reach the platform layer through platform_slots. Events are copied into the queue under its
 * mutex, and GetCurrentEvent moves the oldest one into a single reused record. The login and
 * role-name paths pass through to GameManager, and getMacAddress reads the interface list straight
 * from the system.
 */
#include "TalvokPlatform.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include "GameManager.h"
#include "GameJson.h"
#include "Platform_CallBack.h"
#include "PlatformSlots.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptEngineManager.h"

namespace {

// Built on first use and never destroyed, so a thread queueing an event while the
// process ends still finds its lock.
struct EventQueue
{
    std::mutex mutex;
    std::deque<PlatformEventInfo> events;
    // The record GetCurrentEvent hands out. The next call overwrites it, so a caller copies what
    // it needs first.
    PlatformEventInfo current;
};

EventQueue& eventQueue()
{
    // A function-local static, so it is built on first use by whichever thread arrives first, and
    // the pointer is never deleted.
    static EventQueue* queue = new EventQueue;
    return *queue;
}

std::atomic<bool> s_initialised{false};
// Holds at most one handler id per kind, keyed by TALVOK_PLATFORM_EVENT values.
std::map<TALVOK_PLATFORM_EVENT, int> s_handlers;

constexpr size_t kMacBytes = 6;

}

namespace platform_slots {

void logEmpty(const char* name)
{
    lantern::CCLog("platform: %s is not provided by the platform layer", name);
}

}

void TalvokPlatform::Init()
{
    // Builds the queue now rather than waiting for the first event.
    eventQueue();
    s_initialised = true;
}

void TalvokPlatform::Destroy()
{
    // Queued events stay; only the flag changes.
    s_initialised = false;
}

bool TalvokPlatform::IsInitialised()
{
    return s_initialised;
}

void TalvokPlatform::AddNativeEvent(int type, const std::string& text)
{
    EventQueue& queue = eventQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // Copies the text, so the caller's string may go away right after the call.
    queue.events.push_back(PlatformEventInfo{type, text});
}

PlatformEventInfo* TalvokPlatform::GetCurrentEvent()
{
    EventQueue& queue = eventQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.events.empty())
    {
        return nullptr;
    }
    // First in, first out: the oldest event leaves first.
    queue.current = std::move(queue.events.front());
    queue.events.pop_front();
    return &queue.current;
}

void TalvokPlatform::registerScriptHandler(TALVOK_PLATFORM_EVENT kind, int handler)
{
    // Any previous handler for the kind is released through the script engine before the new id
    // takes its place.
    unregisterScriptHandler(kind);
    s_handlers[kind] = handler;
}

void TalvokPlatform::unregisterScriptHandler(TALVOK_PLATFORM_EVENT kind)
{
    auto found = s_handlers.find(kind);
    if (found == s_handlers.end())
    {
        return;
    }
    const int handler = found->second;
    s_handlers.erase(found);
    // With no script engine the entry is still erased, but the handler is not released.
    if (lantern::CCScriptEngineProtocol* engine = lantern::CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->removeScriptHandler(handler);
    }
}

int TalvokPlatform::dispatchScriptHandlerforEvent(TALVOK_PLATFORM_EVENT kind)
{
    auto found = s_handlers.find(kind);
    return found == s_handlers.end() ? 0 : found->second;
}

void TalvokPlatform::onAreaSelected(int areaId)
{
    const std::string reply =
        platform_slots::text(Platform_CallBack::onAreaSelected, "onAreaSelected", areaId);
    // A missing or non-JSON reply gives an empty roleId, roleName and loginSign, and the login
    // request is still made.
    const CSJson::Value login = GameJson::parseObject(reply);
    onLoginSuccess(GameJson::memberText(login, "roleId"), GameJson::memberText(login, "roleName"),
                   GameJson::memberText(login, "loginSign"));
}

void TalvokPlatform::onLoginSuccess(std::string roleId, std::string roleName, std::string loginSign)
{
    GameManager::GetSingleton().requestLogin(roleId, roleName, loginSign);
}

void TalvokPlatform::checkRoleName(const char* name)
{
    roleNameCheckResult(name ? name : "", 1);
}

void TalvokPlatform::roleNameCheckResult(std::string name, int result)
{
    GameManager::GetSingleton().roleNameCheckResult(name.c_str(), result);
}

std::string TalvokPlatform::getGameSource()
{
    return platform_slots::text(Platform_CallBack::getGameSource, "getGameSource");
}

std::string TalvokPlatform::getResPath()
{
    return platform_slots::text(Platform_CallBack::getResPath, "getResPath");
}

std::string TalvokPlatform::getLocaleInfo()
{
    return platform_slots::text(Platform_CallBack::getLocaleInfo, "getLocaleInfo");
}

void TalvokPlatform::onPromoteCode(int code)
{
    platform_slots::call<void>(Platform_CallBack::onPromoteCode, "onPromoteCode", code);
}

void TalvokPlatform::onOpenMemberCenter()
{
    platform_slots::call<void>(Platform_CallBack::onOpenMemberCenter, "onOpenMemberCenter");
}

void TalvokPlatform::showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type)
{
    platform_slots::call<void>(Platform_CallBack::showAnnounce, "showAnnounce", x, y, width, height, vbar, hbar,
                               areaId, type);
}

void TalvokPlatform::closeWebView()
{
    platform_slots::call<void>(Platform_CallBack::closeWebView, "closeWebView");
}

void TalvokPlatform::onExit()
{
    platform_slots::call<void>(Platform_CallBack::onExit, "onExit");
}

std::string TalvokPlatform::getMacAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        lantern::CCLog("platform: can not list the network interfaces");
        return std::string();
    }
    std::string address;
    for (ifaddrs* entry = interfaces; entry && address.empty(); entry = entry->ifa_next)
    {
        // AF_PACKET entries carry link-layer addresses. Interfaces are checked in getifaddrs
        // order, and the loop condition stops at the first match.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
        {
            continue;
        }
        const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != kMacBytes)
        {
            continue;
        }
        // Six bytes of two hex digits each, five colons and the terminator make 18 characters.
        char text[18];
        snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", link->sll_addr[0], link->sll_addr[1],
                 link->sll_addr[2], link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
        address = text;
    }
    // Freed after the match has been copied out, on every path where getifaddrs succeeded.
    freeifaddrs(interfaces);
    return address;
}
