/*
 * Checks CCConfiguration::gatherGPUInfo against a live headless context: the strings, limits and
 * capability flags it stores under "gl." keys must match what the driver reports when asked
 * directly. TearDown purges the shared configuration so that each test gathers from scratch. The
 * second test shows the gathered limits hold even when an earlier GL call left an error pending.
 */
#include <string>

#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "platform/CCGL.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

class ConfigurationGPUInfo : public lantern_test::GLTest
{
protected:
    void TearDown() override { CCConfiguration::purgeConfiguration(); }

    // Queries the driver directly and serves as the reference value; it returns 0 if the query
    // writes nothing.
    static GLint driverLimit(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
};

}

TEST_F(ConfigurationGPUInfo, MesaFillsTheKeysWithRealValues)
{
    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    configuration->gatherGPUInfo();

    EXPECT_STREQ(configuration->getCString("gl.vendor", ""),
                 reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_NE(std::string(configuration->getCString("gl.renderer", "")), "");
    EXPECT_NE(std::string(configuration->getCString("gl.version", "")).find("OpenGL ES"),
              std::string::npos);

    EXPECT_EQ(configuration->getMaxTextureSize(), driverLimit(GL_MAX_TEXTURE_SIZE));
    // 2048 is a lower bound the driver must meet, on top of matching the direct query.
    EXPECT_GE(configuration->getMaxTextureSize(), 2048);
    EXPECT_EQ(configuration->getNumber("gl.max_texture_size", 0), driverLimit(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(configuration->getNumber("gl.max_texture_units", 0),
              driverLimit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    // The default of -1 makes a missing key fail the check, since a present value must be zero or
    // more.
    EXPECT_GE(configuration->getNumber("gl.max_samples_allowed", -1), 0);

    // Mesa names the BGRA upload extension with EXT; it has vertex array objects and no PVRTC.
    EXPECT_TRUE(configuration->supportsBGRA8888());
    EXPECT_TRUE(configuration->getBool("gl.supports_vertex_array_object", false));
    EXPECT_TRUE(configuration->getBool("gl.supports_NPOT", false));
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_TRUE(configuration->checkForGLExtension("GL_OES_mapbuffer"));
    // A made-up name must be refused, which shows the check does not answer true for everything.
    EXPECT_FALSE(configuration->checkForGLExtension("GL_NO_such_extension"));
}

TEST_F(ConfigurationGPUInfo, ErrorLeftPendingByEarlierGLWorkDoesNotZeroTheLimits)
{
    // The ASSERT confirms this call raises an error and clears it; the second call then leaves an
    // error pending when gatherGPUInfo runs.
    glEnable(0xFFFF);
    ASSERT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glEnable(0xFFFF);

    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    configuration->gatherGPUInfo();

    EXPECT_EQ(configuration->getMaxTextureSize(), driverLimit(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(configuration->getNumber("gl.max_texture_size", 0), driverLimit(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(configuration->getNumber("gl.max_texture_units", 0),
              driverLimit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    // Drains every error still queued so the next test starts with no pending error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
