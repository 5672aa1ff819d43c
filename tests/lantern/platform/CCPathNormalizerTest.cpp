#include <gtest/gtest.h>

#include <string>

#include "platform/CCPathNormalizer.h"

using lantern::CCPathNormalizer;

TEST(PathNormalizer, GivesEverySpellingOfAPathOneSpelling)
{
    const struct
    {
        const char* path;
        const char* normalized;
    } cases[] = {
        {"t.webp", "t.webp"},
        {"./t.webp", "t.webp"},
        {"././t.webp", "t.webp"},
        {".//./t.webp", "t.webp"},
        {"res//t.webp", "res/t.webp"},
        {"res/./maps/../t.webp", "res/t.webp"},
        {"res/maps/../../t.webp", "t.webp"},
        {"/bundle/./res//t.webp", "/bundle/res/t.webp"},
        {"/bundle/res/../t.webp", "/bundle/t.webp"},
        {"//bundle/t.webp", "/bundle/t.webp"},
        {"res/", "res/"},
        {"res/./", "res/"},
        {"/", "/"},
        {"", ""},
        // A relative name keeps what climbs above its start: it still leaves its folder.
        {"../t.webp", "../t.webp"},
        {"./../t.webp", "../t.webp"},
        {"res/../../t.webp", "../t.webp"},
        {"../../res/../t.webp", "../../t.webp"},
        {"res/..", "."},
        {"./", "./"},
        // Above the root of an absolute path is the root.
        {"/../t.webp", "/t.webp"},
        {"/bundle/../../t.webp", "/t.webp"},
        // Only "." and ".." are special.
        {"...", "..."},
        {"a/.hidden/..b/t", "a/.hidden/..b/t"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCPathNormalizer::normalized(c.path), c.normalized) << c.path;
        // Normalising twice changes nothing more.
        EXPECT_EQ(CCPathNormalizer::normalized(c.normalized), c.normalized) << c.path;
    }
}
