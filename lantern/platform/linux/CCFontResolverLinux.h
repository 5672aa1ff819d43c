#ifndef LANTERN_CCFONTRESOLVERLINUX_H
#define LANTERN_CCFONTRESOLVERLINUX_H

// Finds installed font files through fontconfig: a family name ("Helvetica", "Marker
// Felt", "Arial") gives fontconfig's best match, DejaVu Sans when nothing is closer,
// and a character the chosen font lacks (CJK text) gives a font that has it.

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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

    // The fontconfig matches made so far: one per family, one per set of fonts that hold
    // a character asked for and one to start the character lookups, however many
    // characters share those sets.
    unsigned long matchesMade();

private:
    // The fonts that hold some character of a 256-character page, with its bits.
    struct PageHolder
    {
        size_t font;
        FcChar32 bits[FC_CHARSET_MAP_SIZE];
    };

    bool match(FcPattern* pattern, FcFontSet* among, CCFontFile& out);
    void indexFonts();
    std::vector<size_t> holdersOf(char32_t character) const;
    bool matchAmong(const std::vector<size_t>& holders, char32_t character, CCFontFile& out);

    // Name and character lookups run on the main thread and the texture loader alike.
    std::mutex m_mutex;
    FcConfig* m_config;
    unsigned long m_matches;
    std::map<std::string, CCFontFile> m_familyFiles;
    // The configuration's fonts in the order a match goes through them (fontconfig owns them).
    std::vector<FcPattern*> m_fonts;
    bool m_fontsIndexed;
    std::unordered_map<FcChar32, std::vector<PageHolder>> m_pageHolders;
    // What a character matches when it plays no part: m_fonts.size() when none.
    size_t m_bestFont;
    // A character's match depends only on which fonts hold it, so characters share one.
    std::map<std::vector<size_t>, CCFontFile> m_holderFiles;
};

NS_CC_END

#endif
