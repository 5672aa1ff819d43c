#include "support/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace lantern_test {
namespace {

// The zero device's numbers: reading it never ends.
const unsigned kZeroDeviceMajor = 1;
const unsigned kZeroDeviceMinor = 5;
// Not a time the reader is held to: only the point past which a run that would hang for
// ever is failed instead. A refusal takes microseconds.
const std::chrono::seconds kHangBound(60);

}

NonRegularFiles::NonRegularFiles(const std::string& folder)
{
    m_fifo = folder + "/fifo";
    EXPECT_EQ(mkfifo(m_fifo.c_str(), 0600), 0) << strerror(errno);
    m_targets.push_back({"a FIFO", m_fifo});

    std::string device = folder + "/zero";
    if (mknod(device.c_str(), S_IFCHR | 0444, makedev(kZeroDeviceMajor, kZeroDeviceMinor)) != 0)
    {
        device = "/dev/zero";
    }
    m_targets.push_back({"a device", device});
    const std::string link = folder + "/zero-link";
    EXPECT_EQ(symlink(device.c_str(), link.c_str()), 0) << strerror(errno);
    m_targets.push_back({"a link to a device", link});

    const std::string socketPath = folder + "/socket";
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    EXPECT_LT(socketPath.size(), sizeof(address.sun_path));
    strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << strerror(errno);
    m_targets.push_back({"a socket", socketPath});

    const std::string subfolder = folder + "/folder";
    EXPECT_EQ(mkdir(subfolder.c_str(), 0700), 0) << strerror(errno);
    m_targets.push_back({"a folder", subfolder});
}

NonRegularFiles::~NonRegularFiles()
{
    if (m_socket >= 0)
    {
        close(m_socket);
    }
}

bool NonRegularFiles::readReturns(const std::string& what, const std::function<bool()>& read) const
{
    auto task = std::make_shared<std::packaged_task<bool()>>(read);
    std::future<bool> answer = task->get_future();
    std::thread reader([task] { (*task)(); });
    if (answer.wait_for(kHangBound) == std::future_status::ready)
    {
        reader.join();
        return answer.get();
    }
    ADD_FAILURE() << what << ": the read was still waiting after " << kHangBound.count() << " s";
    // The other end of the FIFO lets a reader waiting in its open go on, to an empty file.
    const int writer = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
    {
        close(writer);
    }
    if (answer.wait_for(kHangBound) == std::future_status::ready)
    {
        reader.join();
    }
    else
    {
        reader.detach();
    }
    return false;
}

}
