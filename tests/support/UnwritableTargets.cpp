/*
 * Makes every target in one fixed order (the folders, the device node, the FIFO, the outside file,
 * then the link to it) and keeps each path, so that changes() can later check each one with lstat,
 * readlink or a read. The device node is kept only when mknod succeeds. The FIFO and the link are
 * listed even when making them failed, so changes() then reports them.
 */
#include "support/UnwritableTargets.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/linux/CCFileSystem.h"
#include "support/FileContents.h"

namespace lantern_test {
namespace {

// The null device's numbers.
const unsigned kNullDeviceMajor = 1;
const unsigned kNullDeviceMinor = 3;

// lstat, not stat: a symlink to the null device does not pass. The whole device number is
// compared, so a character device with other numbers counts as changed.
bool isNullDeviceNode(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           info.st_rdev == makedev(kNullDeviceMajor, kNullDeviceMinor);
}

bool isFifo(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The zeroed buffer and the length one short of it make readlink's result, which it does not
// terminate, end in a zero. An error or a path that is not a link gives the empty string, which
// never equals m_outside.
std::string linkTarget(const std::string& path)
{
    char linked[PATH_MAX] = {};
    return readlink(path.c_str(), linked, sizeof(linked) - 1) < 0 ? std::string() : std::string(linked);
}

// The flag is shared by every instance, so the skip is printed once however many sets of targets a
// run makes.
void sayOnce(const char* error)
{
    static bool s_said = false;
    if (!s_said)
    {
        printf("device cases skipped: mknod is not permitted here (%s)\n", error);
        s_said = true;
    }
}

}

const char* const UnwritableTargets::kOutsideContents = "not the client's";

UnwritableTargets::UnwritableTargets(const std::string& insideFolder, const std::string& outsideFolder,
                                     const std::string& name)
{
    const std::string folders[] = {insideFolder + "/device", insideFolder + "/fifo", insideFolder + "/link",
                                   outsideFolder};
    for (const std::string& folder : folders)
    {
        lantern::CCFileSystem::makeFolders(folder);
    }
    const std::string device = folders[0] + "/" + name;
    // Mode 0666 with the null device's numbers: a write through this node is thrown away.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(kNullDeviceMajor, kNullDeviceMinor)) == 0)
    {
        m_device = device;
        m_targets.push_back(Target{"a device node", folders[0], device});
    }
    else
    {
        sayOnce(strerror(errno));
    }
    // The path is kept and listed even when mkfifo fails, so changes() reports it as no longer a
    // FIFO.
    m_fifo = folders[1] + "/" + name;
    if (mkfifo(m_fifo.c_str(), 0600) != 0)
    {
        printf("can not make the FIFO %s: %s\n", m_fifo.c_str(), strerror(errno));
    }
    m_targets.push_back(Target{"a FIFO", folders[1], m_fifo});
    m_outside = folders[3] + "/" + name;
    // The file is written before the link is made, so the link never dangles.
    writeWholeFile(m_outside, kOutsideContents);
    m_link = folders[2] + "/" + name;
    if (symlink(m_outside.c_str(), m_link.c_str()) != 0)
    {
        printf("can not make the link %s: %s\n", m_link.c_str(), strerror(errno));
    }
    m_targets.push_back(Target{"a link leading out", folders[2], m_link});
    m_targets.push_back(Target{"a file outside the client's folders", folders[3], m_outside});
}

std::string UnwritableTargets::changes() const
{
    std::string changed;
    if (!m_device.empty() && !isNullDeviceNode(m_device))
    {
        changed += m_device + " is no longer the device node\n";
    }
    if (!isFifo(m_fifo))
    {
        changed += m_fifo + " is no longer a FIFO\n";
    }
    if (linkTarget(m_link) != m_outside)
    {
        changed += m_link + " is no longer the link leading out\n";
    }
    if (readWholeFile(m_outside) != kOutsideContents)
    {
        changed += m_outside + " was written\n";
    }
    return changed;
}

}
