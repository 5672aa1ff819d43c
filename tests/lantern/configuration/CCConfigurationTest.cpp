/*
 * Tests the shared CCConfiguration: its singleton lifetime, the build keys stored at creation,
 * typed getters with defaults, GPU values before and after gatherGPUInfo when no GL driver is
 * present, dumpInfo key order, and loading an XML property list. The fixture purges the
 * configuration and file utils after every test so the next test gets fresh singletons. It also
 * deletes any temporary settings file it wrote.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CCConfiguration.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using lantern::CCConfiguration;
using lantern::CCFileUtils;

namespace {

class ConfigurationTest : public ::testing::Test
{
protected:
    // The singletons are purged so that values loaded or gathered in one test do not leak into the
    // next. The temporary file is unlinked only if writeSettings was called.
    void TearDown() override
    {
        CCConfiguration::purgeConfiguration();
        CCFileUtils::purgeFileUtils();
        if (!m_file.empty())
        {
            unlink(m_file.c_str());
        }
    }

    CCConfiguration* configuration() { return CCConfiguration::sharedConfiguration(); }

    // Writes an XML property list with the given dictionary body; returns its full path.
    std::string writeSettings(const std::string& dictBody)
    {
        // mkstemp creates a unique file whose descriptor is closed at once, because the ofstream
        // below reopens the path and truncates it. m_file holds only the latest path, so TearDown
        // removes only that file.
        char templ[] = "/tmp/lantern-config-XXXXXX";
        int fd = mkstemp(templ);
        close(fd);
        m_file = templ;
        std::ofstream(m_file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              << dictBody << "</dict></plist>\n";
        return m_file;
    }

    std::string m_file;
};

}

// After a purge the next call builds a new instance rather than returning null.
TEST_F(ConfigurationTest, IsSharedUntilPurged)
{
    CCConfiguration* first = configuration();
    EXPECT_EQ(configuration(), first);
    CCConfiguration::purgeConfiguration();
    EXPECT_NE(configuration(), nullptr);
}

TEST_F(ConfigurationTest, InitStoresTheBuildKeys)
{
    // The version key must equal both the literal and lanternVersion(). For the two flags, the
    // default passed is the opposite of the expected value, so the stored value must win.
    EXPECT_STREQ(configuration()->getCString("lantern.version"), "2.2.0");
    EXPECT_STREQ(configuration()->getCString("lantern.version"), lantern::lanternVersion());
    EXPECT_FALSE(configuration()->getBool("lantern.compiled_with_profiler", true));
    EXPECT_TRUE(configuration()->getBool("lantern.compiled_with_gl_state_cache", false));
}

TEST_F(ConfigurationTest, DirectorSettingsReadTheirDefaults)
{
    // No config file is loaded, so each director setting returns the default it is given. A
    // missing key without a default reads as null, and a null key returns the default.
    EXPECT_EQ(configuration()->getNumber("lantern.fps", 60), 60);
    EXPECT_FALSE(configuration()->getBool("lantern.display_fps", false));
    EXPECT_STREQ(configuration()->getCString("lantern.gl.projection", "3d"), "3d");
    EXPECT_STREQ(configuration()->getCString("lantern.texture.pixel_format_for_png", "rgba8888"), "rgba8888");
    EXPECT_FALSE(configuration()->getBool("lantern.texture.pvrv2_has_alpha_premultiplied", false));
    EXPECT_EQ(configuration()->getCString("missing"), nullptr);
    EXPECT_EQ(configuration()->getCString(nullptr, "d"), std::string("d"));
}

TEST_F(ConfigurationTest, ValueOfAnotherClassReadsAsTheDefault)
{
    // The gl_state_cache entry is a flag, so the string and number getters fall back to their
    // defaults. The version "2.2.0" reads as the number 2.2 and as true.
    EXPECT_STREQ(configuration()->getCString("lantern.compiled_with_gl_state_cache", "default"), "default");
    EXPECT_EQ(configuration()->getNumber("lantern.compiled_with_gl_state_cache", 5), 5);
    // A version text reads as a number and as a (true) flag.
    EXPECT_EQ(configuration()->getNumber("lantern.version", 0), 2.2);
    EXPECT_TRUE(configuration()->getBool("lantern.version", false));
}

TEST_F(ConfigurationTest, DriverValuesAreZeroBeforeGathering)
{
    // Before gatherGPUInfo every driver value reads as zero or false.
    EXPECT_EQ(configuration()->getMaxTextureSize(), 0);
    EXPECT_EQ(configuration()->getMaxTextureUnits(), 0);
    EXPECT_EQ(configuration()->getMaxModelviewStackDepth(), 0);
    EXPECT_FALSE(configuration()->supportsNPOT());
    EXPECT_FALSE(configuration()->supportsPVRTC());
    EXPECT_FALSE(configuration()->supportsBGRA8888());
    EXPECT_FALSE(configuration()->checkForGLExtension("vertex_array_object"));
}

TEST_F(ConfigurationTest, GatheringWithoutADriverReportsNoGL)
{
    // Even without a driver, gathering stores entries. NPOT reads true, the maximum texture size
    // is stored as 0 rather than missing, and the vendor is an empty string rather than the
    // default. Every extension check fails, including the one for an empty name.
    configuration()->gatherGPUInfo();
    EXPECT_TRUE(configuration()->supportsNPOT());
    EXPECT_TRUE(configuration()->getBool("gl.supports_NPOT", false));
    EXPECT_EQ(configuration()->getNumber("gl.max_texture_size", -1), 0);
    EXPECT_EQ(configuration()->getMaxTextureSize(), 0);
    EXPECT_STREQ(configuration()->getCString("gl.vendor", "default"), "");
    for (const char* name : {"GL_IMG_texture_compression_pvrtc", "vertex_array_object", ""})
    {
        EXPECT_FALSE(configuration()->checkForGLExtension(name)) << name;
    }
    EXPECT_FALSE(configuration()->getBool("gl.supports_PVRTC", true));
}

TEST_F(ConfigurationTest, DumpListsEveryKeyInStoredOrder)
{
    configuration()->gatherGPUInfo();
    std::string dump = configuration()->dumpInfo();
    const char* keys[] = {
        "lantern.version", "lantern.compiled_with_profiler", "lantern.compiled_with_gl_state_cache",
        "gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size", "gl.max_texture_units",
        "gl.max_samples_allowed", "gl.supports_PVRTC", "gl.supports_NPOT", "gl.supports_BGRA8888",
        "gl.supports_discard_framebuffer", "gl.supports_vertex_array_object",
    };
    // Each key followed by ": " must appear at a strictly larger position than the key before it.
    // Because last starts at 0 and the check is strict, the first key cannot open the dump.
    size_t last = 0;
    for (const char* key : keys)
    {
        size_t at = dump.find(std::string(key) + ": ");
        ASSERT_NE(at, std::string::npos) << key << " in\n" << dump;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(dump.find("lantern.version: 2.2.0"), std::string::npos) << dump;
}

TEST_F(ConfigurationTest, ConfigFileFillsSettingsButNotTheEnginesOwnKeys)
{
    std::string path = writeSettings("<key>lantern.fps</key><integer>30</integer>"
                                     "<key>lantern.display_fps</key><true/>"
                                     "<key>lantern.gl.projection</key><string>2d</string>"
                                     "<key>lantern.version</key><string>9.9</string>"
                                     "<key>gl.supports_NPOT</key><false/>"
                                     "<key>lantern.nested</key><dict/>");
    // stdout is captured around both the load and the gather, so the warnings printed for refused
    // keys can be searched.
    testing::internal::CaptureStdout();
    bool loaded = configuration()->loadConfigFile(path.c_str());
    configuration()->gatherGPUInfo();
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(loaded);
    // The settings from the file apply, but lantern.version keeps the engine's value.
    // gl.supports_NPOT reads true after gatherGPUInfo even though the file says false. The nested
    // dictionary is not stored, and each refusal prints its own message.
    EXPECT_EQ(configuration()->getNumber("lantern.fps", 60), 30);
    EXPECT_TRUE(configuration()->getBool("lantern.display_fps", false));
    EXPECT_STREQ(configuration()->getCString("lantern.gl.projection", "3d"), "2d");
    EXPECT_STREQ(configuration()->getCString("lantern.version"), "2.2.0");
    EXPECT_TRUE(configuration()->getBool("gl.supports_NPOT", false));
    EXPECT_STREQ(configuration()->getCString("lantern.nested", "default"), "default");
    EXPECT_NE(log.find("lantern.version is the engine's own"), std::string::npos) << log;
    EXPECT_NE(log.find("lantern.nested is not a single value"), std::string::npos) << log;
}

TEST_F(ConfigurationTest, UnreadableConfigFileChangesNothing)
{
    // The extra closing plist tag makes the file malformed. A missing path, this broken file and a
    // null path all fail. lantern.fps keeping 60 shows the broken file's entry was not applied.
    std::string path = writeSettings("<key>lantern.fps</key><integer>30</integer></plist>");
    testing::internal::CaptureStdout();
    bool missingLoaded = configuration()->loadConfigFile("/nonexistent/config.plist");
    bool brokenLoaded = configuration()->loadConfigFile(path.c_str());
    bool nullLoaded = configuration()->loadConfigFile(nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(missingLoaded);
    EXPECT_FALSE(brokenLoaded);
    EXPECT_FALSE(nullLoaded);
    EXPECT_EQ(configuration()->getNumber("lantern.fps", 60), 60);
    EXPECT_NE(log.find("can not read configuration file"), std::string::npos) << log;
}
