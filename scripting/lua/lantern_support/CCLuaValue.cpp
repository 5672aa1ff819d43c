/*
 * Implements the tagged value: the union holds numbers, flags and the object pointer, while texts,
 * tables and lists live in owned heap copies. The constructors and factories start from the int 0
 * state and set one kind. copy builds a deep copy and retains an object; reset releases the object
 * and returns to int 0. Assignment and destruction both go through reset, so each retain taken in
 * ccobjectValue or copy is matched by one release.
 */
#include "CCLuaValue.h"

NS_CC_BEGIN

namespace {

// Shared empty results: the accessors return references, so a value of another kind needs
// something that outlives the call. For example, dictValue() on an int value gives kEmptyDict.
const std::string kEmptyString;
const CCLuaValueDict kEmptyDict;
const CCLuaValueArray kEmptyArray;

}

CCLuaValue::CCLuaValue()
    : m_type(CCLuaValueTypeInt)
{
    m_field.intValue = 0;
}

CCLuaValue::CCLuaValue(const CCLuaValue& rhs)
    : CCLuaValue()
{
    copy(rhs);
}

CCLuaValue& CCLuaValue::operator=(const CCLuaValue& rhs)
{
    if (this != &rhs)
    {
        // Copy first: rhs may live inside this value's own table or list.
        CCLuaValue copied(rhs);
        reset();
        copy(copied);
    }
    return *this;
}

CCLuaValue::~CCLuaValue()
{
    reset();
}

CCLuaValue CCLuaValue::intValue(int intValue)
{
    // The default value is already of the int kind, so only the number is set.
    CCLuaValue value;
    value.m_field.intValue = intValue;
    return value;
}

CCLuaValue CCLuaValue::floatValue(float floatValue)
{
    CCLuaValue value;
    value.m_type = CCLuaValueTypeFloat;
    value.m_field.floatValue = floatValue;
    return value;
}

CCLuaValue CCLuaValue::booleanValue(bool booleanValue)
{
    CCLuaValue value;
    value.m_type = CCLuaValueTypeBoolean;
    value.m_field.booleanValue = booleanValue;
    return value;
}

CCLuaValue CCLuaValue::stringValue(const char* stringValue)
{
    // A null pointer gives an empty text, since a std::string cannot be built from null.
    return CCLuaValue::stringValue(std::string(stringValue ? stringValue : ""));
}

CCLuaValue CCLuaValue::stringValue(const std::string& stringValue)
{
    CCLuaValue value;
    value.m_type = CCLuaValueTypeString;
    value.m_string.reset(new std::string(stringValue));
    return value;
}

CCLuaValue CCLuaValue::dictValue(const CCLuaValueDict& dictValue)
{
    CCLuaValue value;
    value.m_type = CCLuaValueTypeDict;
    value.m_dict.reset(new CCLuaValueDict(dictValue));
    return value;
}

CCLuaValue CCLuaValue::arrayValue(const CCLuaValueArray& arrayValue)
{
    CCLuaValue value;
    value.m_type = CCLuaValueTypeArray;
    value.m_array.reset(new CCLuaValueArray(arrayValue));
    return value;
}

CCLuaValue CCLuaValue::ccobjectValue(CCObject* ccobjectValue, const char* objectTypename)
{
    CCLuaValue value;
    if (!ccobjectValue || !objectTypename)
    {
        return value;
    }
    value.m_type = CCLuaValueTypeCCObject;
    value.m_field.ccobjectValue = ccobjectValue;
    ccobjectValue->retain();
    value.m_objectTypename = objectTypename;
    return value;
}

const std::string& CCLuaValue::stringValue() const
{
    return m_string ? *m_string : kEmptyString;
}

const CCLuaValueDict& CCLuaValue::dictValue() const
{
    return m_dict ? *m_dict : kEmptyDict;
}

const CCLuaValueArray& CCLuaValue::arrayValue() const
{
    return m_array ? *m_array : kEmptyArray;
}

// Expects this value to hold nothing: it only sets the heap copies that rhs has and never clears
// the others, so it runs only on a freshly constructed or reset value.
void CCLuaValue::copy(const CCLuaValue& rhs)
{
    m_type = rhs.m_type;
    m_field = rhs.m_field;
    m_objectTypename = rhs.m_objectTypename;
    if (rhs.m_string)
    {
        m_string.reset(new std::string(*rhs.m_string));
    }
    if (rhs.m_dict)
    {
        m_dict.reset(new CCLuaValueDict(*rhs.m_dict));
    }
    if (rhs.m_array)
    {
        m_array.reset(new CCLuaValueArray(*rhs.m_array));
    }
    if (m_type == CCLuaValueTypeCCObject)
    {
        m_field.ccobjectValue->retain();
    }
}

void CCLuaValue::reset()
{
    if (m_type == CCLuaValueTypeCCObject)
    {
        m_field.ccobjectValue->release();
    }
    m_string.reset();
    m_dict.reset();
    m_array.reset();
    m_objectTypename.clear();
    m_type = CCLuaValueTypeInt;
    m_field.intValue = 0;
}

NS_CC_END
