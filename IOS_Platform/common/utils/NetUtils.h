#ifndef TALVOK_NETUTILS_H
#define TALVOK_NETUTILS_H

// The network state as the platform layer asks for it. Connected: a non-loopback
// interface is up with an address, or the account server is on this machine. Wi-Fi: a
// non-loopback interface is up. LANTERN_NETWORK=off turns both off.

#include <cstddef>
#include <string>

class NetUtils
{
public:
    static bool isConnectedToNetwork();
    static bool isWifiConnect();
    // The text of a what-is-my-address page, fetched at once on the calling thread (redirects
    // followed, http and https only, TLS verified, at most kMaxAddressPageBytes); empty when
    // the fetch fails. The first form asks kCurrentIPPage.
    static const char* const kCurrentIPPage;
    static const size_t kMaxAddressPageBytes = 64 * 1024;
    static std::string getCurrentIP();
    static std::string getCurrentIP(const std::string& page);
    // Whether the host of a base address "http://HOST:PORT" is this machine.
    static bool isLoopbackHost(const std::string& baseAddress);
};

// 1 when isWifiConnect, else 0.
int IsWifiConnect();

#endif
