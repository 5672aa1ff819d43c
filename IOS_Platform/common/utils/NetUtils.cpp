/*
 * Answers network questions for the platform layer: the device's public address, fetched with
 * bounded size, time and redirects; whether a base address points at the local machine; and
 * whether the network or Wi-Fi is usable, with a forced-off device setting overriding both.
 */
#include "NetUtils.h"

#include <arpa/inet.h>

#include "LinuxDevice.h"
#include "ZVCommonData.h"
#include "network/CurlEasyOptions.h"

using lantern::extension::CurlEasyOptions;

const char* const NetUtils::kCurrentIPPage = "https://api.ipify.org";

namespace
{
const long kAddressPageSeconds = 10;
const long kAddressPageRedirects = 5;

size_t appendPage(char* data, size_t size, size_t count, void* userData)
{
    std::string* page = static_cast<std::string*>(userData);
    const size_t bytes = size * count;
    // Written as a subtraction so size plus bytes cannot overflow; returning fewer bytes than
    // offered makes curl abort the transfer, and the caller then returns an empty text.
    if (bytes > NetUtils::kMaxAddressPageBytes - page->size())
    {
        return 0;
    }
    page->append(data, bytes);
    return bytes;
}
}

std::string NetUtils::getCurrentIP()
{
    return getCurrentIP(kCurrentIPPage);
}

std::string NetUtils::getCurrentIP(const std::string& page)
{
    CurlEasyOptions::globalInit();
    CurlEasyOptions::Handle handle(curl_easy_init());
    if (!handle)
    {
        return std::string();
    }
    std::string text;
    CurlEasyOptions options(handle.get());
    options.set(CURLOPT_URL, page.c_str());
    options.setVerifiedHttpOnly();
    options.set(CURLOPT_FOLLOWLOCATION, 1L);
    options.set(CURLOPT_MAXREDIRS, kAddressPageRedirects);
    options.set(CURLOPT_TIMEOUT, kAddressPageSeconds);
    options.set(CURLOPT_FAILONERROR, 1L);
    options.set(CURLOPT_WRITEFUNCTION, appendPage);
    options.set(CURLOPT_WRITEDATA, static_cast<void*>(&text));
    // Any option that failed to set, a transfer error, a timeout or an HTTP error status (through
    // FAILONERROR) all yield the empty text.
    if (options.result() != CURLE_OK || curl_easy_perform(handle.get()) != CURLE_OK)
    {
        return std::string();
    }
    return text;
}

bool NetUtils::isLoopbackHost(const std::string& baseAddress)
{
    const size_t scheme = baseAddress.find("://");
    std::string host = baseAddress.substr(scheme == std::string::npos ? 0 : scheme + 3);
    if (!host.empty() && host[0] == '[')
    {
        host = host.substr(1, host.find(']') - 1);
        return host == "::1";
    }
    host = host.substr(0, host.find_first_of(":/"));
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
    {
        return (ntohl(address.s_addr) >> 24) == 127;
    }
    return host == "localhost";
}

bool NetUtils::isConnectedToNetwork()
{
    if (LinuxDevice::networkForcedOff())
    {
        return false;
    }
    // A loopback server host counts as connected even with no external interface.
    return LinuxDevice::hasExternalInterface(true) ||
           isLoopbackHost(ZVCommonData::sharedInstance()->host().value_or(std::string()));
}

bool NetUtils::isWifiConnect()
{
    return !LinuxDevice::networkForcedOff() && LinuxDevice::hasExternalInterface(false);
}

int IsWifiConnect()
{
    return NetUtils::isWifiConnect() ? 1 : 0;
}
