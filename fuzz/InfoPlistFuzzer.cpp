// Reads the input as the bundle's Info.plist as the client does at start-up: the platform
// layer's reader asks for the keys it uses, and the file utilities start, reading the
// resource key from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "InfoPlist.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCPlatformPaths.h"

namespace {

void ask(const InfoPlist& list)
{
    for (const char* key : {"Platform_Type", "Platform_Host", "Platform_Port", "CFBundleVersion", "Direction",
                            "Statistics_Delegate", "wechatID", "SDK Version"})
    {
        list.has(key);
        list.text(key);
        list.flag(key);
    }
    for (const char* key : {"gameCode", "site", "channel", "appVersion"})
    {
        list.text("GameSet", key);
    }
    for (long index : {-1L, 0L, 1L, 7L})
    {
        list.textAt("Text_Set", index);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lantern::CCPlatformPaths::setBundleRoot(lantern_fuzz::inputFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lantern_fuzz::writeFile("Info.plist", data, size);
    InfoPlist::purgeApplicationPlist();
    ask(InfoPlist::applicationPlist());
    lantern::CCFileUtils::purgeFileUtils();
    lantern::CCFileUtils::sharedFileUtils();
    return 0;
}
