/*
 * Parses the text of a bitmap-font (.fnt) description and caches one parsed configuration per
 * resolved file path. create loads the file through parseConfigFile, which passes the whole text
 * to initWithText; that splits it on newlines and hands each line to parseLine, which picks a
 * reader by the line's leading words. The readers fill the glyph map and character set, the
 * kerning map keyed by kerningKey, the line height, the padding and the page path. A line they can
 * not use whole goes to noteFault, and only the first such line is logged once parsing ends.
 */
#include "label_nodes/CCBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

// Made by the first FNTConfigLoadFile call; FNTConfigRemoveCache releases it and sets it back to
// null, so a later load builds a new one.
CCDictionary* s_configurations = nullptr;

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text after the key's first occurrence, up to the next space; false without the key.
bool valueOf(const std::string& line, const char* key, std::string* value)
{
    // Searches the whole line, so the key may sit anywhere on it. For "char id=65 x=3" and key
    // "x=", the value is "3"; with no space after the key, the value runs to the end of the line.
    size_t at = line.find(key);
    if (at == std::string::npos)
    {
        return false;
    }
    at += std::strlen(key);
    size_t end = line.find(' ', at);
    *value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return true;
}

// A leading integer of the text within [low, high], as sscanf's %d reads it.
bool scanInteger(const char* text, long long low, long long high, long long* out)
{
    char* end = nullptr;
    errno = 0;
    // strtoll skips leading whitespace and stops at the first non-digit, so "12px" reads as 12.
    // Only text with no leading number, or a value beyond long long, fails here.
    long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < low || value > high)
    {
        return false;
    }
    *out = value;
    return true;
}

template <typename T>
bool readInteger(const std::string& line, const char* key, T* out)
{
    *out = 0;
    std::string value;
    long long parsed = 0;
    if (!valueOf(line, key, &value) ||
        !scanInteger(value.c_str(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &parsed))
    {
        return false;
    }
    *out = static_cast<T>(parsed);
    return true;
}

bool readFloat(const std::string& line, const char* key, float* out)
{
    *out = 0.0f;
    std::string value;
    if (!valueOf(line, key, &value))
    {
        return false;
    }
    char* end = nullptr;
    // strtof also accepts "inf" and "nan"; parseLine drops any glyph whose rectangle is not
    // finite.
    float parsed = std::strtof(value.c_str(), &end);
    if (end == value.c_str())
    {
        return false;
    }
    *out = parsed;
    return true;
}

}

CCBMFontConfiguration::CCBMFontConfiguration()
    : m_nCommonHeight(0)
    , m_nFirstFaultyLine(0)
{
}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeFontDefDictionary();
    purgeKerningDictionary();
}

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* FNTfile)
{
    CCBMFontConfiguration* config = new CCBMFontConfiguration();
    if (!config->initWithFNTfile(FNTfile))
    {
        delete config;
        return nullptr;
    }
    config->autorelease();
    return config;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* FNTfile)
{
    return parseConfigFile(FNTfile);
}

bool CCBMFontConfiguration::parseConfigFile(const char* controlFile)
{
    if (!controlFile)
    {
        return false;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(controlFile);
    // A missing font is the caller's to report.
    if (!CCFileUtils::sharedFileUtils()->isFileExist(fullPath))
    {
        return false;
    }
    CCString* contents = CCString::createWithContentsOfFile(fullPath.c_str());
    if (!contents)
    {
        return false;
    }
    // Page names are resolved against the name as given, not against fullPath.
    return initWithText(contents->getCString(), contents->length(), controlFile);
}

bool CCBMFontConfiguration::initWithText(const char* text, size_t length, const char* fntFile)
{
    // Only the fault record is reset; the glyph and kerning maps keep what they already hold.
    m_nFirstFaultyLine = 0;
    m_sFirstFault.clear();
    size_t start = 0;
    int lineNumber = 1;
    while (start < length)
    {
        const void* found = std::memchr(text + start, '\n', length - start);
        size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
        parseLine(std::string(text + start, end - start), fntFile, lineNumber);
        start = end + 1;
        ++lineNumber;
    }
    if (m_nFirstFaultyLine)
    {
        CCLog("CCBMFontConfiguration: %s line %d: %s", fntFile ? fntFile : "(text)", m_nFirstFaultyLine,
              m_sFirstFault.c_str());
    }
    return true;
}

void CCBMFontConfiguration::noteFault(int lineNumber, const char* what)
{
    // Only the first fault is kept, so the single log line names the earliest problem line.
    if (m_nFirstFaultyLine == 0)
    {
        m_nFirstFaultyLine = lineNumber;
        m_sFirstFault = what;
    }
}

void CCBMFontConfiguration::parseLine(const std::string& line, const char* fntFile, int lineNumber)
{
    // The order of tests matters: "chars c" is tested before "char" because a glyph-count line
    // also starts with "char". Lines that match no prefix are ignored.
    if (startsWith(line, "info face"))
    {
        if (!parseInfoArguments(line))
        {
            noteFault(lineNumber, "padding missing or out of range");
        }
    }
    else if (startsWith(line, "common lineHeight"))
    {
        if (!parseCommonArguments(line))
        {
            noteFault(lineNumber, "lineHeight missing or out of range");
        }
    }
    else if (startsWith(line, "page id"))
    {
        if (!parseImageFileName(line, fntFile))
        {
            noteFault(lineNumber, "page without a quoted file name");
        }
    }
    else if (startsWith(line, "chars c"))
    {
        // The glyph count: the glyph lines themselves are counted.
    }
    else if (startsWith(line, "char"))
    {
        ccBMFontDef def;
        bool whole = parseCharacterDefinition(line, &def);
        // Missing rectangle fields read as 0, which passes this test. Only infinite, NaN or
        // negative values drop the glyph: width=-3 leaves it out, while a line without x= keeps
        // the glyph at x 0 and notes a fault.
        bool drawable = std::isfinite(def.rect.origin.x) && std::isfinite(def.rect.origin.y) &&
                        std::isfinite(def.rect.size.width) && std::isfinite(def.rect.size.height) &&
                        def.rect.size.width >= 0 && def.rect.size.height >= 0;
        if (!drawable)
        {
            noteFault(lineNumber, "glyph with a rectangle that is not finite or negative left out");
            return;
        }
        if (!whole)
        {
            noteFault(lineNumber, "glyph value missing or out of range, read as 0");
        }
        // A later line with the same id replaces the earlier one.
        m_pFontDefDictionary[def.charID] = def;
        m_CharacterSet.insert(def.charID);
    }
    else if (startsWith(line, "kerning first"))
    {
        if (!parseKerningEntry(line))
        {
            noteFault(lineNumber, "kerning value missing or out of range, read as 0");
        }
    }
}

bool CCBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    // Reset first, so a missing padding leaves zeros. A failure part-way keeps the numbers read
    // before it.
    m_tPadding = ccBMFontPadding();
    std::string value;
    if (!valueOf(line, "padding=", &value))
    {
        return false;
    }
    // Numbers are read in top, right, bottom, left order. For "padding=1,2,3,4" that gives top 1,
    // right 2, bottom 3, left 4. For "padding=1,2", top and right are set and the read fails at
    // the missing comma, leaving bottom and left at 0.
    int* fields[] = {&m_tPadding.top, &m_tPadding.right, &m_tPadding.bottom, &m_tPadding.left};
    const char* cursor = value.c_str();
    for (size_t i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            if (*cursor != ',')
            {
                return false;
            }
            ++cursor;
        }
        char* end = nullptr;
        errno = 0;
        long long parsed = std::strtoll(cursor, &end, 10);
        if (end == cursor || errno == ERANGE || parsed < std::numeric_limits<int>::min() ||
            parsed > std::numeric_limits<int>::max())
        {
            return false;
        }
        *fields[i] = static_cast<int>(parsed);
        cursor = end;
    }
    return true;
}

bool CCBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    // Within the 16-bit range of the glyph offsets, as every real font is: a label's layout
    // adds them up.
    short height = 0;
    // A failed read leaves height at 0. For example, lineHeight=40000 is out of short range, so
    // the height becomes 0 and a fault is noted.
    const bool read = readInteger(line, "lineHeight=", &height);
    m_nCommonHeight = height;
    return read;
}

bool CCBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    // Takes the first pair of double quotes anywhere on the line. Empty quotes give an empty name
    // and still succeed.
    size_t open = line.find('"');
    if (open == std::string::npos)
    {
        return false;
    }
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos)
    {
        return false;
    }
    std::string name = line.substr(open + 1, close - open - 1);
    // Replaces any earlier page, so with several page lines the last one wins.
    m_sAtlasName = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name.c_str(), fntFile);
    return true;
}

bool CCBMFontConfiguration::parseCharacterDefinition(const std::string& line, ccBMFontDef* characterDefinition)
{
    *characterDefinition = ccBMFontDef();
    // Each read sits left of &&, so every field is tried even after an earlier one fails. The
    // result is false if any of them failed.
    bool whole = readInteger(line, "id=", &characterDefinition->charID);
    whole = readFloat(line, "x=", &characterDefinition->rect.origin.x) && whole;
    whole = readFloat(line, "y=", &characterDefinition->rect.origin.y) && whole;
    whole = readFloat(line, "width=", &characterDefinition->rect.size.width) && whole;
    whole = readFloat(line, "height=", &characterDefinition->rect.size.height) && whole;
    whole = readInteger(line, "xoffset=", &characterDefinition->xOffset) && whole;
    whole = readInteger(line, "yoffset=", &characterDefinition->yOffset) && whole;
    whole = readInteger(line, "xadvance=", &characterDefinition->xAdvance) && whole;
    return whole;
}

bool CCBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    int first = 0;
    int second = 0;
    short amount = 0;
    bool whole = readInteger(line, "first=", &first);
    whole = readInteger(line, "second=", &second) && whole;
    whole = readInteger(line, "amount=", &amount) && whole;
    // Stored even when a field is missing, with that value read as 0. A repeated pair overwrites
    // the earlier amount.
    m_pKerningDictionary[kerningKey(static_cast<unsigned int>(first), static_cast<unsigned int>(second))] = amount;
    return whole;
}

unsigned int CCBMFontConfiguration::kerningKey(unsigned int first, unsigned int second)
{
    // Keeps the low 16 bits of each id. For example, first 65 and second 86 give (65 << 16) | 86 =
    // 4259926, and a first of 65601 (0x10041) gives the same key as 65.
    return ((first & 0xFFFFu) << 16) | (second & 0xFFFFu);
}

const ccBMFontDef* CCBMFontConfiguration::fontDefForID(unsigned int charID) const
{
    auto found = m_pFontDefDictionary.find(charID);
    // Points into the map's element. std::unordered_map keeps it valid across insertions; a purge
    // or the object's destruction ends it.
    return found == m_pFontDefDictionary.end() ? nullptr : &found->second;
}

int CCBMFontConfiguration::kerningAmount(unsigned int pairKey) const
{
    auto found = m_pKerningDictionary.find(pairKey);
    return found == m_pKerningDictionary.end() ? 0 : found->second;
}

void CCBMFontConfiguration::purgeKerningDictionary()
{
    m_pKerningDictionary.clear();
}

void CCBMFontConfiguration::purgeFontDefDictionary()
{
    m_pFontDefDictionary.clear();
    m_CharacterSet.clear();
}

const char* CCBMFontConfiguration::description()
{
    return CCString::createWithFormat("<CCBMFontConfiguration = %p | Glyphs:%u Kernings:%u | Image = %s>", this,
                                      static_cast<unsigned int>(m_pFontDefDictionary.size()),
                                      static_cast<unsigned int>(m_pKerningDictionary.size()), m_sAtlasName.c_str())
        ->getCString();
}

CCBMFontConfiguration* FNTConfigLoadFile(const char* file)
{
    if (!file)
    {
        return nullptr;
    }
    if (!s_configurations)
    {
        s_configurations = new CCDictionary();
    }
    // Keyed by the file, not the spelling of its name: a layout naming one font many ways
    // parses it once.
    const std::string key = CCFileUtils::sharedFileUtils()->fullPathForFilename(file);
    CCBMFontConfiguration* config = static_cast<CCBMFontConfiguration*>(s_configurations->objectForKey(key));
    if (config)
    {
        return config;
    }
    // A failed load is not cached, so a later call for the same file tries again. create receives
    // the name as given and resolves it itself.
    config = CCBMFontConfiguration::create(file);
    if (config)
    {
        s_configurations->setObject(config, key);
    }
    return config;
}

void FNTConfigRemoveCache()
{
    if (s_configurations)
    {
        s_configurations->removeAllObjects();
        // Nulled so the next FNTConfigLoadFile builds a fresh dictionary.
        CC_SAFE_RELEASE_NULL(s_configurations);
    }
}

NS_CC_END
