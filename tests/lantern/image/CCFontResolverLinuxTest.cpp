// The fonts tests draw with are the project's own set, whatever else the machine has
// installed: reviewed frames that hold text are drawn from the same files everywhere.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/linux/CCFontResolverLinux.h"
#include "ImageFixtures.h"
#include "support/FileContents.h"

namespace {

// Resolved paths are compared as plain strings, so these must match the configuration's paths
// exactly.
const std::string kFonts = "/usr/share/fonts/truetype/";
const std::string kSans = kFonts + "dejavu/DejaVuSans.ttf";
const std::string kSerif = kFonts + "dejavu/DejaVuSerif.ttf";
const std::string kSerifBold = kFonts + "dejavu/DejaVuSerif-Bold.ttf";
const std::string kMono = kFonts + "dejavu/DejaVuSansMono.ttf";
const std::string kCJK = kFonts + "wqy/wqy-microhei.ttc";
const std::string kDevanagari = kFonts + "lohit-devanagari/Lohit-Devanagari.ttf";
const std::string kThai = kFonts + "noto/NotoSansThai-Regular.ttf";
const std::string kMyanmar = kFonts + "noto/NotoSansMyanmar-Regular.ttf";
const std::string kKhmer = kFonts + "noto/NotoSansKhmer-Regular.ttf";
const std::string kTibetan = kFonts + "noto/NotoSerifTibetan-Regular.ttf";

// These twelve files are the whole set; the configuration must list them and nothing else.
const std::set<std::string> kProjectFonts = {
    kSans, kFonts + "dejavu/DejaVuSans-Bold.ttf", kMono, kFonts + "dejavu/DejaVuSansMono-Bold.ttf",
    kSerif, kSerifBold, kCJK, kDevanagari, kThai, kMyanmar, kKhmer, kTibetan,
};

// This lets a unique_ptr free a configuration with FcConfigDestroy.
struct ConfigDeleter
{
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigOwner = std::unique_ptr<FcConfig, ConfigDeleter>;

// An empty pattern matches every font, and the object set keeps only the file name. Collecting
// into a set merges faces that share one file, such as the two faces of the CJK collection.
std::set<std::string> filesKnownTo(FcConfig* config)
{
    std::set<std::string> files;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, any, fileOnly);
    // FcFontList can return null, so the loop and the destroy below both check for it first.
    for (int i = 0; fonts && i < fonts->nfont; ++i)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
        {
            files.insert(reinterpret_cast<const char*>(file));
        }
    }
    if (fonts)
    {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(fileOnly);
    FcPatternDestroy(any);
    return files;
}

// The font fontconfig's own match over every font gives for a scalable face holding the
// character, and whether it holds it.
lantern::CCFontFile matchedOverEveryFont(FcConfig* config, char32_t character, bool& holds)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    // The pattern keeps its own copy of the charset, so the local charset can be destroyed
    // straight away.
    FcCharSetDestroy(charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution steps must run before FcFontMatch, as fontconfig requires, so the pattern
    // is ranked the same way the text renderer ranks it.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* matched = FcFontMatch(config, pattern, &result);
    lantern::CCFontFile file;
    FcChar8* path = nullptr;
    FcCharSet* held = nullptr;
    holds = false;
    if (matched && FcPatternGetString(matched, FC_FILE, 0, &path) == FcResultMatch)
    {
        file.path = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(matched, FC_INDEX, 0, &file.index);
        // FcFontMatch returns its best font even when no font holds the character, so holds
        // records whether the winner actually contains it.
        holds = FcPatternGetCharSet(matched, FC_CHARSET, 0, &held) == FcResultMatch && FcCharSetHasChar(held, character);
    }
    if (matched)
    {
        FcPatternDestroy(matched);
    }
    FcPatternDestroy(pattern);
    return file;
}

std::string hex(char32_t character)
{
    char text[16];
    // The code point is printed with at least four hex digits, so 'A' gives U+0041 and 0x1D400
    // gives U+1D400.
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned int>(character));
    return text;
}

TEST(TestFonts, TheTestsResolveFontsThroughTheProjectsConfiguration)
{
    // The environment variable must name the project's configuration; FcInitLoadConfigAndFonts
    // then reads it.
    const char* file = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(file, nullptr) << "tests run through CTest's launcher, which names the font set";
    EXPECT_EQ(std::string(file), LANTERN_TEST_FONTS_CONF);

    // Loaded as the text renderer loads it.
    ConfigOwner config(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(config);
    EXPECT_EQ(filesKnownTo(config.get()), kProjectFonts);
}

TEST(TestFonts, FamiliesResolveToTheFacesTheFramesWereReviewedWith)
{
    // Metric-compatible families that other font packages install stand for none of these.
    const struct
    {
        const char* family;
        const std::string& file;
    } cases[] = {
        {"Arial", kSans},       {"Helvetica", kSans},       {"Marker Felt", kSans},
        {"", kSans},            {"Nimbus Sans", kSans},     {"Liberation Sans", kSans},
        {"Arimo", kSans},       {"Noto Sans", kSans},       {"DejaVu Sans", kSans},
        {"Courier", kMono},     {"monospace", kMono},       {"Times New Roman", kSerif},
        {"serif", kSerif},
    };
    // Every family name in the table, including the empty one, must resolve through the shared
    // resolver to a file from the set.
    lantern::CCFontResolverLinux& resolver = lantern::CCFontResolverLinux::sharedResolver();
    for (const auto& c : cases)
    {
        lantern::CCFontFile found;
        ASSERT_TRUE(resolver.fileForFamily(c.family, found)) << c.family;
        EXPECT_EQ(found.path, c.file) << c.family;
    }
    lantern::CCFontFile cjk;
    ASSERT_TRUE(resolver.fileForCharacter(U'\u4e2d', cjk));
    EXPECT_EQ(cjk.path, kCJK);
}

TEST(TestFonts, AFontBesideTheSetIsNeverChosen)
{
    // A face installed next to the set's files (another package's, in a folder the set
    // reads) stays out of it: a copy of the serif face under a folder of the test's own.
    image_test::TempFolder scratch;
    // The copy and a configuration that includes the project's set both live inside the scratch
    // folder, and the cache directory is placed there too, so nothing is written outside it.
    const std::string root = scratch.path();
    ASSERT_TRUE(lantern_test::writeWholeFile(root + "/fonts/Extra.ttf", lantern_test::readWholeFile(kSerif)));
    const std::string conf = root + "/fonts.conf";
    ASSERT_TRUE(lantern_test::writeWholeFile(
        conf, std::string("<?xml version=\"1.0\"?>\n<fontconfig>\n  <include>") +
                  LANTERN_TEST_FONTS_CONF + "</include>\n  <dir>" + root + "/fonts</dir>\n" +
                  "  <cachedir>" + root + "/cache</cachedir>\n</fontconfig>\n"));

    ConfigOwner config(FcConfigCreate());
    ASSERT_TRUE(FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config.get()));
    // The copied serif face sits in a folder that the configuration reads, yet the listing must
    // still equal the twelve files.
    EXPECT_EQ(filesKnownTo(config.get()), kProjectFonts);
}

TEST(TestFonts, AFallbackFontIsTheOneAMatchOverEveryFontGives)
{
    // A font holding the character, the first in fontconfig's ranking; none where no font holds it.
    const struct
    {
        char32_t character;
        const std::string* file;
    } cases[] = {
        {U'A', &kSans},           {U'\u00e9', &kSans},       {U'\u0416', &kSans},       {U'\u05d0', &kSans},
        {U'\u2603', &kSans},      {U'\u2654', &kSans},       {U'\u2200', &kSans},       {U'\U0001d7d8', &kSans},
        {U'\U0001d400', &kSerifBold},                         {U'\u2312', &kCJK},        {U'\u4e2d', &kCJK},
        {U'\u9f8d', &kCJK},       {U'\u3042', &kCJK},        {U'\uac00', &kCJK},        {U'\uff21', &kCJK},
        {U'\u3001', &kCJK},       {U'\u0e01', &kThai},      {U'\u0905', &kDevanagari}, {U'\u0628', &kSans},
        {U'\u1000', &kMyanmar},  {U'\u1780', &kKhmer},     {U'\u0f40', &kTibetan},
        {U'\ue000', nullptr},     {U'\U00020000', nullptr}, {U'\U0010fffd', nullptr},  {U'\U00110000', nullptr},
    };
    // A new resolver is used so that no match cached by other tests affects the result.
    lantern::CCFontResolverLinux resolver;
    for (const auto& c : cases)
    {
        lantern::CCFontFile found;
        // Characters no font holds must make fileForCharacter return false: a private-use code
        // point, plane 2, U+10FFFD and a value beyond Unicode.
        ASSERT_EQ(resolver.fileForCharacter(c.character, found), c.file != nullptr) << hex(c.character);
        if (c.file)
        {
            EXPECT_EQ(found.path, *c.file) << hex(c.character);
            EXPECT_EQ(found.index, 0) << hex(c.character);
        }
    }

    // Every character of these blocks (symbols, kana, CJK punctuation, mathematical letters).
    ConfigOwner config(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(config);
    for (const auto& block : {std::make_pair(0x2000, 0x3400), std::make_pair(0x1D400, 0x1D800)})
    {
        // The ranges are half-open, covering 0x2000 to 0x33FF and 0x1D400 to 0x1D7FF. For each
        // character, the resolver must agree with fontconfig's own match on whether a font holds
        // it, and on the path and index.
        for (char32_t c = block.first; c < static_cast<char32_t>(block.second); ++c)
        {
            bool holds = false;
            const lantern::CCFontFile matched = matchedOverEveryFont(config.get(), c, holds);
            lantern::CCFontFile found;
            ASSERT_EQ(resolver.fileForCharacter(c, found), holds) << hex(c);
            if (holds)
            {
                ASSERT_EQ(found.path, matched.path) << hex(c);
                ASSERT_EQ(found.index, matched.index) << hex(c);
            }
        }
    }
}

TEST(TestFonts, CharactersHeldByTheSameFontsShareOneMatch)
{
    // The ideographs are all held by the two faces of the CJK file.
    const struct
    {
        char32_t first;
        int count;
    } cases[] = {{0x4E00, 1}, {0x4E00, 2000}, {0x8000, 8000}};
    for (const auto& c : cases)
    {
        // Each case starts with a new resolver so its match count begins at zero.
        lantern::CCFontResolverLinux resolver;
        // The second pass must make no new matches, so the count stays at 2 whether the case
        // covers 1, 2000 or 8000 characters.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (char32_t character = c.first; character < c.first + static_cast<char32_t>(c.count); ++character)
            {
                lantern::CCFontFile found;
                ASSERT_TRUE(resolver.fileForCharacter(character, found)) << hex(character);
                ASSERT_EQ(found.path, kCJK) << hex(character);
            }
            // One to rank the fonts without a character, one for the ideographs' fonts.
            EXPECT_EQ(resolver.matchesMade(), 2u) << c.count << " ideographs, pass " << pass;
        }
    }
}

}  // namespace
