/*
 * Tests what ZVUserSession writes to the standard user-defaults store and what it reads back. Each
 * test points the config root at a fresh temporary folder and purges the store before and after,
 * and SetUp clears the shared session without persisting, so no login or stored key crosses tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AccountServerProcess.h"
#include "ZVUserSession.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"

using lantern::CCPlatformPaths;
using lantern::CCUserDefaultsStore;

namespace {

class ZVUserSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = lantern_test::makeTemporaryFolder();
        // Set before the purge, so the store the test reaches sits under the temporary folder.
        CCPlatformPaths::setConfigRoot(m_folder);
        CCUserDefaultsStore::purgeStandardStore();
        ZVUserSession::sharedInstance()->clearSessionAndCache(false);
    }
    void TearDown() override
    {
        CCUserDefaultsStore::purgeStandardStore();
        CCPlatformPaths::setConfigRoot("");
        std::filesystem::remove_all(m_folder);
    }

    // nullopt means the key is absent, which these tests keep apart from a present empty value.
    static std::optional<std::string> stored(const char* key)
    {
        std::string value;
        if (!CCUserDefaultsStore::standardStore()->getString(key, &value))
        {
            return std::nullopt;
        }
        return value;
    }

    std::string m_folder;
};

TEST_F(ZVUserSessionTest, PersistsTokenAccountAndTypeOnly)
{
    ZVUserSession* session = ZVUserSession::sharedInstance();
    session->setUserId(std::string("5"));
    session->setAccessToken(std::string("tok"));
    session->setAuthValue(std::string("player"));
    session->setAuthValueType(std::nullopt);
    // A stale type in the store checks that persisting a null type removes the key instead of
    // leaving it.
    CCUserDefaultsStore::standardStore()->setString("AUTHVALUETYPE", "old");
    session->persistSession();

    // A new launch reads the file again.
    CCUserDefaultsStore::purgeStandardStore();
    EXPECT_EQ(stored("ACCESSTOKEN"), std::optional<std::string>("tok"));
    EXPECT_EQ(stored("AUTHVALUE"), std::optional<std::string>("player"));
    EXPECT_FALSE(stored("AUTHVALUETYPE").has_value());
    // The user id was set but is not persisted.
    EXPECT_FALSE(stored("userId").has_value());

    session->clearSessionAndCache(false);
    EXPECT_FALSE(session->accessToken().has_value());
    // buildSessionFromCache restores the token and the auth value into the shared session.
    ZVUserSession::buildSessionFromCache();
    EXPECT_EQ(session->accessToken(), std::optional<std::string>("tok"));
    EXPECT_EQ(session->values().authValue, std::optional<std::string>("player"));
    EXPECT_FALSE(session->userId().has_value());
}

TEST_F(ZVUserSessionTest, ClearingEmptiesLoginFieldsAndKeepsRoleAndArea)
{
    // Clearing keeps role and area in memory either way; with persist set it also writes empty
    // strings over the three stored keys, otherwise the earlier persisted values stay.
    for (bool persist : {false, true})
    {
        ZVUserSession* session = ZVUserSession::sharedInstance();
        session->setAccessToken(std::string("tok"));
        session->setAuthValue(std::string("player"));
        session->setAuthValueType(std::string("1"));
        session->setRoleId(std::string("9"));
        session->setRoleName(std::string("hero"));
        session->setAreaId(3);
        session->persistSession();

        session->clearSessionAndCache(persist);
        EXPECT_FALSE(session->accessToken().has_value());
        EXPECT_FALSE(session->values().authValue.has_value());
        EXPECT_EQ(session->roleId(), std::optional<std::string>("9"));
        EXPECT_EQ(session->values().roleName, std::optional<std::string>("hero"));
        EXPECT_EQ(session->areaId(), 3);

        CCUserDefaultsStore::purgeStandardStore();
        // Present and empty after a persisting clear, not absent.
        const std::optional<std::string> expected = persist ? std::string() : std::string("tok");
        EXPECT_EQ(stored("ACCESSTOKEN"), expected) << persist;
        EXPECT_EQ(stored("AUTHVALUE"), persist ? std::string() : std::string("player")) << persist;
        EXPECT_EQ(stored("AUTHVALUETYPE"), persist ? std::string() : std::string("1")) << persist;
    }
}

}
