#ifndef TALVOK_DROSNADELEGATE_H
#define TALVOK_DROSNADELEGATE_H

// What an archive asks of whoever unpacks it. The defaults stand for a delegate that does
// not answer: error texts go nowhere and existing files are overwritten.

#include <string>

class DrosnaDelegate
{
public:
    virtual ~DrosnaDelegate() = default;

    virtual void ErrorMessage(const std::string& message) { (void)message; }
    // Whether the file at path may be replaced.
    virtual bool OverWriteOperation(const std::string& path)
    {
        (void)path;
        return true;
    }
};

#endif
