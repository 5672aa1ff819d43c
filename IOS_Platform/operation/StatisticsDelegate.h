#ifndef TALVOK_STATISTICSDELEGATE_H
#define TALVOK_STATISTICSDELEGATE_H

// The statistics facade: the one entry through which the platform layer and the game
// report usage events. The facade in use is the class that the property list's
// "Statistics_Delegate" names in the registry of facade classes, asked for its shared
// instance. This base does nothing with the events: its hooks are the place where a
// derived facade forwards them to an analytics service. Hooks are called from the main
// thread and from background threads, so a derived facade takes calls from any thread.

#include <string>

class StatisticsDelegate
{
public:
    typedef StatisticsDelegate* (*SharedDelegateFunction)();

    virtual ~StatisticsDelegate() = default;

    // The facade in use; null when the key is missing or names no registered class.
    static StatisticsDelegate* GetNowDelegate();
    // The shared instance of this base, made on first use. A derived class that does not
    // declare its own gives this one, and so receives nothing.
    static StatisticsDelegate* SharedDelegate();

    // A facade class by name, with the function giving its shared instance; this base is
    // registered as "StatisticsDelegate". A later registration of a name replaces it.
    static void registerClass(const std::string& name, SharedDelegateFunction sharedDelegate);
    template <class Facade>
    static void registerClass(const std::string& name)
    {
        registerClass(name, &Facade::SharedDelegate);
    }
    static void unregisterClass(const std::string& name);

    // Replaces the common data's device key, for a facade whose service has its own.
    void updateUniqueKey(const std::string& key);

    virtual void didFinishLaunchingWithOptions() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillTerminate() {}
    virtual void onStart() {}
    virtual void onEventActionID(const std::string&) {}
    virtual void setAccountId(const std::string&) {}
    virtual void setServer(const std::string&) {}
    virtual void setRoleId(const std::string&) {}
    virtual void setRoleName(const std::string&) {}
    virtual void onLogin(const std::string&) {}
    virtual void onRegister(const std::string&) {}
    virtual void setLevel(int) {}
    virtual void onUpgrade(int) {}
    virtual void onItemUse(const std::string&, const std::string&, int) {}
    virtual void setUserID(const std::string&) {}
};

#endif
