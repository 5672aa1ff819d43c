#ifndef LANTERN_CCLUACLASSREGISTRY_H
#define LANTERN_CCLUACLASSREGISTRY_H

// The native classes scripts may call by name through CCLuaClassBridge: class name ->
// method name -> callable. Nothing else is reachable from the bridge, so a script can never
// name an arbitrary native function. A method taking the script's argument table is
// registered under its name followed by ":". Starts empty; native code registers its
// classes at start-up. Main thread only.

#include <functional>
#include <map>
#include <string>

#include "CCLuaBridgeValue.h"

NS_CC_BEGIN

class CC_DLL CCLuaClassRegistry
{
public:
    // Gets the argument dictionary (kind None for a method without arguments). May throw:
    // the bridge catches, logs and reports the failure to the script.
    typedef std::function<CCLuaBridgeValue(const CCLuaBridgeValue& arguments)> Method;

    static CCLuaClassRegistry* sharedRegistry();

    // Adds the class when new; replaces a method of the same name. An empty class or method
    // name, or an empty callable, is refused with a log line.
    bool registerMethod(const std::string& className, const std::string& methodName, Method method);
    // Forgets the class and all its methods.
    void unregisterClass(const std::string& className);

    bool hasClass(const std::string& className) const;
    // Null when the class or the method is not registered.
    const Method* findMethod(const std::string& className, const std::string& methodName) const;

private:
    std::map<std::string, std::map<std::string, Method>> m_classes;
};

NS_CC_END

#endif
