/*
 * Changes one environment variable for a scope and restores it afterwards, telling an unset
 * variable apart from one set to an empty string.
 */
#ifndef LANTERN_TEST_SCOPEDENVIRONMENT_H
#define LANTERN_TEST_SCOPEDENVIRONMENT_H

// Sets an environment variable (a null value unsets it) for the life of the object, then
// restores it.

#include <cstdlib>
#include <string>

namespace lantern_test {

class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        // Copies the old value now, since a later setenv may invalidate the pointer that getenv
        // returned.
        m_old = old ? old : "";
        if (value)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}

    ~ScopedEnvironment()
    {
        // A variable that was absent before is unset again rather than left empty.
        if (m_had)
        {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        }
        else
        {
            unsetenv(m_name.c_str());
        }
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had;
};

}

#endif
