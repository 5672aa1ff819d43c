#ifndef TALVOK_SERVICEEXCEPTION_H
#define TALVOK_SERVICEEXCEPTION_H

// A failed account-server call: the server's error code and message, or code 0 with
// "connect error" for a transport failure. Name and reason are both the message, so a
// handler showing the reason shows the server's text.

#include <string>

#include "PlatformException.h"

class ServiceException : public PlatformException
{
public:
    ServiceException(int code, const std::string& message)
        : PlatformException(message, message), m_errorCode(code)
    {
    }

    static ServiceException exceptionWithCode(int code, const std::string& message)
    {
        return ServiceException(code, message);
    }

    int errorCode() const { return m_errorCode; }
    std::string errorMsg() const { return reason(); }

private:
    int m_errorCode;
};

#endif
