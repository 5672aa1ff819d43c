#include "platform/linux/CCFontResolverLinux.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

const char* const kSystemFontFamily = "DejaVu Sans";
// A process asks for a few families; past this many names (made up by a script or a
// layout) the cache starts again rather than growing.
const size_t kMaxCachedFamilies = 1024;
// Sets of fonts that hold a character: some seventy with two dozen fonts installed, a few
// thousand at most with a large collection. Past this many the cache starts again.
const size_t kMaxCachedHolderSets = 4096;
const FcChar32 kPageMask = ~static_cast<FcChar32>(0xFF);
const FcChar32 kBitsPerWord = 32;

class PatternOwner
{
public:
    explicit PatternOwner(FcPattern* pattern) : m_pattern(pattern) {}
    ~PatternOwner()
    {
        if (m_pattern)
        {
            FcPatternDestroy(m_pattern);
        }
    }
    PatternOwner(const PatternOwner&) = delete;
    PatternOwner& operator=(const PatternOwner&) = delete;
    FcPattern* get() const { return m_pattern; }

private:
    FcPattern* m_pattern;
};

class FontSetOwner
{
public:
    FontSetOwner() : m_set(FcFontSetCreate()) {}
    ~FontSetOwner()
    {
        if (m_set)
        {
            FcFontSetDestroy(m_set);
        }
    }
    FontSetOwner(const FontSetOwner&) = delete;
    FontSetOwner& operator=(const FontSetOwner&) = delete;
    FcFontSet* get() const { return m_set; }

    // The set keeps a reference of its own to the font.
    bool add(FcPattern* font)
    {
        FcPatternReference(font);
        if (!FcFontSetAdd(m_set, font))
        {
            FcPatternDestroy(font);
            return false;
        }
        return true;
    }

private:
    FcFontSet* m_set;
};

bool fileOf(FcPattern* font, CCFontFile& out)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
    {
        return false;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    return true;
}

// What a fallback font is asked for: a scalable face, holding the character when one is given.
FcPattern* characterPattern(const char32_t* character)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
    {
        return nullptr;
    }
    if (character)
    {
        FcCharSet* charset = FcCharSetCreate();
        const bool added = charset && FcCharSetAddChar(charset, *character)
                           && FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        if (charset)
        {
            FcCharSetDestroy(charset);
        }
        if (!added)
        {
            FcPatternDestroy(pattern);
            return nullptr;
        }
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

}  // namespace

CCFontResolverLinux& CCFontResolverLinux::sharedResolver()
{
    static CCFontResolverLinux resolver;
    return resolver;
}

CCFontResolverLinux::CCFontResolverLinux()
    : m_config(FcInitLoadConfigAndFonts())
    , m_matches(0)
    , m_fontsIndexed(false)
    , m_bestFont(0)
{
    if (!m_config)
    {
        CCLog("fontconfig: can not load the font configuration");
    }
}

CCFontResolverLinux::~CCFontResolverLinux()
{
    if (m_config)
    {
        FcConfigDestroy(m_config);
    }
}

// Over every font of the configuration, or over the set given.
bool CCFontResolverLinux::match(FcPattern* pattern, FcFontSet* among, CCFontFile& out)
{
    if (!m_config || !pattern)
    {
        return false;
    }
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    ++m_matches;
    PatternOwner matched(among ? FcFontSetMatch(m_config, &among, 1, pattern, &result)
                               : FcFontMatch(m_config, pattern, &result));
    return fileOf(matched.get(), out);
}

bool CCFontResolverLinux::fileForFamily(const std::string& family, CCFontFile& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cached = m_familyFiles.find(family);
    if (cached != m_familyFiles.end())
    {
        out = cached->second;
        return true;
    }
    PatternOwner pattern(FcPatternCreate());
    if (!pattern.get())
    {
        return false;
    }
    if (!family.empty())
    {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!match(pattern.get(), nullptr, out))
    {
        return false;
    }
    if (m_familyFiles.size() >= kMaxCachedFamilies)
    {
        m_familyFiles.clear();
    }
    m_familyFiles[family] = out;
    return true;
}

bool CCFontResolverLinux::systemFontFile(CCFontFile& out)
{
    return fileForFamily(kSystemFontFamily, out);
}

// Each font's character map by page, read once: which fonts hold a character is then a
// few bit tests, where a match with the character weighs every font.
void CCFontResolverLinux::indexFonts()
{
    m_fontsIndexed = true;
    if (!m_config)
    {
        return;
    }
    for (FcSetName name : {FcSetSystem, FcSetApplication})
    {
        FcFontSet* set = FcConfigGetFonts(m_config, name);
        for (int i = 0; set && i < set->nfont; ++i)
        {
            m_fonts.push_back(set->fonts[i]);
        }
    }
    for (size_t font = 0; font < m_fonts.size(); ++font)
    {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(m_fonts[font], FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
        {
            continue;
        }
        PageHolder holder;
        holder.font = font;
        FcChar32 next = 0;
        for (FcChar32 page = FcCharSetFirstPage(charset, holder.bits, &next); page != FC_CHARSET_DONE;
             page = FcCharSetNextPage(charset, holder.bits, &next))
        {
            m_pageHolders[page].push_back(holder);
        }
    }
    m_bestFont = m_fonts.size();
    CCFontFile best;
    PatternOwner pattern(characterPattern(nullptr));
    if (!match(pattern.get(), nullptr, best))
    {
        return;
    }
    for (size_t font = 0; font < m_fonts.size(); ++font)
    {
        CCFontFile file;
        if (fileOf(m_fonts[font], file) && file.path == best.path && file.index == best.index)
        {
            m_bestFont = font;
            return;
        }
    }
}

std::vector<size_t> CCFontResolverLinux::holdersOf(char32_t character) const
{
    std::vector<size_t> holders;
    auto page = m_pageHolders.find(static_cast<FcChar32>(character) & kPageMask);
    if (page == m_pageHolders.end())
    {
        return holders;
    }
    const FcChar32 bit = static_cast<FcChar32>(character) & ~kPageMask;
    for (const PageHolder& holder : page->second)
    {
        if (holder.bits[bit / kBitsPerWord] & (static_cast<FcChar32>(1) << (bit % kBitsPerWord)))
        {
            holders.push_back(holder.font);
        }
    }
    return holders;
}

// The match over every font, made over the holders and the font that wins without the
// character: a font that lacks it wins only by outranking every holder on what weighs more
// than the character set, and then that font does too. The configuration's order is kept,
// so ties go the same way.
bool CCFontResolverLinux::matchAmong(const std::vector<size_t>& holders, char32_t character, CCFontFile& out)
{
    FontSetOwner among;
    if (!among.get())
    {
        return false;
    }
    size_t next = 0;
    for (size_t font = 0; font < m_fonts.size(); ++font)
    {
        const bool holds = next < holders.size() && holders[next] == font;
        next += holds ? 1 : 0;
        if ((holds || font == m_bestFont) && !among.add(m_fonts[font]))
        {
            return false;
        }
    }
    PatternOwner pattern(characterPattern(&character));
    return match(pattern.get(), among.get(), out);
}

bool CCFontResolverLinux::fileForCharacter(char32_t character, CCFontFile& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fontsIndexed)
    {
        indexFonts();
    }
    const std::vector<size_t> holders = holdersOf(character);
    if (holders.empty())
    {
        return false;
    }
    auto cached = m_holderFiles.find(holders);
    if (cached == m_holderFiles.end())
    {
        CCFontFile found;
        if (!matchAmong(holders, character, found))
        {
            found = CCFontFile();
        }
        if (m_holderFiles.size() >= kMaxCachedHolderSets)
        {
            m_holderFiles.clear();
        }
        cached = m_holderFiles.emplace(holders, found).first;
    }
    out = cached->second;
    return !out.path.empty();
}

unsigned long CCFontResolverLinux::matchesMade()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_matches;
}

NS_CC_END
