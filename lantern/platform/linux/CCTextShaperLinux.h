#ifndef LANTERN_CCTEXTSHAPERLINUX_H
#define LANTERN_CCTEXTSHAPERLINUX_H

// Orders and shapes the text that needs it: ICU's ubidi gives each character of a paragraph its
// bidirectional level (the paragraph's direction taken from its text), HarfBuzz turns a run
// of one level, script and FreeType face into glyphs (Arabic joined, Indic vowel signs where
// they are read). Text in scripts drawn a glyph per character (Latin, Greek, Cyrillic, CJK)
// with nothing right to left and no combining mark in it never comes here, and runs of those
// scripts in ordered text are not shaped, but for a letter with marks on it, shaped alone so
// that its marks sit on it. One shaper serves the process: its
// buffers are reused from one text to the next, under its lock.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>
#include <unicode/ubidi.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCTextShaperLinux
{
public:
    // The deepest explicit embedding the bidirectional algorithm keeps (deeper ones are
    // ignored by it); a character inside it of the other direction resolves one level up.
    static const int kMaxBidiLevel = 125;

    // One glyph as HarfBuzz places it, in 26.6 pixels: the pen moves by advance and the glyph
    // is drawn offset from the pen (y up). cluster is the index in the text of its first character.
    struct Glyph
    {
        FT_UInt index;
        size_t cluster;
        int advance;
        int offsetX;
        int offsetY;
    };

    static CCTextShaperLinux& sharedShaper();

    CCTextShaperLinux();
    ~CCTextShaperLinux();
    CCTextShaperLinux(const CCTextShaperLinux&) = delete;
    CCTextShaperLinux& operator=(const CCTextShaperLinux&) = delete;

    // Held while the levels and glyphs handed out are read.
    std::mutex& mutex() { return m_mutex; }

    // Whether some character of text[begin, end) is ordered right to left, sets a direction,
    // belongs to a script that is shaped, or is a combining mark.
    static bool needsShaping(const std::u32string& text, size_t begin, size_t end);
    static bool needsShaping(const std::u32string& text) { return needsShaping(text, 0, text.size()); }
    // Whether the character is a combining mark (of any class), drawn on the letter before it.
    static bool isMark(char32_t character);
    // The character's script, HB_SCRIPT_COMMON or HB_SCRIPT_INHERITED for those that take
    // the script around them.
    static hb_script_t scriptOf(char32_t character);
    // Scripts drawn a glyph per character, left to right, are not shaped.
    static bool isShapedScript(hb_script_t script);

    // Where a paragraph's own level comes from: its first strong character (left to right
    // without one), or the caller.
    enum ParagraphDirection
    {
        kDirectionFromText,
        kLeftToRight,
        kRightToLeft,
    };
    // Resolves the levels of text[begin, end), one paragraph, and gives its own level (0 left
    // to right, 1 right to left); levels() then holds a level per character.
    int resolveLevels(const std::u32string& text, size_t begin, size_t end)
    {
        return resolveLevels(text, begin, end, kDirectionFromText);
    }
    int resolveLevels(const std::u32string& text, size_t begin, size_t end, ParagraphDirection direction);
    const std::vector<signed char>& levels() const { return m_levels; }
    // Whether the character goes to the paragraph's level at the end of a line (white space,
    // direction controls: rule L1 of the bidirectional algorithm).
    static bool resetsAtLineEnd(char32_t character);
    // The explicit embeddings, overrides and isolates: they order the text and show nothing.
    static bool isDirectionControl(char32_t character);
    // The character drawn in its place at an odd level: its mirror image where it has one
    // (brackets), else itself.
    static char32_t mirroredAt(char32_t character, int level);
    // Rule L2 on a line whose levels are given (rule L1 applied): order holds first + the index
    // of each, in the order they are drawn, left to right.
    static void reorderLine(const std::vector<unsigned char>& levels, size_t first, std::vector<size_t>& order);

    // Resolves the script of each character of text[begin, end): a mark or a character that
    // scripts share takes the script before it (at the start, the first one after it).
    void resolveScripts(const std::u32string& text, size_t begin, size_t end);
    const std::vector<hb_script_t>& scripts() const { return m_scripts; }

    // Characters in a row that continue the cluster before them, at most, in what one shape
    // takes: the next begins a new cluster, as in Unicode's stream-safe text format. HarfBuzz
    // places each mark by walking back over the others to its letter, so its work on a letter
    // grows with the square of its marks; honest text puts a handful on one.
    static const unsigned kMaxContinuingCharacters = 30;
    // Whether HarfBuzz places the character with the one before it: a mark (or a character of
    // a non-zero combining class), or a format character, which it walks over (joiners,
    // zero-width space, direction marks, soft hyphen).
    static bool continuesCluster(char32_t character);
    // The end of the first stream-safe piece of text[begin, end): before the character that
    // would make more than kMaxContinuingCharacters continue a cluster in a row, each counted
    // as the characters of its canonical decomposition that do (as the stream-safe format
    // counts). A piece holds at least one character.
    static size_t streamSafeEnd(const std::u32string& text, size_t begin, size_t end);

    // Shapes text[begin, end) with the face (its neighbours within [contextBegin, contextEnd)
    // as context, so joining sees across a change of font) in the direction of the level, in
    // stream-safe pieces, each shaped on its own. The glyphs are in visual order, left to
    // right; they stay valid until the next call. False, with a log line, when HarfBuzz could
    // not shape it.
    bool shape(FT_Face face, const std::u32string& text, size_t contextBegin, size_t contextEnd, size_t begin,
               size_t end, int level, hb_script_t script);
    const std::vector<Glyph>& glyphs() const { return m_glyphs; }
    // The pieces HarfBuzz has shaped so far, by every shaper (any thread).
    static unsigned long long piecesShaped();

private:
    // Shapes one piece and appends its glyphs in the order of the text.
    bool shapePiece(FT_Face face, const std::u32string& text, size_t contextBegin, size_t contextEnd, size_t begin,
                    size_t end, int level, hb_script_t script);

    std::mutex m_mutex;
    hb_buffer_t* m_buffer;
    UBiDi* m_bidi;
    std::vector<UChar> m_units;
    std::vector<signed char> m_levels;
    std::vector<hb_script_t> m_scripts;
    std::vector<Glyph> m_glyphs;
};

NS_CC_END

#endif
