// Lines stand a font's line height apart, whatever their ink: a box keeps every line that fits
// its height and the box's size, and a glyph whose ink reaches past its line (stacked marks,
// a fallback face's vowel signs, a deep descender) is drawn where it reaches, over the leading
// of the line beside it, cut only at the picture's edges. A label without a box grows above its
// first line and below its last by the ink that reaches past them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTextRendererLinux.h"

using namespace lantern;

namespace {

typedef std::vector<unsigned char> Pixels;

// A height no text's lines reach.
const float kNoHeight = 1e6f;

std::unique_ptr<CCImage> label(const std::string& text, const char* font, int size, int width, int height)
{
    std::unique_ptr<CCImage> image(new CCImage());
    EXPECT_TRUE(image->initWithString(text.c_str(), width, height, CCImage::kAlignTopLeft, font, size)) << text;
    return image;
}

Pixels rowsOf(const CCImage& image, int first, int count)
{
    const unsigned char* data = const_cast<CCImage&>(image).getData();
    const size_t stride = static_cast<size_t>(const_cast<CCImage&>(image).getWidth()) * 4;
    return Pixels(data + first * stride, data + (first + count) * stride);
}

struct Font
{
    int lineHeight = 0;
    int lines = 0;  // the lines the text wraps to
};

// The font's line height, and the lines the text wraps to at the width.
Font fontOf(const std::string& text, const char* family, int size, int width)
{
    CCTextRendererLinux renderer;
    EXPECT_TRUE(renderer.selectFont(family, static_cast<float>(size)));
    Font font;
    font.lineHeight = renderer.lineHeight();
    const float height = renderer.measure(text, static_cast<float>(width), kNoHeight).height;
    font.lines = static_cast<int>(height) / font.lineHeight;
    return font;
}

// The text drawn by the renderer alone on a picture as wide as the label with room above and
// below its lines: two font sizes, which no ink reaches past.
Pixels drawnWithRoom(const std::string& text, const char* family, int size, unsigned int width)
{
    CCTextRendererLinux renderer;
    EXPECT_TRUE(renderer.selectFont(family, static_cast<float>(size)));
    const int margin = 2 * size;
    const float lines = renderer.measure(text, static_cast<float>(width), kNoHeight).height;
    const unsigned int height = static_cast<unsigned int>(lines) + 2 * margin;
    Pixels pixels(static_cast<size_t>(width) * height * 4);
    CCTextDrawing drawing;
    drawing.y = static_cast<float>(margin);
    drawing.width = static_cast<float>(width);
    drawing.height = lines;
    CCTextCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = width;
    canvas.height = height;
    renderer.draw(text, drawing, canvas);
    return image_test::inkedPart(pixels.data(), width, height);
}

// Whether the rows [top, top + count) hold ink.
bool inkedRows(CCImage& image, int top, int count)
{
    return image_test::hasInk(image.getData(), image.getWidth(), 0, static_cast<unsigned int>(top), image.getWidth(),
                              static_cast<unsigned int>(top + count));
}

struct LabelText
{
    const char* name;
    std::string text;
    const char* font;
    int size;
};

void PrintTo(const LabelText& c, std::ostream* os)
{
    *os << c.name;
}

const LabelText kBoxedTexts[] = {
    {"Thai", "Your hero says \u0e1c\u0e39\u0e49\u0e40\u0e25\u0e48\u0e19\u0e17\u0e35\u0e48\u0e0a\u0e19\u0e30 and wins",
     "DejaVu Sans", 20},
    {"Devanagari",
     "Your hero says \u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e and then goes on to "
     "the next castle \u0917\u0922\u093c to win",
     "DejaVu Sans", 20},
    {"Tibetan",
     "Your hero says \u0f56\u0f40\u0fb2\u0f0b\u0f64\u0f72\u0f66\u0f0b\u0f56\u0f51\u0f7a\u0f0b\u0f63\u0f7a\u0f42\u0f66"
     "\u0f0d and wins",
     "DejaVu Sans", 20},
    {"Myanmar", "Your hero says \u1019\u1004\u103a\u1039\u1002\u101c\u102c\u1015\u102b and wins", "DejaVu Sans", 20},
    {"Khmer", "Your hero says \u179f\u17bd\u179f\u17d2\u178f\u17b8 \u1796\u17b7\u1797\u1796\u179b\u17c4\u1780 and wins",
     "DejaVu Sans", 20},
    {"vocalised Arabic from the sans fallback",
     "Your hero says \u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 and wins",
     "DejaVu Serif", 20},
    {"vocalised Arabic in its own font",
     "Your hero says \u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 and wins",
     "DejaVu Sans", 16},
};

class TextPitchBoxes : public ::testing::TestWithParam<LabelText>
{
};

// In every width, a box as tall as some of the text's lines is the label's size and draws each
// of them; a box as tall as all of them draws what a taller box draws in those rows.
TEST_P(TextPitchBoxes, ABoxKeepsEveryLineThatFitsAndItsSize)
{
    const LabelText& c = GetParam();
    for (int width = 120; width <= 320; width += 40)
    {
        const Font font = fontOf(c.text, c.font, c.size, width);
        ASSERT_GT(font.lines, 0) << width;
        for (int lines = 1; lines <= font.lines; ++lines)
        {
            const int height = lines * font.lineHeight;
            const std::unique_ptr<CCImage> boxed = label(c.text, c.font, c.size, width, height);
            ASSERT_EQ(boxed->getWidth(), static_cast<unsigned int>(width)) << lines << " lines in " << width;
            ASSERT_EQ(boxed->getHeight(), static_cast<unsigned int>(height)) << lines << " lines in " << width;
            // The middle third of each line holds its letters.
            for (int k = 0; k < lines; ++k)
            {
                EXPECT_TRUE(inkedRows(*boxed, k * font.lineHeight + font.lineHeight / 3, font.lineHeight / 3))
                    << "line " << k + 1 << " of " << lines << " in " << width;
            }
        }
        const int height = font.lines * font.lineHeight;
        const std::unique_ptr<CCImage> whole = label(c.text, c.font, c.size, width, height);
        const std::unique_ptr<CCImage> taller = label(c.text, c.font, c.size, width, height + 3 * font.lineHeight);
        EXPECT_TRUE(rowsOf(*whole, 0, height) == rowsOf(*taller, 0, height)) << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextPitchBoxes, ::testing::ValuesIn(kBoxedTexts));

// Paragraphs whose ink passes their lines keep the box's size: each is one line of the font.
TEST(TextPitch, ParagraphsInABoxKeepItsSize)
{
    struct Case
    {
        const char* text;
        int width;
        int height;
    };
    const Case cases[] = {
        {"Line one\n\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e\nLine three", 200, 72},
        {"Hello \u0928\u092e\u0938\u094d\u0924\u0947", 200, 24},
        {"\u1EA4\u1EA6\u1EA8\u1EAA\u1EAC\n\u1EA4\u1EA6\u1EA8\u1EAA\u1EAC", 200, 48},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<CCImage> boxed = label(c.text, "DejaVu Sans", 20, c.width, c.height);
        EXPECT_EQ(boxed->getWidth(), static_cast<unsigned int>(c.width)) << c.text;
        EXPECT_EQ(boxed->getHeight(), static_cast<unsigned int>(c.height)) << c.text;
    }
}

const char* const kStackedCapitals = "\u1EA4\u1EA6\u1EA8\u1EAA\u1EAC \u1EBE\u1EC0\u1EC2\u1EC4 \u1ED0\u1ED2\u1ED4\u1ED6";
const char* const kVocalisedArabic = "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 "
                                     "\u0627\u0644\u0631\u0651\u064e\u062d\u0652\u0645\u064e\u0646\u0650 "
                                     "\u0641\u0650\u064a \u064a\u064f\u0648\u0645\u0650";

const LabelText kInkedTexts[] = {
    {"accented capitals a row past the sans font's line", "\u00c9\u00d1\u00c0 Caf\u00e9", "DejaVu Sans", 14},
    {"stacked capitals in the sans font", kStackedCapitals, "DejaVu Sans", 20},
    {"stacked capitals in the serif font", kStackedCapitals, "DejaVu Serif", 24},
    {"stacked capitals on a second line", std::string("Ag\n") + kStackedCapitals, "DejaVu Sans", 16},
    {"stacked capitals on the first of two lines", std::string(kStackedCapitals) + "\nAg", "DejaVu Serif", 32},
    {"Arabic descenders", kVocalisedArabic, "DejaVu Sans", 16},
    {"Arabic descenders below the last line", std::string("Ag\n") + kVocalisedArabic, "DejaVu Sans", 16},
    {"Arabic descenders over the next line", std::string(kVocalisedArabic) + "\nAg", "DejaVu Sans", 16},
    {"Devanagari from the fallback face", "\u0915\u0941\u0901 \u0928\u092e\u0938\u094d\u0924\u0947\nAg\nAg",
     "DejaVu Sans", 28},
};

class TextPitchInk : public ::testing::TestWithParam<LabelText>
{
};

// A label without a box shows all of its ink above and below its lines: its inked rows are those
// of the text drawn with room above and below.
TEST_P(TextPitchInk, ALabelWithoutABoxDrawsAllOfItsInk)
{
    const LabelText& c = GetParam();
    const std::unique_ptr<CCImage> unboxed = label(c.text, c.font, c.size, 0, 0);
    const Pixels withRoom = drawnWithRoom(c.text, c.font, c.size, unboxed->getWidth());
    ASSERT_FALSE(withRoom.empty());
    EXPECT_TRUE(image_test::inkedPart(unboxed->getData(), unboxed->getWidth(), unboxed->getHeight()) == withRoom);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextPitchInk, ::testing::ValuesIn(kInkedTexts));

}
