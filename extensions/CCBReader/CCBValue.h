#ifndef LANTERN_EXT_CCBVALUE_H
#define LANTERN_EXT_CCBVALUE_H

// A boxed property or keyframe value of a layout document: int, float, bool, byte or string.

#include <string>

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

enum
{
    kIntValue,
    kFloatValue,
    kBoolValue,
    kUnsignedCharValue,
    kStringValue
};

class CC_DLL CCBValue : public lantern::CCObject
{
public:
    static CCBValue* create(int nValue);
    static CCBValue* create(bool bValue);
    static CCBValue* create(float fValue);
    static CCBValue* create(unsigned char byte);
    static CCBValue* create(const char* pStr);

    int getIntValue() const { return m_nValue; }
    float getFloatValue() const { return m_fValue; }
    bool getBoolValue() const { return m_nValue == 1; }
    unsigned char getByteValue() const { return static_cast<unsigned char>(m_nValue & 0xff); }
    const char* getStringValue() const { return m_sValue.c_str(); }
    int getType() const { return m_nType; }

private:
    CCBValue() : m_nValue(0), m_nType(kIntValue) {}

    // One cell read as the type says, as the document's values are.
    union
    {
        int m_nValue;
        float m_fValue;
    };
    std::string m_sValue;
    int m_nType;
};

NS_CC_EXT_END

#endif
