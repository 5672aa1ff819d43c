#ifndef LANTERN_CCLUABRIDGEVALUE_H
#define LANTERN_CCLUABRIDGEVALUE_H

// A value crossing the static-method bridge: the argument dictionary a script passes to a
// registered native method, and what the method gives back. Dictionaries keep the order
// their keys were first set in; setting a key again replaces its value.

#include <string>
#include <utility>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCLuaBridgeValue
{
public:
    enum class Kind
    {
        None,
        Boolean,
        Integer,
        Float,
        String,
        Dictionary,
        // A result the bridge can not give to Lua; it answers nil and logs the type code.
        Unsupported,
    };
    typedef std::vector<std::pair<std::string, CCLuaBridgeValue>> Entries;

    CCLuaBridgeValue() = default;
    static CCLuaBridgeValue boolean(bool value);
    static CCLuaBridgeValue integer(int value);
    static CCLuaBridgeValue number(float value);
    static CCLuaBridgeValue string(std::string value);
    static CCLuaBridgeValue dictionary(Entries entries = Entries());
    static CCLuaBridgeValue unsupported(std::string typeCode);

    Kind kind() const { return m_kind; }
    bool asBoolean() const { return m_integer != 0; }
    int asInteger() const { return m_integer; }
    float asFloat() const { return m_float; }
    // The text of a string, the type code of an unsupported value.
    const std::string& asString() const { return m_string; }
    const Entries& entries() const { return m_entries; }

    // Dictionaries: replaces the key's value, or appends the key.
    void set(const std::string& key, CCLuaBridgeValue value);
    // Dictionaries: the key's value, or null.
    const CCLuaBridgeValue* find(const std::string& key) const;

private:
    Kind m_kind = Kind::None;
    int m_integer = 0;
    float m_float = 0;
    std::string m_string;
    Entries m_entries;
};

NS_CC_END

#endif
