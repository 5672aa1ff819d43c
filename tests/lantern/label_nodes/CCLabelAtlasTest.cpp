/*
 * Tests CCLabelAtlas, which draws each character of its text as one quad cut from a grid of
 * fixed-size cells in an image, the cell index being the character code minus the first character.
 * SetUp writes the 40 x 20 char map image described below; create takes either that image with a
 * cell size and first character, or a plist char map naming the same data. Tests read the quads'
 * texture coordinates and vertices, the content size and the quad counts, or render the label and
 * inspect its pixels. TearDown resets the content scale factor, which one test sets to 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "LabelTestSupport.h"
#include "label_nodes/CCLabelAtlas.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace lantern;
using lantern_test::CapturedLog;

namespace {

// A char map of 10 x 2 cells of 4 x 10 pixels; cell k has red 20 * (k % 10) + 10 and green
// 100 * (k / 10) + 50, so every cell can be told apart in a frame.
class LabelAtlas : public lantern_test::LabelTest
{
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        std::vector<uint8_t> rgba(40 * 20 * 4);
        for (int y = 0; y < 20; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                // Row-major RGBA: pixel (x, y) sits at (y * 40 + x) * 4; x / 4 is the cell column
                // and y / 10 the row, so pixel (13, 3) gets red 70 and green 50.
                uint8_t* p = &rgba[(static_cast<size_t>(y) * 40 + x) * 4];
                p[0] = static_cast<uint8_t>(20 * (x / 4) + 10);
                p[1] = static_cast<uint8_t>(100 * (y / 10) + 50);
                p[2] = 0;
                p[3] = 255;
            }
        }
        writePngFile("maps/digits.png", 40, 20, rgba);
    }

    void TearDown() override
    {
        CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        LabelTest::TearDown();
    }

    // Wraps the entries in a plist dict and writes it to the bundle; returns the name so calls can
    // pass it straight to create.
    std::string writeCharMap(const std::string& name, const std::string& entries)
    {
        writeBundleFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n");
        return name;
    }

    static std::string entry(const char* key, int value)
    {
        return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
    }

    // firstChar 48 is the code of '0', matching the digit cells in the image.
    static std::string fullCharMap(int itemWidth, int itemHeight)
    {
        return entry("version", 1) + "<key>textureFilename</key><string>digits.png</string>" +
               entry("itemWidth", itemWidth) + entry("itemHeight", itemHeight) + entry("firstChar", 48);
    }
};

}

TEST_F(LabelAtlas, DigitsUseTheirCellsAndSizeTheLabel)
{
    CCLabelAtlas* label = CCLabelAtlas::create("12", "maps/digits.png", 4, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(8, 10)));
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    const ccV3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    // '1' is cell 1: its left edge is 4 / 40 = 0.1 of the image and its right 8 / 40 = 0.2; the
    // first row's bottom is 10 / 20 = 0.5 of the height.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0.1f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 0.2f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 0.2f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(quads[1].bl.texCoords.v, 0.5f);
    // The second quad spans x 4 to 8 and y 0 to 10, which gives the 8 x 10 content size.
    EXPECT_FLOAT_EQ(quads[1].br.vertices.x, 8.0f);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.y, 10.0f);
    EXPECT_STREQ(label->getString(), "12");
}

TEST_F(LabelAtlas, CellsAreChosenModuloTwoHundredFiftySix)
{
    struct Case
    {
        char c;
        float left, top;
    };
    // ';' is 59, so minus 48 it is cell 11: second row, column 1, starting at u 0.1.
    const Case cases[] = {
        {'0', 0.0f, 0.0f},
        {':', 0.0f, 0.5f},   // cell 10: second row
        {';', 0.1f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.c);
        const char text[] = {c.c, 0};
        CCLabelAtlas* label = CCLabelAtlas::create(text, "maps/digits.png", 4, 10, 48);
        ASSERT_NE(label, nullptr);
        const ccV3F_C4B_T2F_Quad& quad = label->getTextureAtlas()->getQuads()[0];
        EXPECT_FLOAT_EQ(quad.tl.texCoords.u, c.left);
        EXPECT_FLOAT_EQ(quad.tl.texCoords.v, c.top);
    }
}

TEST_F(LabelAtlas, CharactersPastTheCharMapDrawNothingAndKeepTheirPlace)
{
    // '/' is cell 255 (47 - 48 in 8 bits) and 'F' cell 22: both past the two rows.
    CCLabelAtlas* label = CCLabelAtlas::create("1/F2", "maps/digits.png", 4, 10, 48);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(16, 10)));
    label->setPosition(CCPointZero);
    label->setAnchorPoint(CCPointZero);
    const lantern_test::RGBAImage frame = render(label, 16, 10);
    // Cells 1 and 2 in the first and last place; nothing at all between them.
    const struct
    {
        int x;
        uint8_t red, alpha;
    } expected[] = {{1, 30, 255}, {5, 0, 0}, {9, 0, 0}, {13, 50, 255}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.x);
        for (int y = 0; y < 10; ++y)
        {
            const uint8_t* p = frame.at(e.x, y);
            EXPECT_EQ(p[0], e.red);
            EXPECT_EQ(p[3], e.alpha);
        }
    }
}

TEST_F(LabelAtlas, LongerTextsGrowTheAtlasAndTooLongOnesAreRefused)
{
    CCLabelAtlas* label = CCLabelAtlas::create("1", "maps/digits.png", 4, 10, 48);
    ASSERT_NE(label, nullptr);
    label->setString("0123456789");
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 10u);
    EXPECT_EQ(label->getQuadsToDraw(), 10u);

    CapturedLog log;
    // One quad past the atlas limit: the string is refused, the label keeps its previous text and
    // ten quads, and a log line is written.
    label->setString(std::string(CCTextureAtlas::kMaxAtlasQuads + 1, '1').c_str());
    EXPECT_STREQ(label->getString(), "0123456789");
    EXPECT_EQ(label->getQuadsToDraw(), 10u);
    EXPECT_NE(log.text(), "");
}

TEST_F(LabelAtlas, CellsThatDoNotFitTheImageAreRefused)
{
    struct Case
    {
        unsigned int width, height;
    };
    // A zero width, a zero height, a width of 41 past the 40-pixel image and a height of 21 past
    // its 20 each make create return nullptr; so does a missing image below.
    const Case cases[] = {{0, 10}, {4, 0}, {41, 10}, {4, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CapturedLog log;
        EXPECT_EQ(CCLabelAtlas::create("12", "maps/digits.png", c.width, c.height, 48), nullptr);
    }
    CapturedLog log;
    EXPECT_EQ(CCLabelAtlas::create("12", "maps/missing.png", 4, 10, 48), nullptr);
}

TEST_F(LabelAtlas, ACharMapFileGivesTheCellsInPoints)
{
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // The plist gives cells of 8 x 20 pixels; at a content scale factor of 2 that is 4 x 10
    // points, so two digits make 8 x 10.
    CCLabelAtlas* label = CCLabelAtlas::create("12", writeCharMap("maps/digits.plist", fullCharMap(8, 20)).c_str());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(8, 10)));
    // Cells of 8 pixels in a 40-pixel image: the digit one starts at a fifth of it.
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.2f);
}

TEST_F(LabelAtlas, CharMapFilesThatAreMissingOrIncompleteAreRefused)
{
    CapturedLog log;
    EXPECT_EQ(CCLabelAtlas::create("12", "maps/none.plist"), nullptr);
    const char* keys[] = {"version", "textureFilename", "itemWidth", "itemHeight", "firstChar"};
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        std::string entries = fullCharMap(4, 10);
        // Removes a key and its value up to the next key, or to the end of the entries for the
        // last key, firstChar.
        size_t at = entries.find(std::string("<key>") + key + "</key>");
        size_t end = entries.find("<key>", at + 1);
        entries.erase(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_EQ(CCLabelAtlas::create("12", writeCharMap("maps/partial.plist", entries).c_str()), nullptr);
    }
    // Zero and negative cell widths are refused too, while the full map is accepted, showing the
    // partial maps fail only for their missing key.
    EXPECT_EQ(CCLabelAtlas::create("12", writeCharMap("maps/zero.plist", fullCharMap(0, 10)).c_str()), nullptr);
    EXPECT_EQ(CCLabelAtlas::create("12", writeCharMap("maps/negative.plist", fullCharMap(-4, 10)).c_str()), nullptr);
    EXPECT_NE(CCLabelAtlas::create("12", writeCharMap("maps/good.plist", fullCharMap(4, 10)).c_str()), nullptr);
}

TEST_F(LabelAtlas, ALabelDrawsItsCellsTintedByItsColour)
{
    // "0519:" ends with ':' from the second row; at scale 2 from (2, 2), its five 4 x 10 cells
    // cover 40 x 20 pixels of the 48 x 24 frame.
    CCLabelAtlas* label = CCLabelAtlas::create("0519:", "maps/digits.png", 4, 10, 48);
    ASSERT_NE(label, nullptr);
    label->setPosition(ccp(2, 2));
    label->setScale(2.0f);
    label->setAnchorPoint(ccp(0, 0));
    const lantern_test::RGBAImage frame = render(label, 48, 24);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "labels_char_map", 1));
}
