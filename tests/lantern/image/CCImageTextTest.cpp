/*
 * Renders strings into CCImage bitmaps through initWithString and initWithStringShadowStroke, then
 * checks the pixels. The cases cover premultiplied white output, upright glyphs, stacked and
 * wrapped lines, sizing with and without a box, placement under nine alignments, stroke and shadow
 * padding, glyphs for Chinese and Latin, font name lookup, and refusal of input that cannot be
 * rendered. The helpers render, rowsOf and inkInRow wrap one image in Rendered and read its RGBA
 * bytes, four per pixel, in rows of width. measuredLines asks CCTextRendererLinux how many lines a
 * text takes, so a box can be sized to exactly those lines. The last case writes a PNG into a
 * folder installed as the client's Documents and reads it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/Utf8Text.h"
#include "support/ScopedClientFolders.h"

using namespace lantern;
using namespace image_test;

namespace {

// Most cases use this font and size, and several compare two renderings byte for byte, so both
// sides must share them.
const char* const kFont = "Helvetica";
const int kFontSize = 24;
// Where the sample rendering is left for a person to look at: a folder the case installs as
// the client's Documents, since the image writer writes nowhere else.
const char* const kSampleFolder = "/tmp/lantern-image-text";
// Lies inside kSampleFolder, which the save case installs as the client's folder before writing
// here.
const char* const kSamplePath = "/tmp/lantern-image-text/sample.png";

// Holds the image by unique_ptr, so render can return it by move; each accessor forwards to the
// CCImage.
struct Rendered
{
    std::unique_ptr<CCImage> image;
    unsigned int width() const { return image->getWidth(); }
    unsigned int height() const { return image->getHeight(); }
    const unsigned char* data() const { return image->getData(); }
    // Box around the pixels the fixture counts as ink; on a blank image a failure is recorded and
    // the zeroed bounds are returned, so later comparisons see zeros.
    InkBounds ink() const
    {
        InkBounds bounds = {};
        EXPECT_TRUE(inkBounds(data(), width(), height(), bounds));
        return bounds;
    }
};

// A width and height of 0 mean no box, so the image takes the measured size of the text. A failed
// init is recorded with the text as context, and the Rendered is still returned.
Rendered render(const char* text, int width = 0, int height = 0, CCImage::ETextAlign align = CCImage::kAlignTopLeft,
                const char* font = kFont, int size = kFontSize)
{
    Rendered r{std::unique_ptr<CCImage>(new CCImage())};
    EXPECT_TRUE(r.image->initWithString(text, width, height, align, font, size)) << text;
    return r;
}

// The rows [top, top + rows) of an image as bytes.
Bytes rowsOf(const Rendered& r, unsigned int top, unsigned int rows)
{
    // Each row is width * 4 bytes, widened to size_t before multiplying so a large image cannot
    // overflow unsigned int; with width 50 and top 2 the rows start at byte 400.
    const unsigned char* start = r.data() + static_cast<size_t>(top) * r.width() * 4;
    return Bytes(start, start + static_cast<size_t>(rows) * r.width() * 4);
}

// Columns of ink in one row.
int inkInRow(const Rendered& r, unsigned int y)
{
    int count = 0;
    for (unsigned int x = 0; x < r.width(); ++x)
    {
        // A pixel counts only when its alpha passes 128, so faint anti-aliased edge pixels are
        // left out of the count.
        count += pixelAt(r.data(), r.width(), x, y).a > 128 ? 1 : 0;
    }
    return count;
}

TEST(ImageText, RendersPremultipliedWhiteWithAlpha)
{
    Rendered r = render("Hello");
    EXPECT_EQ(8, r.image->getBitsPerComponent());
    EXPECT_TRUE(r.image->hasAlpha());
    EXPECT_TRUE(r.image->isPremultipliedAlpha());
    // Every pixel is checked: premultiplied white means each colour channel equals alpha. At least
    // one fully opaque pixel shows glyph bodies were drawn, not only soft edges.
    bool sawOpaque = false;
    for (unsigned int i = 0; i < r.width() * r.height(); ++i)
    {
        const Rgba p = pixelAt(r.data(), r.width(), i % r.width(), i / r.width());
        ASSERT_EQ(p.a, p.r);
        ASSERT_EQ(p.a, p.g);
        ASSERT_EQ(p.a, p.b);
        sawOpaque = sawOpaque || p.a == 255;
    }
    EXPECT_TRUE(sawOpaque);
}

TEST(ImageText, TextIsUpright)
{
    // A "T" has its bar on top: the first inked rows are wide, the last ones narrow.
    Rendered r = render("T", 0, 0, CCImage::kAlignTopLeft, kFont, 48);
    const InkBounds ink = r.ink();
    // One row in from each end of the ink, since the outermost rows may hold only anti-aliased
    // edges; an image drawn upside down would put the narrow stem on top and fail the factor of
    // three.
    const int barWidth = inkInRow(r, ink.top + 1);
    const int stemWidth = inkInRow(r, ink.bottom - 1);
    EXPECT_GT(barWidth, 3 * stemWidth);
}

TEST(ImageText, TwoLinesStackInOrderAtTheSumOfTheirHeights)
{
    Rendered hello = render("Hello");
    Rendered world = render("World");
    Rendered both = render("Hello\nWorld");
    // With no box a single line's image is one line high; both words must share that height for
    // the stacking checks to be exact.
    const unsigned int lineHeight = hello.height();
    EXPECT_EQ(lineHeight, world.height());
    EXPECT_EQ(2 * lineHeight, both.height());
    EXPECT_EQ(std::max(hello.width(), world.width()), both.width());

    // Each line is drawn exactly as it is alone: the first on top, the second below it.
    Rendered helloWide = render("Hello", static_cast<int>(both.width()), 0, CCImage::kAlignTopLeft);
    Rendered worldWide = render("World", static_cast<int>(both.width()), 0, CCImage::kAlignTopLeft);
    EXPECT_EQ(rowsOf(helloWide, 0, lineHeight), rowsOf(both, 0, lineHeight));
    EXPECT_EQ(rowsOf(worldWide, 0, lineHeight), rowsOf(both, lineHeight, lineHeight));
}

TEST(ImageText, WithoutABoxTheImageIsTheMeasuredText)
{
    Rendered r = render("Hello");
    const InkBounds ink = r.ink();
    // Without a box the width fits the ink, which starts within 3 pixels of the left edge, and the
    // height lies between one and two font sizes: 24 to 47 rows for size 24.
    EXPECT_GT(r.width(), 40u);
    EXPECT_LE(ink.right, static_cast<int>(r.width()) - 1);
    EXPECT_LE(ink.left, 3);
    EXPECT_GE(r.height(), static_cast<unsigned int>(kFontSize));
    EXPECT_LT(r.height(), static_cast<unsigned int>(2 * kFontSize));
}

TEST(ImageText, ABoxSmallerThanTheTextGivesTheTextSize)
{
    Rendered free = render("Hello");
    // A box only 5 rows high is smaller than the text; the image keeps the measured size instead
    // of clipping the text to 5 rows.
    Rendered boxed = render("Hello", 0, 5, CCImage::kAlignCenter);
    EXPECT_EQ(free.width(), boxed.width());
    EXPECT_EQ(free.height(), boxed.height());
}

// One alignment and where it should put the text: horizontal and vertical index startX and startY
// in the test below.
struct AlignmentCase
{
    const char* name;
    CCImage::ETextAlign align;
    int horizontal;  // 0 left, 1 centre, 2 right
    int vertical;    // 0 top, 1 centre, 2 bottom
};

// gtest calls this to print a parameter, so failures name the case instead of dumping its bytes.
void PrintTo(const AlignmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageTextAlignment : public ::testing::TestWithParam<AlignmentCase>
{
};

TEST_P(ImageTextAlignment, PlacesTheTextInsideTheBox)
{
    const AlignmentCase& c = GetParam();
    const int boxWidth = 200;
    // An odd height gives a centre that falls on a half pixel; the integer division in startY
    // rounds it down, and the vertical checks below demand that exactly.
    const int boxHeight = 101;
    Rendered alone = render("Hi");
    Rendered boxed = render("Hi", boxWidth, boxHeight, c.align);
    ASSERT_EQ(static_cast<unsigned int>(boxWidth), boxed.width());
    ASSERT_EQ(static_cast<unsigned int>(boxHeight), boxed.height());

    const int textWidth = static_cast<int>(alone.width());
    const int textHeight = static_cast<int>(alone.height());
    // The text's left edge per column: 0 for left, half the spare room rounded down for centre,
    // and all of it for right. With a box of 200 and text 30 wide, that gives 0, 85 and 170.
    const int startX[] = {0, (boxWidth - textWidth) / 2, boxWidth - textWidth};
    const int startY[] = {0, (boxHeight - textHeight) / 2, boxHeight - textHeight};
    const InkBounds aloneInk = alone.ink();
    const InkBounds boxedInk = boxed.ink();
    // Horizontal places may be off by a pixel, as the pen can fall between pixels; the vertical
    // places must match exactly.
    EXPECT_NEAR(startX[c.horizontal] + aloneInk.left, boxedInk.left, 1);
    EXPECT_NEAR(startX[c.horizontal] + aloneInk.right, boxedInk.right, 1);
    EXPECT_EQ(startY[c.vertical] + aloneInk.top, boxedInk.top);
    EXPECT_EQ(startY[c.vertical] + aloneInk.bottom, boxedInk.bottom);
}

// The last argument names each instance after its case, so a failing alignment shows up by name,
// such as Center.
INSTANTIATE_TEST_SUITE_P(
    Places, ImageTextAlignment,
    ::testing::Values(AlignmentCase{"TopLeft", CCImage::kAlignTopLeft, 0, 0},
                      AlignmentCase{"Top", CCImage::kAlignTop, 1, 0},
                      AlignmentCase{"TopRight", CCImage::kAlignTopRight, 2, 0},
                      AlignmentCase{"Left", CCImage::kAlignLeft, 0, 1},
                      AlignmentCase{"Center", CCImage::kAlignCenter, 1, 1},
                      AlignmentCase{"Right", CCImage::kAlignRight, 2, 1},
                      AlignmentCase{"BottomLeft", CCImage::kAlignBottomLeft, 0, 2},
                      AlignmentCase{"Bottom", CCImage::kAlignBottom, 1, 2},
                      AlignmentCase{"BottomRight", CCImage::kAlignBottomRight, 2, 2}),
    [](const ::testing::TestParamInfo<AlignmentCase>& info) { return info.param.name; });

TEST(ImageText, LinesWrapAtWordsToTheBoxWidth)
{
    Rendered one = render("aaa");
    // A box 10 pixels wider than "aaa" leaves room for one word per line, so the three words wrap
    // onto three lines. The width is the box, and the height is three line heights.
    Rendered wrapped = render("aaa bbb ccc", static_cast<int>(one.width()) + 10, 0);
    EXPECT_EQ(one.width() + 10, wrapped.width());
    EXPECT_EQ(3 * one.height(), wrapped.height());
    for (unsigned int line = 0; line < 3; ++line)
    {
        // Each band of one line height must hold ink, so no line is blank and none has merged with
        // another.
        EXPECT_TRUE(hasInk(wrapped.data(), wrapped.width(), 0, line * one.height(), wrapped.width(),
                           (line + 1) * one.height()))
            << "line " << line;
    }
}

TEST(ImageText, ABoxHeightKeepsOnlyTheLinesThatFit)
{
    Rendered one = render("aaa");
    const int width = static_cast<int>(one.width()) + 10;
    // Two line heights plus 3 pixels holds two lines but not three; the image takes the box
    // height.
    Rendered twoLines = render("aaa bbb ccc", width, static_cast<int>(2 * one.height() + 3));
    EXPECT_EQ(2 * one.height() + 3, twoLines.height());
    // The third word is left out rather than drawn over the edge.
    Rendered reference = render("aaa bbb", width, static_cast<int>(2 * one.height() + 3));
    // The same box holding only the two words that fit must match every row, including the 3 spare
    // rows, so no part of the third line appears.
    EXPECT_EQ(rowsOf(reference, 0, reference.height()), rowsOf(twoLines, 0, twoLines.height()));
}

TEST(ImageText, StrokeWidensTheImageByItsCeiling)
{
    Rendered plain = render("Hi", 0, 0, CCImage::kAlignTopLeft, kFont, 48);
    CCImage stroked;
    // After the size come the fill colour 1,1,1 and a disabled shadow with its four values, then
    // the stroke, which is on, in colour 1,0,0 and 2.5 wide.
    ASSERT_TRUE(stroked.initWithStringShadowStroke("Hi", 0, 0, CCImage::kAlignTopLeft, kFont, 48, 1, 1, 1,
                                                   false, 0, 0, 0, 0, true, 1, 0, 0, 2.5f));
    // A 2.5 stroke adds its ceiling, 3 pixels, to each dimension: plain width W becomes W + 3.
    EXPECT_EQ(plain.width() + 3, stroked.getWidth());
    EXPECT_EQ(plain.height() + 3, stroked.getHeight());
    // The red stroke rings the white fill.
    bool sawStroke = false;
    bool sawFill = false;
    for (unsigned int i = 0; i < stroked.getWidth() * stroked.getHeight(); ++i)
    {
        const Rgba p = pixelAt(stroked.getData(), stroked.getWidth(), i % stroked.getWidth(), i / stroked.getWidth());
        // Pixels are premultiplied, so opaque ones carry their true colour: full red with no green
        // is stroke, and full red with full green is the white fill.
        sawStroke = sawStroke || (p.a == 255 && p.r == 255 && p.g == 0);
        sawFill = sawFill || (p.a == 255 && p.r == 255 && p.g == 255);
    }
    EXPECT_TRUE(sawStroke);
    EXPECT_TRUE(sawFill);
}

TEST(ImageText, ShadowLeftAndUpPadsAndShiftsTheText)
{
    Rendered plain = render("Hi");
    CCImage image;
    // Red text, shadow 4 left and 2 up, stroke 1 in red as well.
    ASSERT_TRUE(image.initWithStringShadowStroke("Hi", 0, 0, CCImage::kAlignTopLeft, kFont, kFontSize, 1, 0, 0,
                                                 true, -4, 2, 1, 0, true, 1, 0, 0, 1));
    // The shadow offset of 4 across and 2 down the image's y axis pads the width by 4 and the
    // height by 2.
    ASSERT_EQ(plain.width() + 4, image.getWidth());
    ASSERT_EQ(plain.height() + 2, image.getHeight());

    // The text starts 4 to the right and 2 down (half the stroke reaches back 1 pixel)...
    const InkBounds plainInk = plain.ink();
    InkBounds textInk = {};
    int firstTextColumn = image.getWidth();
    int firstTextRow = image.getHeight();
    for (unsigned int y = 0; y < image.getHeight(); ++y)
    {
        for (unsigned int x = 0; x < image.getWidth(); ++x)
        {
            const Rgba p = pixelAt(image.getData(), image.getWidth(), x, y);
            // Bright, opaque red pixels are text or stroke, never the black shadow, whose red
            // channel is 0; the smallest x and y among them locate the text.
            if (p.a > 200 && p.r > 200)
            {
                firstTextColumn = std::min(firstTextColumn, static_cast<int>(x));
                firstTextRow = std::min(firstTextRow, static_cast<int>(y));
            }
        }
    }
    EXPECT_NEAR(4 + plainInk.left, firstTextColumn, 1);
    EXPECT_NEAR(2 + plainInk.top, firstTextRow, 1);
    // ...and its third-opaque black shadow lies 4 to the left and 2 up.
    ASSERT_TRUE(inkBounds(image.getData(), image.getWidth(), image.getHeight(), textInk));
    EXPECT_NEAR(plainInk.left - 1, textInk.left, 1);
    EXPECT_NEAR(plainInk.top - 1, textInk.top, 1);
}

TEST(ImageText, ShadowBlurSpreadsTheShadow)
{
    CCImage sharp;
    CCImage blurred;
    // The two images differ only in the last shadow value, 0 here and 4 below; the shadow lies 6
    // to the right and 6 down, given the sign convention of the previous case.
    ASSERT_TRUE(sharp.initWithStringShadowStroke("I", 0, 0, CCImage::kAlignTopLeft, kFont, kFontSize, 1, 1, 1, true,
                                                 6, -6, 1, 0, false, 0, 0, 0, 0));
    ASSERT_TRUE(blurred.initWithStringShadowStroke("I", 0, 0, CCImage::kAlignTopLeft, kFont, kFontSize, 1, 1, 1, true,
                                                   6, -6, 1, 4, false, 0, 0, 0, 0));
    int sharpMaxShadow = 0;
    int sharpShadowPixels = 0;
    int blurredShadowPixels = 0;
    for (unsigned int i = 0; i < sharp.getWidth() * sharp.getHeight(); ++i)
    {
        const Rgba s = pixelAt(sharp.getData(), sharp.getWidth(), i % sharp.getWidth(), i / sharp.getWidth());
        const Rgba b = pixelAt(blurred.getData(), blurred.getWidth(), i % blurred.getWidth(), i / blurred.getWidth());
        // Shadow pixels have ink but no red, while the white text has red equal to alpha.
        if (s.r == 0 && s.a > 0)
        {
            ++sharpShadowPixels;
            sharpMaxShadow = std::max(sharpMaxShadow, s.a);
        }
        blurredShadowPixels += (b.r == 0 && b.a > 0) ? 1 : 0;
    }
    // Black at a third of full opacity.
    EXPECT_NEAR(85, sharpMaxShadow, 1);
    EXPECT_GT(blurredShadowPixels, sharpShadowPixels);
}

TEST(ImageText, ChineseAndLatinCharactersAllHaveGlyphs)
{
    const std::vector<std::string> characters = {"中", "文", "汉", "字", "A", "b", "c", "你", "好"};
    // A character no installed font has: the missing-glyph box.
    Rendered missing = render("\xF4\x8F\xBF\xBD");
    std::vector<Bytes> bitmaps;
    for (const std::string& c : characters)
    {
        SCOPED_TRACE(c);
        Rendered r = render(c.c_str());
        ASSERT_TRUE(hasInk(r.data(), r.width(), 0, 0, r.width(), r.height()));
        // Whole bitmaps are compared: each character must differ from the missing-glyph box and
        // from every earlier character, so no two fell back to the same glyph.
        Bytes bitmap(r.data(), r.data() + r.width() * r.height() * 4);
        EXPECT_NE(Bytes(missing.data(), missing.data() + missing.width() * missing.height() * 4), bitmap);
        for (const Bytes& other : bitmaps)
        {
            EXPECT_NE(other, bitmap);
        }
        bitmaps.push_back(bitmap);
    }

    // Together on one line each keeps its place: the widths add up and no gap is blank.
    std::string all;
    unsigned int sum = 0;
    for (const std::string& c : characters)
    {
        all += c;
        sum += render(c.c_str()).width();
    }
    Rendered line = render(all.c_str());
    // Together on one line, the width may differ from the sum of the solo widths by up to one
    // pixel per character, for rounding where glyphs meet.
    EXPECT_NEAR(static_cast<int>(sum), static_cast<int>(line.width()), static_cast<int>(characters.size()));
    unsigned int x = 0;
    for (const std::string& c : characters)
    {
        const unsigned int w = render(c.c_str()).width();
        // Each character's slot, taken from its solo width and clamped to the line width, must
        // hold ink.
        EXPECT_TRUE(hasInk(line.data(), line.width(), x, 0, std::min(x + w, line.width()), line.height())) << c;
        x += w;
    }
}

TEST(ImageText, ChineseWrapsBetweenCharacters)
{
    Rendered one = render("中文");
    // A box two pixels wider than two characters breaks six characters into three lines with no
    // space between them to break at.
    Rendered wrapped = render("中文中文中文", static_cast<int>(one.width()) + 2, 0);
    EXPECT_EQ(3 * one.height(), wrapped.height());
}

// The lines the text takes in a box of the width, as the font engine measures them, and their height.
int measuredLines(const std::string& text, int box, const char* font, int size, int& lineHeight)
{
    // A renderer holds the faces while it lives: it is gone before the image renders.
    CCTextRendererLinux renderer;
    // The line count is the measured height divided by the line height, truncated; the box is the
    // width limit passed to measure.
    EXPECT_TRUE(renderer.selectFont(font, static_cast<float>(size)));
    lineHeight = renderer.lineHeight();
    return static_cast<int>(renderer.measure(text, static_cast<float>(box), 2147483648.0f).height) / lineHeight;
}

// Only top alignments are used, so a box exactly as tall as the measured lines leaves no vertical
// offset to account for.
const CCImage::ETextAlign kTopAlignments[] = {CCImage::kAlignTopLeft, CCImage::kAlignTop, CCImage::kAlignTopRight};

// A line broken after a space before a Chinese, Japanese or Korean character (or an ideographic
// space) ends before the space, which hangs past it: a boxed text is never wider than its box, and
// it draws each line it measured, at every alignment.
TEST(ImageText, ABoxedTextsLinesNeverPassTheBox)
{
    const char* const texts[] = {
        "로우 단위 보안 기능을 활성화",
        "이 텍스트에 쓸 사용자 정의 탭. 로우 단위 보안 기능을 활성화",
        "名稱：%s 基於：%x",
        "未指定有效的捆绑包类型。 当前仅能识别 package 和 flatpak",
        "ファイル を 開く こと が できません",
        "你好　世界　玩家　英雄　胜利",
        "Level 5 关卡 hero 英雄 wins 胜利 gold 金币",
    };
    // Box widths are 90 and then 60, 77 and so on up to 298 in steps of 17, each tried in two
    // fonts and three alignments.
    std::vector<int> boxes = {90};
    for (int box = 60; box <= 300; box += 17)
    {
        boxes.push_back(box);
    }
    for (const char* font : {"DejaVu Sans", "WenQuanYi Micro Hei"})
    {
        for (const char* text : texts)
        {
            for (int box : boxes)
            {
                int lineHeight = 0;
                const int lines = measuredLines(text, box, font, 20, lineHeight);
                for (CCImage::ETextAlign align : kTopAlignments)
                {
                    SCOPED_TRACE(std::string(text) + " in " + font + ", " + std::to_string(box) + " wide, aligned "
                                 + std::to_string(align));
                    // The box is as tall as the measured lines, and each band of lineHeight rows
                    // must hold ink, so a measured line left undrawn, or pushed out of the box,
                    // fails.
                    Rendered r = render(text, box, lines * lineHeight, align, font, 20);
                    EXPECT_EQ(r.width(), static_cast<unsigned int>(box));
                    for (int line = 0; line < lines; ++line)
                    {
                        EXPECT_TRUE(hasInk(r.data(), r.width(), 0, static_cast<unsigned int>(line * lineHeight),
                                           r.width(), static_cast<unsigned int>((line + 1) * lineHeight)))
                            << "line " << line << " of " << lines;
                    }
                }
            }
        }
    }
}

// Spaces that do not fit the box, before or after a text, hang past it: the image is the box, and
// the text shows whole in it (where the pen falls between pixels, its words a pixel apart).
TEST(ImageText, SpacesPastTheBoxHangAndLeaveTheirTextShown)
{
    const std::string latin = "Hello world";
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    const struct
    {
        const char* name;
        std::string text;
        int box;
        std::string shown;
    } cases[] = {
        {"200 spaces before", lantern_test::repeatedTo(" ", 200) + latin, 600, latin},
        {"16,000 spaces before", lantern_test::repeatedTo(" ", 16000) + latin, 200, latin},
        {"16,000 spaces after", latin + lantern_test::repeatedTo(" ", 16000), 200, latin},
        {"thin spaces before", lantern_test::repeatedTo("\u2009", 12000) + latin, 200, latin},
        {"ideographic spaces before", lantern_test::repeatedTo("\u3000", 6000) + latin, 200, latin},
        {"spaces before Hebrew", lantern_test::repeatedTo(" ", 1000) + hebrew, 200, hebrew},
        {"spaces after Hebrew", hebrew + lantern_test::repeatedTo(" ", 1000), 200, hebrew},
    };
    for (const auto& c : cases)
    {
        for (CCImage::ETextAlign align : kTopAlignments)
        {
            SCOPED_TRACE(std::string(c.name) + ", aligned " + std::to_string(align));
            // Set beside the shown text alone in the same box: the ink may differ by a pixel in
            // width and must match in height, so the hanging spaces neither shift the words out
            // nor add a line.
            Rendered r = render(c.text.c_str(), c.box, 0, align, "DejaVu Sans", 20);
            Rendered alone = render(c.shown.c_str(), c.box, 0, align, "DejaVu Sans", 20);
            EXPECT_EQ(r.width(), static_cast<unsigned int>(c.box));
            const InkBounds ink = r.ink();
            const InkBounds aloneInk = alone.ink();
            EXPECT_NEAR(ink.right - ink.left, aloneInk.right - aloneInk.left, 1);
            EXPECT_EQ(ink.bottom - ink.top, aloneInk.bottom - aloneInk.top);
        }
    }
}

TEST(ImageText, FontNamesResolveToInstalledFonts)
{
    // Unknown and empty names must still draw ink, so lookup falls back to an installed font; a
    // null name is accepted just below.
    for (const char* font : {"Helvetica", "Marker Felt", "Arial", "DejaVu Sans", "No Such Font", ""})
    {
        SCOPED_TRACE(font);
        Rendered r = render("Abc", 0, 0, CCImage::kAlignTopLeft, font);
        EXPECT_TRUE(hasInk(r.data(), r.width(), 0, 0, r.width(), r.height()));
    }
    CCImage noName;
    EXPECT_TRUE(noName.initWithString("Abc", 0, 0, CCImage::kAlignTopLeft, nullptr, kFontSize));
}

TEST(ImageText, AFontGivenAsAPathAsksForItsBareFileName)
{
    Rendered byFamily = render("Abc", 0, 0, CCImage::kAlignTopLeft, "DejaVu Serif");
    // A folder path with an extension must render byte for byte like the family name, and unlike
    // DejaVu Sans, so the lookup did not fall back.
    Rendered byPath = render("Abc", 0, 0, CCImage::kAlignTopLeft, "fonts/ui/DejaVu Serif.ttf");
    Rendered sans = render("Abc", 0, 0, CCImage::kAlignTopLeft, "DejaVu Sans");
    ASSERT_EQ(byFamily.width(), byPath.width());
    EXPECT_EQ(rowsOf(byFamily, 0, byFamily.height()), rowsOf(byPath, 0, byPath.height()));
    EXPECT_NE(rowsOf(byFamily, 0, byFamily.height()), rowsOf(sans, 0, sans.height()));
}

TEST(ImageText, ASizeOfZeroUsesTheDefaultSize)
{
    CCImage image;
    // Only the text is given; the height must come out between 9 and 23 pixels, below the 24-point
    // size of the other cases.
    ASSERT_TRUE(image.initWithString("Abc"));
    EXPECT_GT(image.getHeight(), 8);
    EXPECT_LT(image.getHeight(), 24);
}

TEST(ImageText, ManySizesInTurnRenderTheSameAsBefore)
{
    // More sizes than the font engine keeps open at once.
    Rendered before = render("Abc", 0, 0, CCImage::kAlignTopLeft, kFont, 20);
    // Sizes 6 to 59 with a Chinese character, so faces for many sizes and scripts are opened and
    // released; the second rendering at 20 must match the first byte for byte.
    for (int size = 6; size < 60; ++size)
    {
        render("A中", 0, 0, CCImage::kAlignTopLeft, kFont, size);
    }
    Rendered after = render("Abc", 0, 0, CCImage::kAlignTopLeft, kFont, 20);
    ASSERT_EQ(before.width(), after.width());
    EXPECT_EQ(rowsOf(before, 0, before.height()), rowsOf(after, 0, after.height()));
}

TEST(ImageText, RefusesWhatCanNotBeRendered)
{
    CCImage image;
    // Null text, empty text, a box of -1 and a box 100000 wide must each fail, and afterwards the
    // image holds no data.
    EXPECT_FALSE(image.initWithString(nullptr, 0, 0, CCImage::kAlignCenter, kFont, kFontSize));
    EXPECT_FALSE(image.initWithString("", 0, 0, CCImage::kAlignCenter, kFont, kFontSize));
    // A negative box is an enormous one once taken as unsigned.
    EXPECT_FALSE(image.initWithString("Hi", -1, -1, CCImage::kAlignCenter, kFont, kFontSize));
    EXPECT_FALSE(image.initWithString("Hi", 100000, 20, CCImage::kAlignCenter, kFont, kFontSize));
    EXPECT_EQ(nullptr, image.getData());
}

TEST(ImageText, InvalidUtf8StillRenders)
{
    CCImage image;
    // Bytes that are not valid UTF-8 must still render rather than fail the call.
    EXPECT_TRUE(image.initWithString("ab\xFF\xC3(cd\xE4\xB8", 0, 0, CCImage::kAlignCenter, kFont, kFontSize));
}

TEST(ImageText, SampleRenderingIsSavedForAPerson)
{
    CCImage image;
    ASSERT_TRUE(image.initWithStringShadowStroke("Hello\nWorld 你好，世界", 320, 140, CCImage::kAlignCenter,
                                                 "Marker Felt", 32, 1.0f, 0.85f, 0.2f, true, 3, -3, 1, 2, true,
                                                 0.5f, 0.1f, 0.0f, 2));
    // The result of mkdir is ignored, so a folder left by an earlier run is reused.
    mkdir(kSampleFolder, 0700);
    // The override lasts until the end of the case, covering both the save and the read-back.
    lantern_test::ScopedClientFolders clientFolders(kSampleFolder);
    ASSERT_TRUE(image.saveToFile(kSamplePath, false));
    CCImage reread;
    // Reading the file back and matching its size checks that the written PNG decodes.
    ASSERT_TRUE(reread.initWithImageFile(kSamplePath));
    EXPECT_EQ(image.getWidth(), reread.getWidth());
    EXPECT_EQ(image.getHeight(), reread.getHeight());
}

}  // namespace
