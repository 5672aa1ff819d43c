#ifndef TALVOK_LINUXDEVICE_H
#define TALVOK_LINUXDEVICE_H

// What the platform layer asks of the device on Linux: the device identifier, the
// preferred language and the state of the network interfaces.

#include <string>

class LinuxDevice
{
public:
    static const char* const kIdentifierFileName;

    // A random UUID made once and kept (0600) in the folder, written to a temporary file
    // that is renamed into place; the same text on every later call. "" when the folder
    // can not hold it (logged).
    static std::string deviceIdentifier(const std::string& folder);
    // The identifier in the configuration folder.
    static std::string deviceIdentifier();

    // The first preferred language for a locale ("zh_TW" → "zh-Hant", "en_US" → "en").
    static std::string preferredLanguageFor(const std::string& locale);
    // For the launcher's --locale or LANG.
    static std::string preferredLanguage();

    // A non-loopback interface is up (with an address when asked).
    static bool hasExternalInterface(bool withAddress);
    // False when LANTERN_NETWORK is "off", for tests that need the network gone.
    static bool networkForcedOff();
};

#endif
