/*
 * Resolves the statistics facade by name. A mutex-guarded map from class names to shared-instance
 * functions, seeded with this base, is looked up with the property list's key.
 */
#include "StatisticsDelegate.h"

#include <map>
#include <mutex>

#include "InfoPlist.h"
#include "ZVCommonData.h"

namespace {

const char* const kDelegateKey = "Statistics_Delegate";
const char* const kBaseClassName = "StatisticsDelegate";

// Facades are asked for from the patch and login threads too.
struct Registry
{
    std::mutex mutex;
    std::map<std::string, StatisticsDelegate::SharedDelegateFunction> classes{
        {kBaseClassName, &StatisticsDelegate::SharedDelegate}};
};

Registry& registry()
{
    static Registry s_registry;
    return s_registry;
}

}

StatisticsDelegate* StatisticsDelegate::GetNowDelegate()
{
    const std::optional<std::string> name = InfoPlist::applicationPlist().text(kDelegateKey);
    if (!name)
    {
        // A missing key returns null before the registry is touched.
        return nullptr;
    }
    SharedDelegateFunction sharedDelegate = nullptr;
    {
        Registry& classes = registry();
        std::lock_guard<std::mutex> lock(classes.mutex);
        auto found = classes.classes.find(*name);
        sharedDelegate = found == classes.classes.end() ? nullptr : found->second;
    }
    // The function is called after the lock is released, so a facade's SharedDelegate can itself
    // register or unregister classes without blocking on the non-recursive mutex. A name
    // registered with a null function also gives null.
    return sharedDelegate ? sharedDelegate() : nullptr;
}

StatisticsDelegate* StatisticsDelegate::SharedDelegate()
{
    static StatisticsDelegate s_delegate;
    return &s_delegate;
}

void StatisticsDelegate::registerClass(const std::string& name, SharedDelegateFunction sharedDelegate)
{
    Registry& classes = registry();
    std::lock_guard<std::mutex> lock(classes.mutex);
    classes.classes[name] = sharedDelegate;
}

void StatisticsDelegate::unregisterClass(const std::string& name)
{
    Registry& classes = registry();
    std::lock_guard<std::mutex> lock(classes.mutex);
    classes.classes.erase(name);
}

void StatisticsDelegate::updateUniqueKey(const std::string& key)
{
    ZVCommonData::sharedInstance()->setUniqueKey(key);
}
