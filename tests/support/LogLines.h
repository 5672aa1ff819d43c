#ifndef LANTERN_TEST_LOGLINES_H
#define LANTERN_TEST_LOGLINES_H

// Collects the engine's log lines written while it lives.

#include <string>
#include <vector>

namespace lantern_test {

class LogLines
{
public:
    LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    ~LogLines();
    // The lines so far; stops the capture on the first call.
    const std::vector<std::string>& lines();

private:
    bool m_bCapturing;
    std::vector<std::string> m_lines;
};

}

#endif
