#ifndef LANTERN_TEST_UNWRITABLETARGETS_H
#define LANTERN_TEST_UNWRITABLETARGETS_H

// What no writer of the client may replace, made in a test's own scratch tree: a device node
// (the null device's numbers, so a write that got through would still harm nothing), a FIFO,
// a link leading out of the client's folders, and a file outside them. Tests run as root:
// never a real /dev node.

#include <string>
#include <vector>

namespace lantern_test {

class UnwritableTargets
{
public:
    struct Target
    {
        std::string what;
        // The folder holding the target, and the target itself: folder + "/" + the name.
        std::string folder;
        std::string path;
    };

    // Every target carries the same name, each in a folder of its own: "device", "fifo" and
    // "link" below insideFolder (one of the client's), and outsideFolder, where the file the
    // link leads to holds kOutsideContents. The folders are made when missing.
    UnwritableTargets(const std::string& insideFolder, const std::string& outsideFolder, const std::string& name);

    static const char* const kOutsideContents;

    // False where mknod is not permitted: the device case is then left out, saying so once.
    bool hasDevice() const { return !m_device.empty(); }
    const std::vector<Target>& targets() const { return m_targets; }

    // What no longer stands as it was made, one line each; empty when every target is whole.
    std::string changes() const;

private:
    std::string m_device;
    std::string m_fifo;
    std::string m_link;
    std::string m_outside;
    std::vector<Target> m_targets;
};

}

#endif
