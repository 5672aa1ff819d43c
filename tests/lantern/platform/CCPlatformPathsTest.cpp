/*
 * Checks the roots CCPlatformPaths hands out: the bundle's default, the three user roots that
 * follow an XDG variable under a given HOME, and how setting a root and reset change them. Each
 * check on a user root runs over the kUserRoots table through its getter and setter pointers, so
 * Documents, config and Caches are tested alike. TearDown calls reset after every test, so a root
 * set in one test never carries into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/CCPlatformPaths.h"
#include "support/ScopedEnvironment.h"

using lantern::CCPlatformPaths;
using lantern_test::ScopedEnvironment;

namespace {

class PlatformPathsTest : public ::testing::Test
{
protected:
    // Without this, a root set by one test would still be in place when the next test reads its
    // defaults.
    void TearDown() override { CCPlatformPaths::reset(); }
};

typedef std::string (*RootGetter)();
typedef void (*RootSetter)(const std::string&);

// The roots that default to a folder below one of the user's XDG folders.
struct UserRoot
{
    const char* name;
    const char* xdgVariable;
    const char* homeDefault;
    const char* belowApplicationFolder;
    RootGetter get;
    RootSetter set;
};

// Documents lies one folder below the application folder, while config and Caches are that folder
// itself; with HOME=/home/player and XDG_DATA_HOME unset, Documents is
// /home/player/.local/share/lantern-client/Documents.
const UserRoot kUserRoots[] = {
    {"Documents", "XDG_DATA_HOME", "/.local/share", "/Documents", &CCPlatformPaths::getDocumentsRoot,
     &CCPlatformPaths::setDocumentsRoot},
    {"config", "XDG_CONFIG_HOME", "/.config", "", &CCPlatformPaths::getConfigRoot, &CCPlatformPaths::setConfigRoot},
    {"Caches", "XDG_CACHE_HOME", "/.cache", "", &CCPlatformPaths::getCachesRoot, &CCPlatformPaths::setCachesRoot},
};

}

TEST_F(PlatformPathsTest, DefaultBundleIsTheSourceTreesDemo)
{
    std::string bundle = CCPlatformPaths::getBundleRoot();
    ASSERT_GE(bundle.size(), 5u);
    EXPECT_EQ(bundle.substr(bundle.size() - 5), "/demo");
    EXPECT_EQ(bundle[0], '/');
}

TEST_F(PlatformPathsTest, DefaultUserRootsFollowTheirXdgFolders)
{
    ScopedEnvironment home("HOME", "/home/player");
    struct Case
    {
        const char* xdgValue;
        // Either below the value itself or below the home default.
        bool underValue;
    };
    // "/xdg/folder/" expects the same base as "/xdg/folder", so a trailing slash on the variable
    // must not double the slash before lantern-client.
    const Case cases[] = {
        {"/xdg/folder", true},
        {"/xdg/folder/", true},
        {nullptr, false},
        {"", false},
        // The XDG rules ignore a relative folder.
        {"relative/folder", false},
    };
    for (const UserRoot& root : kUserRoots)
    {
        for (const Case& c : cases)
        {
            // A null value stands for the variable being unset, and the failure message prints it
            // as such.
            ScopedEnvironment xdg(root.xdgVariable, c.xdgValue);
            const std::string base = c.underValue ? "/xdg/folder" : std::string("/home/player") + root.homeDefault;
            EXPECT_EQ(root.get(), base + "/lantern-client" + root.belowApplicationFolder)
                << root.name << ", " << root.xdgVariable << "=" << (c.xdgValue ? c.xdgValue : "unset");
        }
    }
}

TEST_F(PlatformPathsTest, SetRootsLoseTrailingSlashesAndEmptyRestoresTheDefault)
{
    const std::string defaultBundle = CCPlatformPaths::getBundleRoot();
    // Both trailing slashes go, not just one.
    CCPlatformPaths::setBundleRoot("/games/bundle//");
    EXPECT_EQ(CCPlatformPaths::getBundleRoot(), "/games/bundle");
    CCPlatformPaths::setBundleRoot("");
    EXPECT_EQ(CCPlatformPaths::getBundleRoot(), defaultBundle);
    for (const UserRoot& root : kUserRoots)
    {
        const std::string defaultRoot = root.get();
        root.set("/games/" + std::string(root.name) + "/");
        EXPECT_EQ(root.get(), "/games/" + std::string(root.name)) << root.name;
        root.set("");
        EXPECT_EQ(root.get(), defaultRoot) << root.name;
    }
}

TEST_F(PlatformPathsTest, ResetRestoresEveryDefault)
{
    const std::string bundle = CCPlatformPaths::getBundleRoot();
    std::vector<std::string> defaults;
    for (const UserRoot& root : kUserRoots)
    {
        defaults.push_back(root.get());
        // Every root is set to the same "/elsewhere", so reset must restore each one's own default
        // rather than any shared value.
        root.set("/elsewhere");
    }
    CCPlatformPaths::setBundleRoot("/elsewhere");
    CCPlatformPaths::reset();
    EXPECT_EQ(CCPlatformPaths::getBundleRoot(), bundle);
    for (size_t i = 0; i < defaults.size(); ++i)
    {
        EXPECT_EQ(kUserRoots[i].get(), defaults[i]) << kUserRoots[i].name;
    }
}
