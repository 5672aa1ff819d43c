#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/linux/CCPlatformPaths.h"

using lantern::CCPlatformPaths;

namespace {

// Sets an environment variable (null unsets it) and restores it afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_hadValue = old != nullptr;
        m_oldValue = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_hadValue ? setenv(m_name, m_oldValue.c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    bool m_hadValue;
    std::string m_oldValue;
};

class PlatformPathsTest : public ::testing::Test
{
protected:
    void TearDown() override { CCPlatformPaths::reset(); }
};

}

TEST_F(PlatformPathsTest, DefaultBundleIsTheSourceTreesDemo)
{
    std::string bundle = CCPlatformPaths::getBundleRoot();
    ASSERT_GE(bundle.size(), 5u);
    EXPECT_EQ(bundle.substr(bundle.size() - 5), "/demo");
    EXPECT_EQ(bundle[0], '/');
}

TEST_F(PlatformPathsTest, DefaultDocumentsFollowXdgDataHome)
{
    ScopedEnv home("HOME", "/home/player");
    struct Case
    {
        const char* dataHome;
        const char* documents;
    };
    const Case cases[] = {
        {"/data/share", "/data/share/lantern-client/Documents"},
        {"/data/share/", "/data/share/lantern-client/Documents"},
        {nullptr, "/home/player/.local/share/lantern-client/Documents"},
        {"", "/home/player/.local/share/lantern-client/Documents"},
        // The XDG rules ignore a relative data home.
        {"relative/share", "/home/player/.local/share/lantern-client/Documents"},
    };
    for (const Case& c : cases)
    {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(CCPlatformPaths::getDocumentsRoot(), c.documents) << (c.dataHome ? c.dataHome : "unset");
    }
}

TEST_F(PlatformPathsTest, SetRootsLoseTrailingSlashesAndEmptyRestoresTheDefault)
{
    CCPlatformPaths::setBundleRoot("/games/bundle//");
    CCPlatformPaths::setDocumentsRoot("/games/docs/");
    EXPECT_EQ(CCPlatformPaths::getBundleRoot(), "/games/bundle");
    EXPECT_EQ(CCPlatformPaths::getDocumentsRoot(), "/games/docs");

    std::string defaultBundle;
    CCPlatformPaths::setBundleRoot("");
    CCPlatformPaths::reset();
    defaultBundle = CCPlatformPaths::getBundleRoot();
    CCPlatformPaths::setBundleRoot("/x");
    CCPlatformPaths::setBundleRoot("");
    EXPECT_EQ(CCPlatformPaths::getBundleRoot(), defaultBundle);
}
