/*
 * Builds bridge values through static factories, each setting a kind and one payload field, and
 * gives dictionaries an ordered key list with replace-on-set.
 */
#include "CCLuaBridgeValue.h"

NS_CC_BEGIN

CCLuaBridgeValue CCLuaBridgeValue::boolean(bool value)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::Boolean;
    // Booleans use the integer field as 1 or 0; asBoolean reads any nonzero value as true.
    result.m_integer = value ? 1 : 0;
    return result;
}

CCLuaBridgeValue CCLuaBridgeValue::integer(int value)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::Integer;
    result.m_integer = value;
    return result;
}

CCLuaBridgeValue CCLuaBridgeValue::number(float value)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::Float;
    result.m_float = value;
    return result;
}

CCLuaBridgeValue CCLuaBridgeValue::string(std::string value)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::String;
    result.m_string = std::move(value);
    return result;
}

CCLuaBridgeValue CCLuaBridgeValue::dictionary(Entries entries)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::Dictionary;
    for (auto& entry : entries)
    {
        // Entries pass through set, so a repeated key collapses: a, b, a gives keys a and b, with
        // a holding the last value in the first position.
        result.set(entry.first, std::move(entry.second));
    }
    return result;
}

CCLuaBridgeValue CCLuaBridgeValue::unsupported(std::string typeCode)
{
    CCLuaBridgeValue result;
    result.m_kind = Kind::Unsupported;
    // The type code reuses the string field, so asString returns it.
    result.m_string = std::move(typeCode);
    return result;
}

void CCLuaBridgeValue::set(const std::string& key, CCLuaBridgeValue value)
{
    // Linear scan, so each set costs time in proportion to the number of keys.
    for (auto& entry : m_entries)
    {
        if (entry.first == key)
        {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(value));
}

const CCLuaBridgeValue* CCLuaBridgeValue::find(const std::string& key) const
{
    for (const auto& entry : m_entries)
    {
        if (entry.first == key)
        {
            // The pointer is into m_entries and becomes invalid when a later set appends and the
            // vector reallocates.
            return &entry.second;
        }
    }
    return nullptr;
}

NS_CC_END
