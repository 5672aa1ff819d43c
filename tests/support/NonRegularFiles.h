#ifndef LANTERN_TEST_NONREGULARFILES_H
#define LANTERN_TEST_NONREGULARFILES_H

// What no reader of the client may take for a file, made in a test's own scratch folder: a
// FIFO (whose open waits for a writer for ever), a device that never ends (the zero
// device's numbers, made with mknod; the system's own when mknod is not permitted, read
// only), a link to it, a socket and a folder. Each read is run by a watchdog: a reader that
// waits past a generous bound fails the case instead of holding the run, and is freed by
// opening the FIFO's other end.

#include <functional>
#include <string>
#include <vector>

namespace lantern_test {

class NonRegularFiles
{
public:
    struct Target
    {
        std::string what;
        std::string path;
    };

    // Makes the targets in folder, which must exist.
    explicit NonRegularFiles(const std::string& folder);
    ~NonRegularFiles();
    NonRegularFiles(const NonRegularFiles&) = delete;
    NonRegularFiles& operator=(const NonRegularFiles&) = delete;

    const std::vector<Target>& targets() const { return m_targets; }

    // Runs read on a thread of its own and gives what it answered; a read still waiting
    // after the bound fails the current test (naming what) and is let go.
    bool readReturns(const std::string& what, const std::function<bool()>& read) const;

private:
    std::string m_fifo;
    int m_socket = -1;
    std::vector<Target> m_targets;
};

}

#endif
