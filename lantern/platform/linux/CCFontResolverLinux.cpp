#include "platform/linux/CCFontResolverLinux.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

const char* const kSystemFontFamily = "DejaVu Sans";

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

}  // namespace

CCFontResolverLinux& CCFontResolverLinux::sharedResolver()
{
    static CCFontResolverLinux resolver;
    return resolver;
}

CCFontResolverLinux::CCFontResolverLinux()
    : m_config(FcInitLoadConfigAndFonts())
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

bool CCFontResolverLinux::match(FcPattern* pattern, CCFontFile& out)
{
    if (!m_config || !pattern)
    {
        return false;
    }
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    PatternOwner matched(FcFontMatch(m_config, pattern, &result));
    FcChar8* file = nullptr;
    int index = 0;
    if (!matched.get() || FcPatternGetString(matched.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    {
        return false;
    }
    FcPatternGetInteger(matched.get(), FC_INDEX, 0, &index);
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    return true;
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
    if (!match(pattern.get(), out))
    {
        return false;
    }
    m_familyFiles[family] = out;
    return true;
}

bool CCFontResolverLinux::systemFontFile(CCFontFile& out)
{
    return fileForFamily(kSystemFontFamily, out);
}

bool CCFontResolverLinux::fileForCharacter(char32_t character, CCFontFile& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cached = m_characterFiles.find(character);
    if (cached != m_characterFiles.end())
    {
        out = cached->second;
        return !out.path.empty();
    }
    CCFontFile found;
    PatternOwner pattern(FcPatternCreate());
    FcCharSet* charset = FcCharSetCreate();
    if (pattern.get() && charset && FcCharSetAddChar(charset, character))
    {
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset);
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        if (!match(pattern.get(), found))
        {
            found = CCFontFile();
        }
    }
    if (charset)
    {
        FcCharSetDestroy(charset);
    }
    // Misses are remembered too: text repeats its characters.
    m_characterFiles[character] = found;
    out = found;
    return !found.path.empty();
}

NS_CC_END
