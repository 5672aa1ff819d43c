/*
 * Tests CCBMFontConfiguration, which reads the text of a bitmap font description into a common
 * line height, padding, an atlas page name, glyph definitions keyed by character id and kerning
 * amounts keyed by a 32-bit pair key. parse hands text straight to initWithText under the name
 * fonts/big.fnt, which page names resolve against and log lines cite, and can return the log
 * written meanwhile. Other tests go through FNTConfigLoadFile and its cache of one configuration
 * per file; TearDown empties that cache before the test folders are removed, so no test sees a
 * configuration left by another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LabelTestSupport.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "support/FileTestFolders.h"

using namespace lantern;
using lantern_test::CapturedLog;

namespace {

class BMFontConfiguration : public lantern_test::FileTestFolders
{
protected:
    void TearDown() override
    {
        FNTConfigRemoveCache();
        FileTestFolders::TearDown();
    }

    // The configuration is autoreleased, so it lives until the pool drains; the result of
    // initWithText is not checked, so tests read whatever it kept from a partly bad text.
    static CCBMFontConfiguration* parse(const std::string& text, std::string* log = nullptr)
    {
        CapturedLog captured;
        CCBMFontConfiguration* config = new CCBMFontConfiguration();
        config->autorelease();
        config->initWithText(text.data(), text.size(), "fonts/big.fnt");
        if (log)
        {
            *log = captured.text();
        }
        return config;
    }
};

}

TEST_F(BMFontConfiguration, ReadsTheLinesOfAFont)
{
    CCBMFontConfiguration* config = parse(lantern_test::testFontText("a.png"));
    EXPECT_EQ(config->getCommonHeight(), 32);
    EXPECT_EQ(config->getCharacterSet().size(), 4u);
    const ccBMFontDef* a = config->fontDefForID(65);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->rect.equals(CCRectMake(0, 0, 20, 30)));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 22);
    // Kerning keys put the first id in the high 16 bits: A (65) then B (66) gives 65 << 16 | 66
    // and an amount of -2, while the reversed pair has no entry and reads 0.
    EXPECT_EQ(config->kerningAmount((65u << 16) | 66u), -2);
    EXPECT_EQ(config->kerningAmount((66u << 16) | 65u), 0);
}

TEST_F(BMFontConfiguration, CarriageReturnsReadAsLineFeedsAlone)
{
    std::string text = lantern_test::testFontText("a.png");
    std::string crlf;
    for (char c : text)
    {
        // Each line feed becomes a carriage return and a line feed; every value read from that
        // text must match the plain one.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    CCBMFontConfiguration* plain = parse(text);
    CCBMFontConfiguration* dos = parse(crlf);
    EXPECT_EQ(dos->getCommonHeight(), plain->getCommonHeight());
    ASSERT_NE(dos->fontDefForID(67), nullptr);
    EXPECT_EQ(dos->fontDefForID(67)->xAdvance, 10);
    EXPECT_EQ(dos->kerningAmount((65u << 16) | 66u), -2);
    EXPECT_STREQ(dos->getAtlasName(), plain->getAtlasName());
}

TEST_F(BMFontConfiguration, PaddingIsReadTopRightBottomLeft)
{
    CCBMFontConfiguration* config = parse("info face=\"x\" padding=1,2,3,4 spacing=0,0\n");
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
}

TEST_F(BMFontConfiguration, PageNamesResolveAgainstTheFontFile)
{
    CCBMFontConfiguration* config = parse("page id=0 file=\"a.png\"\n");
    const std::string atlas = config->getAtlasName();
    EXPECT_EQ(atlas.substr(atlas.size() - std::string("fonts/a.png").size()), "fonts/a.png");
}

TEST_F(BMFontConfiguration, GlyphFieldsThatAreMissingOrOutOfRangeReadAsZero)
{
    struct Case
    {
        const char* line;
        unsigned int id;
        float x, width;
        short xOffset, xAdvance;
    };
    // Rows: an x that is missing or not a number reads 0; xoffset 40000 and xadvance -32769 lie
    // outside a short and read 0, while -32768 and 32767 are kept; an id of 4294967296 (one past
    // the largest 32-bit unsigned value), of -1 or none at all becomes id 0, and 70000 is kept
    // though it needs more than 16 bits.
    const Case cases[] = {
        {"char id=70 x=5 width=6 xoffset=1 xadvance=9", 70, 5, 6, 1, 9},
        {"char id=70 width=6 xoffset=1 xadvance=9", 70, 0, 6, 1, 9},
        {"char id=70 x=abc width=6 xoffset=1 xadvance=9", 70, 0, 6, 1, 9},
        {"char id=70 x=5 width=6 xoffset=40000 xadvance=9", 70, 5, 6, 0, 9},
        {"char id=70 x=5 width=6 xoffset=1 xadvance=-32769", 70, 5, 6, 1, 0},
        {"char id=70 x=5 width=6 xoffset=-32768 xadvance=32767", 70, 5, 6, -32768, 32767},
        {"char id=4294967296 x=5 width=6", 0, 5, 6, 0, 0},
        {"char id=-1 x=5 width=6", 0, 5, 6, 0, 0},
        {"char id=70000 x=5 width=6", 70000, 5, 6, 0, 0},
        {"char x=5 width=6", 0, 5, 6, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CCBMFontConfiguration* config = parse(std::string(c.line) + "\n");
        ASSERT_EQ(config->getCharacterSet().count(c.id), 1u);
        const ccBMFontDef* def = config->fontDefForID(c.id);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->rect.origin.x, c.x);
        EXPECT_EQ(def->rect.size.width, c.width);
        EXPECT_EQ(def->rect.origin.y, 0.0f);
        EXPECT_EQ(def->xOffset, c.xOffset);
        EXPECT_EQ(def->xAdvance, c.xAdvance);
    }
}

TEST_F(BMFontConfiguration, GlyphsWithRectanglesThatCanNotBeDrawnAreLeftOut)
{
    const char* lines[] = {
        "char id=70 x=nan y=0 width=6 height=6",
        "char id=70 x=0 y=inf width=6 height=6",
        "char id=70 x=0 y=0 width=1e40 height=6",
        "char id=70 x=0 y=0 width=6 height=-1",
        "char id=70 x=0 y=0 width=-0.5 height=6",
    };
    for (const char* line : lines)
    {
        SCOPED_TRACE(line);
        std::string log;
        CCBMFontConfiguration* config = parse(std::string(line) + "\n", &log);
        EXPECT_EQ(config->fontDefForID(70), nullptr);
        EXPECT_TRUE(config->getCharacterSet().empty());
        EXPECT_NE(log.find("line 1"), std::string::npos) << log;
    }
}

TEST_F(BMFontConfiguration, ALaterGlyphLineReplacesTheEarlier)
{
    CCBMFontConfiguration* config = parse("char id=65 x=1 xadvance=5\nchar id=65 x=2 xadvance=7\n");
    ASSERT_NE(config->fontDefForID(65), nullptr);
    EXPECT_EQ(config->fontDefForID(65)->rect.origin.x, 2.0f);
    EXPECT_EQ(config->fontDefForID(65)->xAdvance, 7);
    EXPECT_EQ(config->getCharacterSet().size(), 1u);
}

TEST_F(BMFontConfiguration, KerningKeysTakeBothIdsToSixteenBits)
{
    // second=65537 keeps only its low 16 bits, 1, so the first line's key is 0xFFFF << 16 | 1 =
    // 0xFFFF0001.
    CCBMFontConfiguration* config = parse("kerning first=65535 second=65537 amount=3\n"
                                          "kerning first=65 second=86 amount=-2\n");
    EXPECT_EQ(config->kerningAmount(0xFFFF0001u), 3);
    EXPECT_EQ(config->kerningAmount((65u << 16) | 86u), -2);
    EXPECT_EQ(CCBMFontConfiguration::kerningKey(0xFFFF, 0xFFFF), 0xFFFFFFFFu);
}

TEST_F(BMFontConfiguration, APageLineWithoutAQuotedNameChangesNothingAndOneLineIsLogged)
{
    std::string log;
    CCBMFontConfiguration* config = parse("page id=0 file=\"a.png\"\n"
                                          "chars count=1\n"
                                          "page id=1 file=b.png\n"
                                          "page id=2 file=\"c.png\n"
                                          "common lineHeight=x\n",
                                          &log);
    const std::string atlas = config->getAtlasName();
    EXPECT_EQ(atlas.substr(atlas.size() - 5), "a.png");
    EXPECT_EQ(config->getCommonHeight(), 0);
    EXPECT_NE(log.find("fonts/big.fnt line 3"), std::string::npos) << log;
    EXPECT_EQ(log.find("line 4"), std::string::npos) << log;
    EXPECT_EQ(log.find("line 5"), std::string::npos) << log;
}

TEST_F(BMFontConfiguration, TextWithZerosAndWithoutAFinalLineFeedIsReadToItsLength)
{
    // The 44 characters are "char id=65 x=1" (14), a zero byte, "char id=66 x=2" (14), a line feed
    // and "char id=67 x=3" (14): glyph 65 is read, the text after the zero up to the line feed
    // gives no glyph, and the last line is read though no line feed ends it.
    const std::string text("char id=65 x=1\0char id=66 x=2\nchar id=67 x=3", 44);
    CCBMFontConfiguration* config = parse(text);
    EXPECT_NE(config->fontDefForID(65), nullptr);
    EXPECT_EQ(config->fontDefForID(66), nullptr);
    ASSERT_NE(config->fontDefForID(67), nullptr);
    EXPECT_EQ(config->fontDefForID(67)->rect.origin.x, 3.0f);
}

TEST_F(BMFontConfiguration, AnUnreadableFileGivesNullWithoutALogLine)
{
    CapturedLog log;
    // An unreadable file gives nullptr both from the cache and from create, and writes nothing to
    // the log.
    EXPECT_EQ(FNTConfigLoadFile("fonts/missing.fnt"), nullptr);
    EXPECT_EQ(CCBMFontConfiguration::create("fonts/missing.fnt"), nullptr);
    EXPECT_EQ(log.text(), "");
}

TEST_F(BMFontConfiguration, TheCacheKeepsOneConfigurationPerFile)
{
    const std::string path = writeBundleFile("fonts/big.fnt", lantern_test::testFontText("a.png"));
    CCBMFontConfiguration* first = FNTConfigLoadFile("fonts/big.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCommonHeight(), 32);
    // Spellings with ./, doubled slashes and .., and the absolute path that writeBundleFile
    // returned, must all map to the one cached object.
    for (const std::string& spelling :
         {std::string("fonts/big.fnt"), std::string("./fonts/big.fnt"), std::string("fonts//big.fnt"),
          std::string("fonts/../fonts/big.fnt"), std::string("./fonts/x/.././big.fnt"), path})
    {
        EXPECT_EQ(FNTConfigLoadFile(spelling.c_str()), first) << spelling;
    }
    writeBundleFile("fonts/other.fnt", lantern_test::testFontText("a.png"));
    EXPECT_NE(FNTConfigLoadFile("fonts/other.fnt"), first);

    // The retain keeps first alive after the cache lets go, so the reload cannot take over its
    // address and EXPECT_NE compares two live objects.
    first->retain();
    FNTConfigRemoveCache();
    CCBMFontConfiguration* reloaded = FNTConfigLoadFile("fonts/big.fnt");
    EXPECT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, first);
    first->release();
}

TEST_F(BMFontConfiguration, AnEmptyFileGivesAFontWithoutGlyphs)
{
    // Unlike a missing file, an empty one still gives a configuration, only with no glyphs.
    writeBundleFile("fonts/empty.fnt", "");
    CCBMFontConfiguration* config = FNTConfigLoadFile("fonts/empty.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->getCharacterSet().empty());
}
