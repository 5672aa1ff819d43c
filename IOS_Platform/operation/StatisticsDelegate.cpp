#include "StatisticsDelegate.h"

#include "platform/CCCommon.h"

using lantern::CCLog;

void StatisticsDelegate::didFinishLaunchingWithOptions() { CCLog("statistics: launched"); }
void StatisticsDelegate::onStart() { CCLog("statistics: start"); }
void StatisticsDelegate::onEventActionID(const std::string& id) { CCLog("statistics: event %s", id.c_str()); }
void StatisticsDelegate::setServer(const std::string& server) { CCLog("statistics: server %s", server.c_str()); }
void StatisticsDelegate::setRoleId(const std::string& roleId) { CCLog("statistics: role id %s", roleId.c_str()); }
void StatisticsDelegate::setRoleName(const std::string& roleName) { CCLog("statistics: role name %s", roleName.c_str()); }
void StatisticsDelegate::setAccountId(const std::string& accountId) { CCLog("statistics: account %s", accountId.c_str()); }
void StatisticsDelegate::onLogin(const std::string& accountId) { CCLog("statistics: login %s", accountId.c_str()); }
void StatisticsDelegate::onRegister(const std::string& accountId) { CCLog("statistics: register %s", accountId.c_str()); }
void StatisticsDelegate::setLevel(int level) { CCLog("statistics: level %d", level); }
void StatisticsDelegate::onUpgrade(int level) { CCLog("statistics: upgrade %d", level); }

void StatisticsDelegate::onItemUse(const std::string& itemId, const std::string& itemName, int count)
{
    CCLog("statistics: item %s %s %d", itemId.c_str(), itemName.c_str(), count);
}
