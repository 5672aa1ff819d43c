#ifndef TALVOK_TCPSOCKET_H
#define TALVOK_TCPSOCKET_H

// The IPv4 stream socket the game-server client connects through.

#include <chrono>
#include <functional>

#include "CoreSocket.h"
#include "HostResolver.h"

namespace Talvok {
namespace Network {

class TCPSocket : public CoreSocket
{
public:
    TCPSocket();
    ~TCPSocket() override;

    // A pending connect completes here: once the socket is writable its SO_ERROR decides
    // between connected and error.
    int State() override;
    // Listens on the loopback address only.
    int Listen(unsigned short port) override;
    // A host lookup with no deadline of its own ends after this long.
    static const std::chrono::seconds kDefaultLookupLimit;

    // Starts a connect to the first IPv4 address of host without blocking: 0 when
    // connected at once, -10 while it is pending (State tells the end), else an error code.
    // The host lookup gives up at deadline, or as soon as cancelled says so (-12).
    int Connect(const char* host, unsigned short port, HostResolver::Clock::time_point deadline,
                const std::function<bool()>& cancelled);
    int Connect(const char* host, unsigned short port);
    // errno of the last failed connect, 0 when none.
    int LastConnectError() const { return m_connectError; }

private:
    std::atomic<int> m_connectError{0};
};

}
}

#endif
