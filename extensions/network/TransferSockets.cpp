/*
 * Counts the bytes the kernel has received for one libcurl transfer by making and closing its
 * sockets through libcurl's socket callbacks. open records each socket it makes. close adds a
 * tracked socket's count to a running total before closing it. received adds that total to the
 * current counts of the sockets still open. attach gives libcurl this object as the callback data.
 */
#include "network/TransferSockets.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

NS_CC_EXT_BEGIN

void TransferSockets::attach(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &TransferSockets::open);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &TransferSockets::close);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
}

void TransferSockets::release(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, nullptr);
}

curl_off_t TransferSockets::received() const
{
    curl_off_t total = m_closedReceived;
    for (curl_socket_t socket : m_open)
    {
        total += receivedOn(socket);
    }
    return total;
}

curl_socket_t TransferSockets::open(void* self, curlsocktype, curl_sockaddr* address)
{
    // SOCK_CLOEXEC keeps the socket out of any program the process starts later.
    const curl_socket_t made = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (made != CURL_SOCKET_BAD)
    {
        static_cast<TransferSockets*>(self)->m_open.push_back(made);
    }
    return made;
}

int TransferSockets::close(void* self, curl_socket_t socket)
{
    TransferSockets* sockets = static_cast<TransferSockets*>(self);
    const auto at = std::find(sockets->m_open.begin(), sockets->m_open.end(), socket);
    if (at != sockets->m_open.end())
    {
        // The count is read before the close, because a closed descriptor can no longer be asked;
        // an untracked socket is closed without being counted.
        sockets->m_closedReceived += receivedOn(socket);
        sockets->m_open.erase(at);
    }
    return ::close(socket);
}

// 0 for a socket that is not TCP or a kernel that does not count.
curl_off_t TransferSockets::receivedOn(curl_socket_t socket)
{
    tcp_info info = {};
    socklen_t length = sizeof(info);
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received))
    {
        return 0;
    }
    return static_cast<curl_off_t>(info.tcpi_bytes_received);
}

NS_CC_EXT_END
