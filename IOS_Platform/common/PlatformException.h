#ifndef TALVOK_PLATFORMEXCEPTION_H
#define TALVOK_PLATFORMEXCEPTION_H

// The platform layer's general exception: a name and a reason, as the handlers that log or
// show a caught exception read them.

#include <stdexcept>
#include <string>

class PlatformException : public std::runtime_error
{
public:
    PlatformException(std::string name, const std::string& reason)
        : std::runtime_error(reason), m_name(std::move(name))
    {
    }

    const std::string& name() const { return m_name; }
    std::string reason() const { return what(); }

private:
    std::string m_name;
};

#endif
