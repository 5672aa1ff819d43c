#ifndef LANTERN_CCGLYPHLOADERLINUX_H
#define LANTERN_CCGLYPHLOADERLINUX_H

// Loads the glyphs of one FreeType face at a cost bounded by what its font file declares.
// FreeType sizes a face's TrueType hinting by what the file's maxp asks (a few KB of file may
// ask for megabytes, allocated and cleared at each size); it loads each part of a composite
// glyph as often as it is named, so a few composites naming each other many times cost seconds
// and gigabytes. So the face is hinted only while its hinting asks for no more than honest
// fonts do and its programs do not fail; past that its glyphs load unhinted, with one line
// naming the font, and its text still shows. A glyph whose parts, counted through every level,
// are too many or too deep is not loaded at all (it draws nothing), with one line; a font with
// such a glyph is not auto-hinted (FreeType's auto-hinter, which hints TrueType fonts without
// hinting programs, loads glyphs of its own choosing). Whether a font is hinted is read from
// the font alone, never from the time its programs take: the same text draws the same pixels
// on any machine at any load (the client draws installed fonts only, found by family).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCGlyphLoaderLinux
{
public:
    // What a hinted face may ask for, some four times (a cvt twenty times) the most seen in
    // Debian's TrueType fonts (DejaVu, Liberation, Noto, FreeFont, Lohit, WenQuanYi, IPA,
    // UnFonts, Croscore, TLWG, SIL): 432 twilight points, 672 storage cells, 141 function and no
    // instruction definitions, 4,096 stack elements, a cvt of 728 bytes, an fpgm of 3,605 and a
    // prep of 1,959. At these FreeType sets up a size in some 350 KB.
    static const unsigned kMaxTwilightPoints = 2048;
    static const unsigned kMaxStorage = 2048;
    static const unsigned kMaxFunctionDefs = 1024;
    static const unsigned kMaxInstructionDefs = 256;
    static const unsigned kMaxStackElements = 16384;
    static const unsigned long kMaxCvtBytes = 16u << 10;
    static const unsigned long kMaxProgramBytes = 64u << 10;  // each of fpgm and prep

    // What a glyph may be made of: the parts FreeType loads for it (itself, and each part as
    // often as it is named, through every level) and the levels of parts below it. The same
    // fonts make glyphs of at most 29 parts, 5 levels deep, 17 parts in one glyph's record.
    static const unsigned kMaxGlyphParts = 128;
    static const unsigned kMaxComponentDepth = 16;

    // What is known of a font file's glyphs (whether they load hinted, the parts each is made
    // of), shared by its faces at every size.
    struct FontCost;

    // The face opened from the font named so, at its size. Another face of the same file shares
    // its cost; none is null.
    CCGlyphLoaderLinux(FT_Face face, const std::string& name, std::shared_ptr<FontCost> shared);
    ~CCGlyphLoaderLinux();
    CCGlyphLoaderLinux(const CCGlyphLoaderLinux&) = delete;
    CCGlyphLoaderLinux& operator=(const CCGlyphLoaderLinux&) = delete;

    // The loader the face was opened with, or null.
    static CCGlyphLoaderLinux* of(FT_Face face);

    const std::shared_ptr<FontCost>& cost() const { return m_cost; }
    FT_Face face() const { return m_face; }
    // Whether its glyphs load hinted.
    bool hinted() const;

    // Loads the glyph into the face's slot as it is drawn; false when it is not loaded. A font
    // whose hinted load fails where the unhinted one does not (its programs fail) goes unhinted.
    bool load(FT_UInt index);
    // Asked with the font's name before each hinted load when set: false drops the font's
    // hinting as if it failed. For a fuzz harness bounding its own run by time; the client
    // sets none. Set before any text is drawn.
    using HintingGate = bool (*)(const std::string& font);
    static void setHintingGate(HintingGate gate);
    // Whether the glyph's parts stay within the bounds, so FreeType may load it (HarfBuzz too).
    bool loadable(FT_UInt index);
    // The glyph's outline as load leaves it, kept from its first load while the face stays
    // open: a text's repeated glyphs, its measuring and then its drawing, and a title rendered
    // for each state of a button would each run the font's hinting again (some 27 us a glyph
    // in the Devanagari font). Null when it is not loaded, is no outline, or the glyphs kept by
    // this face alone hold kMaxKeptGlyphBytes: then load it. Past the bound, the glyphs of the
    // faces asked longest ago go.
    FT_Glyph kept(FT_UInt index);
    static const size_t kMaxKeptGlyphBytes = 8u << 20;

    // Glyph loads made so far, hinted and not, and glyphs not loaded for their parts.
    static unsigned long long hintedLoads();
    static unsigned long long unhintedLoads();
    static unsigned long long refusedGlyphs();
    // Fonts whose hinting was dropped so far (each once while a face of it is open).
    static unsigned long long hintingDrops();

private:
    struct Walk;

    // Whether a glyph of the font is refused: the auto-hinter, which loads glyphs of its own
    // choosing, is not to meet one.
    bool refusesAGlyph(char* why, size_t whySize);
    void dropHinting(const char* why);
    // The glyph's parts, or kRefused past the bounds.
    unsigned partsOf(FT_UInt index);
    void walk(FT_UInt index);
    bool readParts(FT_UInt index, std::vector<FT_UInt>& parts);

    void dropKept();
    void keepAsLoaded();
    void makeRoom();

    FT_Face m_face;
    std::string m_name;
    std::shared_ptr<FontCost> m_cost;
    // Whether the glyphs kept were loaded hinted: those of a font whose hinting was dropped go.
    bool m_keptHinted;
    std::unordered_map<FT_UInt, FT_Glyph> m_kept;
    size_t m_keptBytes;
    // When this face was last asked for a kept glyph (of all asks, in order).
    unsigned long long m_lastAsk;
};

NS_CC_END

#endif
