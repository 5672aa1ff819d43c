#ifndef LANTERN_CCIMAGETEXTRENDERER_H
#define LANTERN_CCIMAGETEXTRENDERER_H

// The platform's font engine behind CCImage's text: picks a font by family name,
// measures word-wrapped text and draws it into a premultiplied RGBA8888 bitmap, in the
// order and forms its scripts ask for (right to left, joined letters, vowel signs placed).
// One renderer serves one piece of text on one thread.

#include <memory>
#include <string>
#include <vector>

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// The direction a paragraph of text reads in: as its own first strong letter says, or given,
// for a text drawn as a part of a larger one whose paragraph it goes on with or into.
enum class CCParagraphDirection
{
    kFromText,
    kLeftToRight,
    kRightToLeft,
};

// The directions of a text's first and last paragraphs (the same one in a text of one
// paragraph); the paragraphs between read as their own text says.
struct CCParagraphDirections
{
    CCParagraphDirection first = CCParagraphDirection::kFromText;
    CCParagraphDirection last = CCParagraphDirection::kFromText;

    bool operator==(const CCParagraphDirections& other) const { return first == other.first && last == other.last; }
    bool operator!=(const CCParagraphDirections& other) const { return !(*this == other); }
};

// Where and how text is drawn. The rectangle is in pixels with y growing downward
// from the bitmap's first row; lines are wrapped at words to its width and the lines
// that do not fit its height are left out (the first line is always drawn).
struct CCTextDrawing
{
    enum HorizontalAlignment
    {
        kLeft,
        kCenter,
        kRight
    };

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    HorizontalAlignment alignment = kLeft;
    // The width lines are wrapped at when above 0, else the rectangle's: a text wider than its
    // box (a glyph wider than the box) is drawn in the lines it was measured in.
    float wrapWidth = 0;

    float fillR = 1, fillG = 1, fillB = 1;

    // The stroke follows the glyph outlines, half inside and half outside, over the fill.
    bool stroke = false;
    float strokeR = 1, strokeG = 1, strokeB = 1;
    float strokeSize = 0;

    // A third-opaque black shadow under the text, moved by the offset (y pointing up)
    // and blurred over about blur pixels.
    bool shadow = false;
    float shadowDeltaX = 0;
    float shadowDeltaY = 0;
    float shadowBlur = 0;
};

// Where the last character of a text stands on the text's last line, as draw lays out a line
// no box wraps: whole pixels from the line's left end (rounded up, as a line's width is).
struct CCTextEnd
{
    // The advances of the character's glyphs (its cluster's, marks and all).
    float left = 0;
    float right = 0;
    // The character reads right to left where it stands (white space closing a line takes the
    // paragraph's direction): the text goes on at its left.
    bool rightToLeft = false;
    bool paragraphRightToLeft = false;
    // The whole columns its ink covers (both at left when it draws none), and where the nearest
    // ink of the rest of the line begins on the side where the text goes on: a character of the
    // other direction than the paragraph's has the text before it there.
    float inkLeft = 0;
    float inkRight = 0;
    bool inkBeside = false;
    float nextInk = 0;

    // Where a caret after the character stands.
    float caret() const { return rightToLeft ? left : right; }
};

// The rows a text's ink reaches past its lines, above its first line and below its last, up
// to a font size each side: zero where it stays within them.
struct CCTextReach
{
    int above = 0;
    int below = 0;
};

// A premultiplied RGBA8888 bitmap the renderer draws over; it does not own the pixels.
struct CCTextCanvas
{
    unsigned char* pixels = nullptr;
    unsigned int width = 0;
    unsigned int height = 0;
};

class CC_DLL CCImageTextRenderer
{
public:
    virtual ~CCImageTextRenderer() = default;

    // Takes the family at the size in pixels; an unknown family gives the system font.
    // False only when no font at all can be loaded.
    virtual bool selectFont(const std::string& family, float size) = 0;
    // The directions of the first and last paragraphs of the texts measured and drawn from now
    // on; each reads as its own text says until this is called.
    virtual void setParagraphDirections(const CCParagraphDirections& directions) = 0;

    // The size of one line of text (no "\n" in it) wrapped at words to maxWidth: the
    // widest wrapped line by the line height times the lines that fit maxHeight (at
    // least one), in whole pixels.
    virtual CCSize measure(const std::string& text, float maxWidth, float maxHeight) = 0;
    // How far the ink of the text last measured reaches past its first line and its last shown.
    virtual CCTextReach measuredReach() const = 0;

    // Draws text, whose "\n" start new lines, with the selected font. Lines are broken in the
    // order of the text, then each is drawn in the order it is read, left to right on the bitmap;
    // a glyph's ink past its line is drawn where it reaches, cut only at the bitmap's edges.
    virtual void draw(const std::string& text, const CCTextDrawing& drawing,
                      const CCTextCanvas& canvas) = 0;

    // Where the text's last character is drawn: all zero when its last line is empty.
    virtual CCTextEnd lastCharacter(const std::string& text) = 0;

    // A renderer of this platform.
    static std::unique_ptr<CCImageTextRenderer> createPlatformRenderer();

    // Font faces this platform's renderers have opened so far (any thread), one for each
    // size of each font a text took that no earlier render left open: readers of documents
    // whose labels render text (layouts) charge them beside the text.
    static unsigned long long facesOpened();
    // Glyphs this platform's renderers have loaded from their fonts so far (any thread): each
    // glyph a text shows for the first time while its face is open, and again once the glyphs
    // kept are full. Readers of layouts charge them beside the text.
    static unsigned long long glyphsLoaded();

    // Whether the last paragraph of the text reads right to left, by the rule its lines are
    // ordered with (its first strong character): its end is then at its lines' left.
    static bool endsRightToLeft(const std::string& text);
    // False where no character of the text reads right to left or starts text read so (RLE,
    // RLO, RLI), whatever surrounds it: a look at its characters from U+0590 on, before the
    // work of directionsOfParts.
    static bool mayReadRightToLeft(const std::string& text);
    // The directions of each part's first and last paragraphs where the parts are drawn one
    // after another as pieces of one text (a multi-colour label's segments): those of the
    // paragraphs of the whole text they lie in, by the same rule. Left to each part's own text
    // where nothing in the whole is ordered or shaped, as it reads the same then.
    static std::vector<CCParagraphDirections> directionsOfParts(const std::vector<std::string>& parts);
};

NS_CC_END

#endif
