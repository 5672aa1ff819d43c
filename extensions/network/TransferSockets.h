#ifndef LANTERN_EXT_TRANSFERSOCKETS_H
#define LANTERN_EXT_TRANSFERSOCKETS_H

// The sockets one libcurl transfer opens, made and closed through its callbacks, and the
// bytes the kernel has received on them: a header line still arriving moves this count
// before libcurl has a whole line to report.

#include <curl/curl.h>

#include <vector>

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class TransferSockets
{
public:
    TransferSockets() = default;
    TransferSockets(const TransferSockets&) = delete;
    TransferSockets& operator=(const TransferSockets&) = delete;

    // Opens and closes the handle's sockets through this; it must outlive the handle's
    // connections, or be let go with release.
    void attach(CURL* handle);
    // The handle opens and closes its sockets itself again.
    static void release(CURL* handle);

    // Bytes received on every socket so far, those closed included.
    curl_off_t received() const;

private:
    static curl_socket_t open(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int close(void* self, curl_socket_t socket);
    static curl_off_t receivedOn(curl_socket_t socket);

    std::vector<curl_socket_t> m_open;
    curl_off_t m_closedReceived = 0;
};

NS_CC_EXT_END

#endif
