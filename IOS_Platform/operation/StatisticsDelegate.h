#ifndef TALVOK_STATISTICSDELEGATE_H
#define TALVOK_STATISTICSDELEGATE_H

// The statistics facade as the start-up road and the game calls use it. This base only
// logs; the analytics service takes its place.

#include <string>

class StatisticsDelegate
{
public:
    virtual ~StatisticsDelegate() = default;

    virtual void didFinishLaunchingWithOptions();
    virtual void onStart();
    virtual void onEventActionID(const std::string& id);
    virtual void setServer(const std::string& server);
    virtual void setRoleId(const std::string& roleId);
    virtual void setRoleName(const std::string& roleName);
    virtual void setAccountId(const std::string& accountId);
    virtual void onLogin(const std::string& accountId);
    virtual void onRegister(const std::string& accountId);
    virtual void setLevel(int level);
    virtual void onUpgrade(int level);
    virtual void onItemUse(const std::string& itemId, const std::string& itemName, int count);
};

#endif
