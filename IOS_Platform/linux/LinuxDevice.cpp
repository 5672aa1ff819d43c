/*
 * Answers device questions on Linux from the file system, the locale and the interface list. The
 * identifier is read from a small file in the configuration folder and accepted only as an
 * uppercase UUID on its first line. Otherwise a fresh random version-4 UUID is made and written
 * back, so a bad or missing file gets replaced. The language maps a POSIX locale name to a
 * language tag, and the network checks walk getifaddrs or read LANTERN_NETWORK.
 */
#include "LinuxDevice.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/CCCommon.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"

const char* const LinuxDevice::kIdentifierFileName = "device-identifier";

namespace {

// Eight, four, four, four and twelve hex digits plus four dashes: 32 + 4.
const size_t kUuidLength = 36;
// The identifier file holds one line; more than this of it is never looked at.
const size_t kMaxIdentifierFileBytes = 4096;

bool isUuid(const std::string& text)
{
    if (text.size() != kUuidLength)
    {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // Lowercase hex is refused, which matches the uppercase %02X that makeUuid writes; a
        // lowercase identifier in the file is therefore replaced with a new one.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
        {
            return false;
        }
    }
    return true;
}

std::string makeUuid()
{
    std::random_device random;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
    {
        byte = static_cast<unsigned char>(random() & 0xFF);
    }
    // Sets the version nibble to 4 and the top two variant bits to 10, the layout of a random
    // UUID.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[kUuidLength + 1];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}

std::string LinuxDevice::deviceIdentifier(const std::string& folder)
{
    const std::string path = folder + "/" + kIdentifierFileName;
    // Only a regular file is read, and only its start: the identifier is its first line.
    // What else stands there is left to the write's refusal, which logs it.
    std::string stored;
    std::string unread;
    if (lantern::CCFileSystem::readFileStart(path, kMaxIdentifierFileBytes, stored, &unread))
    {
        // With no newline, find returns npos and the whole text is kept.
        stored = stored.substr(0, stored.find('\n'));
        if (isUuid(stored))
        {
            return stored;
        }
    }
    const std::string made = makeUuid();
    const std::string line = made + "\n";
    // Both log what failed.
    if (!lantern::CCClientFiles::makeFolders(folder) || !lantern::CCClientFiles::write(path, line.data(), line.size()))
    {
        return std::string();
    }
    return made;
}

std::string LinuxDevice::deviceIdentifier()
{
    return deviceIdentifier(lantern::CCPlatformPaths::getConfigRoot());
}

std::string LinuxDevice::preferredLanguageFor(const std::string& locale)
{
    // Drops the codeset and modifier: "zh_TW.UTF-8" gives "zh_TW", and "sr_RS@latin" gives
    // "sr_RS".
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "zh_CN" || name == "zh_SG")
    {
        return "zh-Hans";
    }
    if (name == "zh_TW")
    {
        return "zh-Hant";
    }
    if (name == "zh_HK")
    {
        return "zh-HK";
    }
    const std::string language = name.substr(0, name.find('_'));
    // Otherwise only the part before "_" is kept: "en_US" gives "en", while "C.UTF-8" and an empty
    // locale both give "en".
    return language.empty() || language == "C" || language == "POSIX" ? "en" : language;
}

std::string LinuxDevice::preferredLanguage()
{
    return preferredLanguageFor(lantern::CCDevice::getLocale());
}

bool LinuxDevice::hasExternalInterface(bool withAddress)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        return false;
    }
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next)
    {
        const bool up = (entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK);
        const bool addressed = entry->ifa_addr &&
                               (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        // The loop stops at the first match. Without withAddress, an up non-loopback entry counts
        // even if it carries no address or a non-IP one.
        found = up && (!withAddress || addressed);
    }
    freeifaddrs(list);
    return found;
}

bool LinuxDevice::networkForcedOff()
{
    // Any other value, or no value at all, leaves the network as the interfaces report it.
    const char* setting = std::getenv("LANTERN_NETWORK");
    return setting && std::strcmp(setting, "off") == 0;
}
