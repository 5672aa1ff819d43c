#ifndef LANTERN_CCLUAVALUE_H
#define LANTERN_CCLUAVALUE_H

// A tagged value the Lua stack can push: a number, a flag, a text, a string-keyed table,
// a list or an engine object under a type name. Copies are deep; objects are retained.

#include <list>
#include <map>
#include <memory>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCLuaValue;

typedef std::map<std::string, CCLuaValue> CCLuaValueDict;
typedef std::list<CCLuaValue> CCLuaValueArray;

enum CCLuaValueType
{
    CCLuaValueTypeInt = 0,
    CCLuaValueTypeFloat,
    CCLuaValueTypeBoolean,
    CCLuaValueTypeString,
    CCLuaValueTypeDict,
    CCLuaValueTypeArray,
    CCLuaValueTypeCCObject
};

class CC_DLL CCLuaValue
{
public:
    static CCLuaValue intValue(int intValue);
    static CCLuaValue floatValue(float floatValue);
    static CCLuaValue booleanValue(bool booleanValue);
    static CCLuaValue stringValue(const char* stringValue);
    static CCLuaValue stringValue(const std::string& stringValue);
    static CCLuaValue dictValue(const CCLuaValueDict& dictValue);
    static CCLuaValue arrayValue(const CCLuaValueArray& arrayValue);
    // A null object or type name gives an int 0: an object value always has both.
    static CCLuaValue ccobjectValue(CCObject* ccobjectValue, const char* objectTypename);

    CCLuaValue();
    CCLuaValue(const CCLuaValue& rhs);
    CCLuaValue& operator=(const CCLuaValue& rhs);
    ~CCLuaValue();

    CCLuaValueType getType() const { return m_type; }
    const std::string& getObjectTypename() const { return m_objectTypename; }

    int intValue() const { return m_field.intValue; }
    float floatValue() const { return m_field.floatValue; }
    bool booleanValue() const { return m_field.booleanValue; }
    const std::string& stringValue() const;
    const CCLuaValueDict& dictValue() const;
    const CCLuaValueArray& arrayValue() const;
    CCObject* ccobjectValue() const { return m_field.ccobjectValue; }

private:
    void copy(const CCLuaValue& rhs);
    void reset();

    union
    {
        int intValue;
        float floatValue;
        bool booleanValue;
        CCObject* ccobjectValue;
    } m_field;
    std::unique_ptr<std::string> m_string;
    std::unique_ptr<CCLuaValueDict> m_dict;
    std::unique_ptr<CCLuaValueArray> m_array;
    CCLuaValueType m_type;
    std::string m_objectTypename;
};

NS_CC_END

#endif
