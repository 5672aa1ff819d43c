#ifndef LANTERN_TEST_LIFETIMEPROBE_H
#define LANTERN_TEST_LIFETIMEPROBE_H

// A CCObject that logs its own destruction, so tests can see who released what and when.

#include <string>
#include <vector>

#include "cocoa/CCObject.h"

namespace lantern_test {

class LifetimeProbe : public lantern::CCObject
{
public:
    // log may be null; destruction appends name to it.
    LifetimeProbe(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    ~LifetimeProbe() override
    {
        if (m_log)
        {
            m_log->push_back(m_name);
        }
    }

    static LifetimeProbe* create(std::string name, std::vector<std::string>* log)
    {
        auto* probe = new LifetimeProbe(std::move(name), log);
        probe->autorelease();
        return probe;
    }

    const std::string& name() const { return m_name; }
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

}

#endif
