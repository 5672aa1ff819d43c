/*
 * Checks that the ccGL state-cache calls forward to GL only when the requested state differs from
 * what the cache last set. Each test first does its setup, then constructs a CountingGL, which
 * counts only the GL calls made after it exists. The test repeats cache calls and compares the
 * counts. It also reads the live GL state through glGet queries, so the result reflects what
 * actually reached the driver and not just what the cache believes. Deleting textures and programs
 * through the cache, and invalidating it, must make the next identical call reach GL again.
 */
#include <gtest/gtest.h>

#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "support/CountingGL.h"
#include "support/HeadlessGL.h"

using namespace lantern;
using lantern_test::CountingGL;

namespace {

// Empty fixture: each test inherits the GL context setup of lantern_test::GLTest.
class GLStateCache : public lantern_test::GLTest
{
};

// Queries GL directly rather than the cache, so a cached-but-skipped enable would show up as false
// here.
bool attributeEnabled(GLuint index)
{
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// Reads the binding of the currently active unit; the GLint result is cast back to a texture name.
GLuint boundTexture()
{
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return static_cast<GLuint>(texture);
}

}

TEST_F(GLStateCache, RepeatedBlendPairReachesGLOnce)
{
    // The counter starts from zero here, so only the three cache calls below are counted.
    CountingGL gl;
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Three identical pairs make one glBlendFunc and one glEnable(GL_BLEND); the repeats are
    // absorbed by the cache.
    EXPECT_EQ(gl.counts().blendFunc, 1);
    EXPECT_EQ(gl.counts().enable, 1);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLStateCache, OneZeroSwitchesBlendingOffAndAnotherPairOn)
{
    CountingGL gl;
    // The pair GL_ONE, GL_ZERO is treated as no blending: it disables GL_BLEND and sends no
    // glBlendFunc at all.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl.counts().disable, 1);
    EXPECT_EQ(gl.counts().blendFunc, 0);

    // The cache already records blending as off, so the repeat sends no second glDisable.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(gl.counts().disable, 1);

    // A real pair after the off state needs both the enable and the blend function.
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl.counts().enable, 1);
    EXPECT_EQ(gl.counts().blendFunc, 1);
}

TEST_F(GLStateCache, BindingTheSameTextureTwiceBindsOnce)
{
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    CountingGL gl;

    ccGLBindTexture2D(textures[0]);
    ccGLBindTexture2D(textures[0]);
    EXPECT_EQ(gl.counts().bindTexture, 1);
    EXPECT_EQ(boundTexture(), textures[0]);

    ccGLBindTexture2D(textures[1]);
    EXPECT_EQ(gl.counts().bindTexture, 2);
    EXPECT_EQ(boundTexture(), textures[1]);

    // Deleting through the cache lets it drop the cached names before the next test.
    ccGLDeleteTexture(textures[0]);
    ccGLDeleteTexture(textures[1]);
}

TEST_F(GLStateCache, DeletedTextureIsBoundAgainEvenUnderTheSameName)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    ccGLBindTexture2D(texture);
    // The delete must clear the cached binding; otherwise the rebind of the same name below would
    // be skipped while GL has nothing bound.
    ccGLDeleteTexture(texture);

    CountingGL gl;
    ccGLBindTexture2D(texture);
    EXPECT_EQ(gl.counts().bindTexture, 1);
    ccGLDeleteTexture(texture);
}

TEST_F(GLStateCache, DeletingATextureClearsEveryUnitThatHeldIt)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Binds on unit 3, which needs a unit switch as well as the bind.
    ccGLBindTexture2DN(3, texture);
    ccGLDeleteTexture(texture);

    CountingGL gl;
    ccGLBindTexture2DN(3, texture);
    EXPECT_EQ(gl.counts().bindTexture, 1);
    // After the delete, both the unit switch and the bind reach GL again, so the delete cleared
    // unit 3's entry as well as unit 0's.
    EXPECT_EQ(gl.counts().activeTexture, 1);
    ccGLDeleteTexture(texture);
    // Resets the active unit in GL directly, bypassing the cache, so the next test starts on unit
    // 0.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(GLStateCache, TextureUnitOutOfRangeIsRefused)
{
    CountingGL gl;
    // kCCMaxActiveTexture is one past the last valid unit; the call is refused before any GL call.
    ccGLBindTexture2DN(kCCMaxActiveTexture, 1);
    EXPECT_EQ(gl.counts().bindTexture, 0);
    EXPECT_EQ(gl.counts().activeTexture, 0);
}

TEST_F(GLStateCache, UsingTheSameProgramTwiceReachesGLOnce)
{
    const GLuint program = glCreateProgram();
    CountingGL gl;
    ccGLUseProgram(program);
    ccGLUseProgram(program);
    EXPECT_EQ(gl.counts().useProgram, 1);

    // A deleted current program no longer counts as current.
    ccGLDeleteProgram(program);
    // The second glUseProgram brings the count to 2.
    ccGLUseProgram(program);
    EXPECT_EQ(gl.counts().useProgram, 2);
    // Leaves program 0 current through the cache.
    ccGLUseProgram(0);
}

TEST_F(GLStateCache, EnableVertexAttribsSwitchesOnlyWhatChanged)
{
    CountingGL gl;
    // The combined flag enables attributes 0, 1 and 2, one glEnableVertexAttribArray each.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    EXPECT_EQ(gl.counts().enableVertexAttribArray, 3);

    // Dropping the colour flag sends no new enables (the count stays 3) and exactly one disable,
    // for attribute 1.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    EXPECT_EQ(gl.counts().enableVertexAttribArray, 3);
    EXPECT_EQ(gl.counts().disableVertexAttribArray, 1);
    EXPECT_TRUE(attributeEnabled(0));
    EXPECT_FALSE(attributeEnabled(1));
    EXPECT_TRUE(attributeEnabled(2));

    // With no flags, the attributes still enabled are switched off.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
    EXPECT_FALSE(attributeEnabled(0));
    EXPECT_FALSE(attributeEnabled(2));
}

TEST_F(GLStateCache, EnablingAttributesGoesBackToVertexArrayZero)
{
    // The OES vertex-array entry point is needed to create a VAO; the test stops if it is absent.
    ASSERT_NE(glGenVertexArraysOES, nullptr) << "Mesa offers GL_OES_vertex_array_object";
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    CountingGL gl;

    // The repeat bind of the same VAO is absorbed.
    ccGLBindVAO(vao);
    ccGLBindVAO(vao);
    EXPECT_EQ(gl.counts().bindVertexArray, 1);

    // Enabling attributes first rebinds VAO 0, so the enable lands on the default vertex state
    // rather than on vao; this is the second bind counted.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    EXPECT_EQ(gl.counts().bindVertexArray, 2);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteVertexArraysOES(1, &vao);
    // Turns the attributes back off so the next test starts with none enabled.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
}

TEST_F(GLStateCache, InvalidatingMakesTheNextCallsReachGL)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBindTexture2D(texture);
    ccGLUseProgram(0);

    // Invalidating forgets every cached value, so each of the three repeated calls below reaches
    // GL exactly once.
    ccGLInvalidateStateCache();
    CountingGL gl;
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBindTexture2D(texture);
    ccGLUseProgram(0);
    EXPECT_EQ(gl.counts().blendFunc, 1);
    EXPECT_EQ(gl.counts().bindTexture, 1);
    EXPECT_EQ(gl.counts().useProgram, 1);
    ccGLDeleteTexture(texture);
}
