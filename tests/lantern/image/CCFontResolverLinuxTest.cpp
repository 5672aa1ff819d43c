// The fonts tests draw with are the project's own set, whatever else the machine has
// installed: reviewed frames that hold text are drawn from the same files everywhere.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "platform/linux/CCFontResolverLinux.h"
#include "ImageFixtures.h"
#include "support/FileContents.h"

namespace {

const std::string kFonts = "/usr/share/fonts/truetype/";
const std::string kSans = kFonts + "dejavu/DejaVuSans.ttf";
const std::string kSerif = kFonts + "dejavu/DejaVuSerif.ttf";
const std::string kMono = kFonts + "dejavu/DejaVuSansMono.ttf";
const std::string kCJK = kFonts + "wqy/wqy-microhei.ttc";

const std::set<std::string> kProjectFonts = {
    kSans, kFonts + "dejavu/DejaVuSans-Bold.ttf", kMono, kFonts + "dejavu/DejaVuSansMono-Bold.ttf",
    kSerif, kFonts + "dejavu/DejaVuSerif-Bold.ttf", kCJK,
};

struct ConfigDeleter
{
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigOwner = std::unique_ptr<FcConfig, ConfigDeleter>;

std::set<std::string> filesKnownTo(FcConfig* config)
{
    std::set<std::string> files;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, any, fileOnly);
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

TEST(TestFonts, TheTestsResolveFontsThroughTheProjectsConfiguration)
{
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
    EXPECT_EQ(filesKnownTo(config.get()), kProjectFonts);
}

}  // namespace
