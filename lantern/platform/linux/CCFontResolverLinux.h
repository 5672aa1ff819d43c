#ifndef LANTERN_CCFONTRESOLVERLINUX_H
#define LANTERN_CCFONTRESOLVERLINUX_H

// Finds installed font files through fontconfig: a family name ("Helvetica", "Marker
// Felt", "Arial") gives fontconfig's best match, DejaVu Sans when nothing is closer,
// and a character the chosen font lacks (CJK text) gives a font that has it.

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

struct CCFontFile
{
    std::string path;
    int index = 0;  // face inside a collection file
};

class CCFontResolverLinux
{
public:
    // The process-wide resolver; its fontconfig state lives until exit.
    static CCFontResolverLinux& sharedResolver();

    CCFontResolverLinux();
    ~CCFontResolverLinux();
    CCFontResolverLinux(const CCFontResolverLinux&) = delete;
    CCFontResolverLinux& operator=(const CCFontResolverLinux&) = delete;

    // False only when fontconfig knows no font at all; an empty family asks for the default.
    bool fileForFamily(const std::string& family, CCFontFile& out);
    // The fallback font the system uses when a family is unavailable.
    bool systemFontFile(CCFontFile& out);
    // A font whose character map holds the character; false when none does.
    bool fileForCharacter(char32_t character, CCFontFile& out);

private:
    bool match(FcPattern* pattern, CCFontFile& out);

    // Name and character lookups run on the main thread and the texture loader alike.
    std::mutex m_mutex;
    FcConfig* m_config;
    std::map<std::string, CCFontFile> m_familyFiles;
    std::map<char32_t, CCFontFile> m_characterFiles;
};

NS_CC_END

#endif
