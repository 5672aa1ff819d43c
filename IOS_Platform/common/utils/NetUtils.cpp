#include "NetUtils.h"

#include <arpa/inet.h>

#include "LinuxDevice.h"
#include "ZVCommonData.h"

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
