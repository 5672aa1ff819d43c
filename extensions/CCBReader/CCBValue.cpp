/*
 * Each create overload allocates a value, stores it in the int cell, the float cell or the string,
 * records its type, and then autoreleases it.
 */
#include "CCBValue.h"

NS_CC_EXT_BEGIN

namespace {

CCBValue* autoreleased(CCBValue* value)
{
    value->autorelease();
    return value;
}

}

CCBValue* CCBValue::create(int nValue)
{
    CCBValue* value = new CCBValue();
    value->m_nValue = nValue;
    value->m_nType = kIntValue;
    return autoreleased(value);
}

CCBValue* CCBValue::create(bool bValue)
{
    CCBValue* value = new CCBValue();
    // Stored as 1 or 0, so getBoolValue, which tests for 1, reads it back.
    value->m_nValue = bValue ? 1 : 0;
    value->m_nType = kBoolValue;
    return autoreleased(value);
}

CCBValue* CCBValue::create(float fValue)
{
    CCBValue* value = new CCBValue();
    value->m_fValue = fValue;
    value->m_nType = kFloatValue;
    return autoreleased(value);
}

CCBValue* CCBValue::create(unsigned char byte)
{
    CCBValue* value = new CCBValue();
    // The byte widens to 0..255 in the int cell, and getByteValue masks it back to a byte.
    value->m_nValue = byte;
    value->m_nType = kUnsignedCharValue;
    return autoreleased(value);
}

CCBValue* CCBValue::create(const char* pStr)
{
    CCBValue* value = new CCBValue();
    // A null string is stored as empty, so getStringValue never returns null.
    value->m_sValue = pStr ? pStr : "";
    value->m_nType = kStringValue;
    return autoreleased(value);
}

NS_CC_EXT_END
