/*
 * Keeps one registry for the process, a function-local static built on the first sharedRegistry
 * call, and files each callable under its class and then its method name in nested maps, so a
 * lookup is two map searches.
 */
#include "CCLuaClassRegistry.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

CCLuaClassRegistry* CCLuaClassRegistry::sharedRegistry()
{
    static CCLuaClassRegistry registry;
    return &registry;
}

bool CCLuaClassRegistry::registerMethod(const std::string& className, const std::string& methodName, Method method)
{
    if (className.empty() || methodName.empty() || !method)
    {
        CCLog("CCLuaClassRegistry: refused a method with an empty class name, method name or callable");
        return false;
    }
    // Indexing creates the class's inner map on its first method, and a second registration under
    // the same two names overwrites the callable.
    m_classes[className][methodName] = std::move(method);
    return true;
}

void CCLuaClassRegistry::unregisterClass(const std::string& className)
{
    m_classes.erase(className);
}

bool CCLuaClassRegistry::hasClass(const std::string& className) const
{
    return m_classes.count(className) != 0;
}

const CCLuaClassRegistry::Method* CCLuaClassRegistry::findMethod(const std::string& className,
                                                                 const std::string& methodName) const
{
    const auto found = m_classes.find(className);
    if (found == m_classes.end())
    {
        return nullptr;
    }
    const auto method = found->second.find(methodName);
    return method == found->second.end() ? nullptr : &method->second;
}

NS_CC_END
