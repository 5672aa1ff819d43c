#ifndef LANTERN_CCBMFONTCONFIGURATION_H
#define LANTERN_CCBMFONTCONFIGURATION_H

// One parsed bitmap-font description (.fnt text): the glyph rectangles in the page image,
// their offsets and advances, the kerning pairs and the page image's full path. A
// process-wide cache keeps one configuration per file name for the bitmap-font labels.

#include <set>
#include <string>
#include <unordered_map>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One glyph; fields a line does not give (or gives out of range) stay 0.
struct ccBMFontDef
{
    unsigned int charID = 0;
    CCRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct ccBMFontPadding
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CC_DLL CCBMFontConfiguration : public CCObject
{
public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Autoreleased; null when the file can not be read.
    static CCBMFontConfiguration* create(const char* FNTfile);
    bool initWithFNTfile(const char* FNTfile);
    // Parses .fnt text held in memory; fntFile is what page names are resolved against.
    // Always succeeds: lines it can not use are left out, the first of them logged.
    bool initWithText(const char* text, size_t length, const char* fntFile);

    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }
    int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    const std::set<unsigned int>& getCharacterSet() const { return m_CharacterSet; }
    // Null when the font has no glyph for the id.
    const ccBMFontDef* fontDefForID(unsigned int charID) const;
    // 0 for a pair without kerning.
    int kerningAmount(unsigned int pairKey) const;
    // (first << 16) | (second & 0xFFFF), both taken to 16 bits.
    static unsigned int kerningKey(unsigned int first, unsigned int second);

    const char* description();

private:
    bool parseConfigFile(const char* controlFile);
    void noteFault(int lineNumber, const char* what);
    void parseLine(const std::string& line, const char* fntFile, int lineNumber);
    bool parseInfoArguments(const std::string& line);
    bool parseCommonArguments(const std::string& line);
    bool parseImageFileName(const std::string& line, const char* fntFile);
    bool parseCharacterDefinition(const std::string& line, ccBMFontDef* characterDefinition);
    bool parseKerningEntry(const std::string& line);
    void purgeKerningDictionary();
    void purgeFontDefDictionary();

    std::unordered_map<unsigned int, ccBMFontDef> m_pFontDefDictionary;
    std::unordered_map<unsigned int, int> m_pKerningDictionary;
    std::set<unsigned int> m_CharacterSet;
    int m_nCommonHeight;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    // The first line that could not be used whole, for the one log line per file.
    int m_nFirstFaultyLine;
    std::string m_sFirstFault;
};

// The cached configuration for the file the name resolves to, whatever its spelling (loaded
// and cached on first use), or null when the file can not be read. The cache holds it;
// callers that keep it retain it.
CC_DLL CCBMFontConfiguration* FNTConfigLoadFile(const char* file);
// Empties and drops the cache.
CC_DLL void FNTConfigRemoveCache();

NS_CC_END

#endif
