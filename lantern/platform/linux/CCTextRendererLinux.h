#ifndef LANTERN_CCTEXTRENDERERLINUX_H
#define LANTERN_CCTEXTRENDERERLINUX_H

// The Linux font engine: FreeType draws the glyphs of the font fontconfig resolves,
// taking each character the font lacks from a font that has it (CJK text). Lines wrap
// where Unicode's line breaking rules allow (CCLineBreaksLinux), a shaped cluster going on a
// line whole; lines are the font's height apart, ink reaching past a line drawn over the next.
// Text with right-to-left or shaped scripts or combining marks in it is ordered by ICU's ubidi
// and shaped by HarfBuzz (CCTextShaperLinux); other text is drawn a glyph per character. While a
// renderer lives it holds the process-wide FreeType faces, so renderers on several threads take
// turns.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCFontResolverLinux.h"
#include "platform/linux/CCTextComposerLinux.h"
#include "platform/linux/CCTextShaperLinux.h"

NS_CC_BEGIN

class CCTextRendererLinux : public CCImageTextRenderer
{
public:
    // Font files are read whole and held, after their faces close too, up to this many bytes
    // in all (a CJK collection holds 5 to 20 MiB): FreeType reads a glyph in several small
    // frames (its place, outline and metrics), each a system call when read from the file,
    // some seventeen for a CJK glyph. A face of a file past that reads from the file.
    static constexpr size_t kMaxHeldFontBytes = 64u << 20;

    // The reads of font files made so far, whole files and the frames of faces read from
    // their files.
    static unsigned long long fontFileReads();
    // The glyphs the line layout has stepped over so far (any thread), a glyph looked at again
    // for each line that looks at it.
    static unsigned long long glyphsLaidOut();

    CCTextRendererLinux();
    ~CCTextRendererLinux() override;

    bool selectFont(const std::string& family, float size) override;
    void setParagraphDirections(const CCParagraphDirections& directions) override { m_directions = directions; }
    // Takes the face of a font file as it is, without fontconfig: what selectFont does once
    // it has resolved a family.
    bool selectFontFile(const std::string& path, int index, float size);
    CCSize measure(const std::string& text, float maxWidth, float maxHeight) override;
    CCTextReach measuredReach() const override { return m_measuredReach; }
    void draw(const std::string& text, const CCTextDrawing& drawing, const CCTextCanvas& canvas) override;
    CCTextEnd lastCharacter(const std::string& text) override;

    // Height of one line of the selected font, in whole pixels; 0 before selectFont.
    int lineHeight() const { return m_ascender + m_descender; }
    // Whether the selected font's glyphs load hinted (a font whose hinting asks for more than
    // honest fonts do, or fails, loads unhinted); false before selectFont.
    bool hinted() const;

private:
    // Takes the first face of the files that opens at the size.
    bool takeFace(std::initializer_list<const CCFontFile*> files, float size);

    struct Glyph
    {
        FT_Face face = nullptr;  // null: nothing drawn (control characters)
        FT_UInt index = 0;
        float advance = 0;
        bool space = false;
        bool newline = false;
        bool breakBefore = false;   // a line may begin with it
        bool softHyphen = false;    // nothing drawn, but a hyphen where a line ends after it
        bool invisible = false;     // draws nothing: a line of these alone is no line
        // Shaped glyphs are drawn this far from the pen (y up).
        float offsetX = 0;
        float offsetY = 0;
        // Bidirectional levels, all 0 in text that is not reordered.
        unsigned char level = 0;
        unsigned char paragraphLevel = 0;
        bool resetsAtLineEnd = false;   // white space and direction controls: rule L1
        bool continuesCluster = false;  // a glyph of the same characters as the one before
    };
    struct Line
    {
        size_t begin;
        size_t end;
        float width;
        bool hyphen;  // ends at a soft hyphen: a hyphen is drawn after it
    };

    Glyph glyphFor(char32_t character);
    FT_Face faceFor(char32_t character, FT_UInt& index);
    // The glyphs of the text in its order, its paragraphs split by newlines. A render measures
    // its text's lines, then draws the text: the paragraphs measured are kept, and a draw
    // takes those of its own that were measured, in their order, instead of shaping them again.
    // Each glyph as its font's glyphs load now.
    void glyphsOf(const std::u32string& text, bool measuring, std::vector<Glyph>& glyphs);
    void glyphsTakenOf(const std::u32string& text, bool measuring, std::vector<Glyph>& glyphs);
    // Appends the glyphs of the next paragraph measured when it is text[begin, end).
    bool takeMeasuredParagraph(const std::u32string& text, size_t begin, size_t end, std::vector<Glyph>& glyphs);
    void forgetMeasuredParagraphs();
    // The glyphs of one paragraph: its levels resolved and its runs that need it shaped where
    // it needs that (lines put them in visual order), else a glyph per character.
    void appendParagraphGlyphs(const std::u32string& text, size_t begin, size_t end, std::vector<Glyph>& glyphs);
    void appendParagraph(CCTextShaperLinux& shaper, const std::u32string& text, size_t begin, size_t end,
                         std::vector<Glyph>& glyphs);
    // The face of a character in a run on runFace: a mark stays on the run's face when it has it.
    FT_Face faceInRun(char32_t character, FT_Face runFace);
    // The face that draws the cluster at text[begin]: its letter's, or where a mark on it is one
    // that face lacks, the mark's face when that holds the letter and all its marks.
    FT_Face clusterFace(const std::u32string& text, size_t begin, size_t end);
    // The text composed where the face of each composed segment's letter holds what it composes to.
    const std::u32string& composed(const std::u32string& text);
    bool holdsComposed(char32_t base, const char32_t* characters, size_t count);
    // Shapes text[begin, end) on the face; with ownAdvances (a letter and its marks in a script
    // drawn a glyph per character) each glyph moves the pen by its own advance, as it does alone.
    void appendShapedRun(CCTextShaperLinux& shaper, const std::u32string& text, size_t paragraphBegin,
                         size_t paragraphEnd, size_t begin, size_t end, FT_Face face, int paragraphLevel,
                         bool ownAdvances, std::vector<Glyph>& glyphs);
    // One character's own glyph at its levels, mirrored at an odd one.
    Glyph orderedGlyphFor(char32_t character, int level, int paragraphLevel);
    // The advance of the cluster whose first glyph is at first, up to end.
    static float clusterAdvance(const std::vector<Glyph>& glyphs, size_t first, size_t end);
    // Whether the glyph, after spaces, is one of them: it draws nothing in no room (a soft hyphen,
    // a direction mark, a joiner), so a line ends before it as before them.
    static bool goesWithSpaces(const Glyph& glyph) { return glyph.invisible && glyph.advance == 0; }
    // Wraps every paragraph of the glyphs (split at newlines) to maxWidth: a line ends before the
    // spaces it breaks at, and spaces past maxWidth hang past it, so that a line is no wider than
    // maxWidth unless its one cluster is.
    std::vector<Line> layout(const std::vector<Glyph>& glyphs, float maxWidth);
    void layoutParagraph(const std::vector<Glyph>& glyphs, size_t begin, size_t end, float maxWidth,
                         std::vector<Line>& lines);
    // Whether a line may begin with the character of the paragraph whose glyphs are being made.
    bool breaksBefore(size_t character) const { return (*m_breaks)[character - m_breaksBegin] != 0; }
    // The hyphen drawn where a line ends at a soft hyphen.
    Glyph hyphenGlyph() { return glyphFor(U'-'); }
    // The rows the ink of the line's glyphs (the selected font's or a fallback font's) reaches
    // above and below its baseline, at least the selected font's ascender and descender and up
    // to a font size more on each side.
    void lineExtent(const std::vector<Glyph>& glyphs, const Line& line, int& above, int& below);
    // How far the ink reaches above the first line and below the last of those shown.
    CCTextReach reachOf(const std::vector<Glyph>& glyphs, const std::vector<Line>& lines, size_t shown);
    // The line's glyphs in the order they are drawn, left to right; false when that is the
    // order of the text (order is then left as it was).
    static bool visualOrder(const std::vector<Glyph>& glyphs, const Line& line, std::vector<size_t>& order);
    // A line's glyphs left to right (in the order of the text where order is null), and where
    // its last character's glyphs lie among them.
    struct DrawnLine
    {
        const std::vector<size_t>* order;
        size_t begin;
        size_t count;
        size_t leftmost;
        size_t rightmost;
        float leftmostPen;

        size_t at(size_t n) const { return order ? (*order)[n] : begin + n; }
    };
    // The columns the glyph's ink covers with the pen at penX; false when it draws nothing.
    static bool glyphInk(const Glyph& glyph, float penX, float& left, float& right);
    // The ink of the last character and of the nearest glyph drawn where the text goes on.
    static void inkAround(const std::vector<Glyph>& glyphs, const DrawnLine& drawn, CCTextEnd& end);

    std::unique_lock<std::mutex> m_faceLock;
    FT_Face m_face;
    int m_pixelSize;
    int m_ascender;
    int m_descender;
    std::map<char32_t, Glyph> m_glyphs;
    CCTextComposerLinux m_composer;
    CCTextReach m_measuredReach;

    // Where a paragraph measured lies in the characters and the glyphs kept, and the direction
    // it was made in.
    struct MeasuredParagraph
    {
        size_t text;
        size_t glyphs;
        size_t length;
        size_t glyphCount;
        CCTextShaperLinux::ParagraphDirection direction;
    };
    std::u32string m_measuredText;
    std::vector<Glyph> m_measuredGlyphs;
    std::vector<MeasuredParagraph> m_measuredParagraphs;
    size_t m_nextMeasured = 0;

    // The break opportunities of the paragraph whose glyphs are being made, from its first character.
    const std::vector<unsigned char>* m_breaks = nullptr;
    size_t m_breaksBegin = 0;
    CCParagraphDirections m_directions;
    // The direction of the paragraph whose glyphs are being made.
    CCTextShaperLinux::ParagraphDirection m_paragraphDirection = CCTextShaperLinux::kDirectionFromText;
};

NS_CC_END

#endif
