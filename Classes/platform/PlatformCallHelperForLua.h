#ifndef TALVOK_PLATFORMCALLHELPERFORLUA_H
#define TALVOK_PLATFORMCALLHELPERFORLUA_H

// The scripts' way to call the platform by method name: getStaticMethodInfo selects a
// method for the whole process, then a Call entry runs it. Only "gameCall", the three
// argument-less actions and the string getters do anything; the rest answer fixed values.

#include <string>

class PlatformCallHelperForLua
{
public:
    bool getStaticMethodInfo(const char* className, const char* methodName, const char* signature);
    bool getMethodInfo(const char* className, const char* methodName, const char* signature);

    // "gameCall": the numbered platform command with its JSON text.
    void CallStaticVoidMethod(int command, const std::string& json);
    // "onExit", "closeWebView", "onOpenMemberCenter".
    void CallStaticVoidMethod(const std::string& args);
    // The selected string getter's text; "" for any other method.
    std::string CallStaticObjectMethod(const std::string& args);
    bool CallStaticBooleanMethod(const std::string& args) { return true; }
    char CallStaticByteMethod(const std::string& args) { return 0; }
    char CallStaticCharMethod(const std::string& args) { return 0; }
    short CallStaticShortMethod(const std::string& args) { return 0; }
    int CallStaticIntMethod(const std::string& args) { return 0; }
    int CallStaticLongMethod(const std::string& args) { return 0; }
    float CallStaticFloatMethod(const std::string& args) { return 0; }
    double CallStaticDoubleMethod(const std::string& args) { return 0; }

    std::string CallObjectMethod(const char* object, const char* method, const std::string& args) { return ""; }
    bool CallBooleanMethod(const char* object, const char* method, const std::string& args) { return true; }
    char CallByteMethod(const char* object, const char* method, const std::string& args) { return 0; }
    char CallCharMethod(const char* object, const char* method, const std::string& args) { return 0; }
    short CallShortMethod(const char* object, const char* method, const std::string& args) { return 0; }
    int CallIntMethod(const char* object, const char* method, const std::string& args) { return 0; }
    int CallLongMethod(const char* object, const char* method, const std::string& args) { return 0; }
    float CallFloatMethod(const char* object, const char* method, const std::string& args) { return 0; }
    double CallDoubleMethod(const char* object, const char* method, const std::string& args) { return 0; }
    void CallVoidMethod(const char* object, const char* method, const std::string& args) {}
    void FindClass(const char* className) {}
    void GetMethodID(const char* className, const char* methodName, const char* signature) {}
    void NewObject(const char* className, const char* methodName, const char* signature, const std::string& args) {}
    void GetObjectClass(const char* object, const char* className) {}

    // The method the last getStaticMethodInfo selected.
    static const std::string& currentMethod();

private:
    static std::string s_currentMethod;
};

#endif
