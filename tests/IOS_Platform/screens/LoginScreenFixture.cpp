#include "LoginScreenFixture.h"

#include "CCConfiguration.h"
#include "support/HeadlessGL.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTextureCache.h"

namespace lantern_test {

void LoginScreenTest::SetUp()
{
    PlatformRoadTest::SetUp();
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    lantern::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
}

void LoginScreenTest::TearDown()
{
    lantern::CCTextureCache::purgeSharedTextureCache();
    PlatformRoadTest::TearDown();
}

}
