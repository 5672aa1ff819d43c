#ifndef LANTERN_CCTEXTRENDERERLINUX_H
#define LANTERN_CCTEXTRENDERERLINUX_H

// The Linux font engine: FreeType draws the glyphs of the font fontconfig resolves,
// taking each character the font lacks from a font that has it (CJK text). Lines wrap
// at spaces and around CJK characters. While a renderer lives it holds the process-wide
// FreeType faces, so renderers on several threads take turns.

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

    CCTextRendererLinux();
    ~CCTextRendererLinux() override;

    bool selectFont(const std::string& family, float size) override;
    // Takes the face of a font file as it is, without fontconfig: what selectFont does once
    // it has resolved a family.
    bool selectFontFile(const std::string& path, int index, float size);
    CCSize measure(const std::string& text, float maxWidth, float maxHeight) override;
    void draw(const std::string& text, const CCTextDrawing& drawing, const CCTextCanvas& canvas) override;

    // Height of one line of the selected font, in whole pixels; 0 before selectFont.
    int lineHeight() const { return m_ascender + m_descender; }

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
        bool breaksAround = false;  // a line may break before and after it (CJK)
    };
    struct Line
    {
        size_t begin;
        size_t end;
        float width;
    };

    Glyph glyphFor(char32_t character);
    FT_Face faceFor(char32_t character, FT_UInt& index);
    std::vector<Glyph> glyphsOf(const std::u32string& text);
    // Wraps every paragraph of the glyphs (split at newlines) to maxWidth.
    std::vector<Line> layout(const std::vector<Glyph>& glyphs, float maxWidth);
    void layoutParagraph(const std::vector<Glyph>& glyphs, size_t begin, size_t end, float maxWidth,
                         std::vector<Line>& lines);

    std::unique_lock<std::mutex> m_faceLock;
    FT_Face m_face;
    int m_pixelSize;
    int m_ascender;
    int m_descender;
    std::map<char32_t, Glyph> m_glyphs;
};

NS_CC_END

#endif
