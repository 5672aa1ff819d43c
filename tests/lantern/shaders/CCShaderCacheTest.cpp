/*
 * Tests the shared shader cache. Each built-in key must yield a linked program with its attributes
 * at fixed indices and the uniforms it needs. Lookups return the same object until the cache is
 * purged, and keys match only exactly. Two programs are also checked by drawing and reading the
 * pixels back. Each test starts from identity projection and modelview, so setUniformsForBuiltins
 * uploads an identity MVP and quads given in clip space fill the viewport.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

class ShaderCache : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        lantern_test::GLTest::SetUp();
        // With identity matrices, positions from -1 to 1 cover the whole viewport.
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }
};

struct Attribute
{
    const char* name;
    GLint index;
};

struct BuiltinCase
{
    // Passed to programForKey as is, so its spelling must match the cache's key exactly.
    const char* key;
    std::vector<Attribute> attributes;
    // Uniforms the program must expose beyond CC_MVPMatrix.
    std::vector<const char*> uniforms;
    // Whether the program must expose a sampler location.
    bool samplesTexture;
};

const std::vector<BuiltinCase>& builtinCases()
{
    // Indices 0, 1 and 2 are position, colour and texture coordinates. The length-texture program
    // names its coordinates a_texcoord in lower case and samples no texture.
    static const std::vector<BuiltinCase> cases = {
        {"ShaderPositionTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}, true},
        {"ShaderPositionTextureColorAlphaTest",
         {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"CC_alpha_value"}, true},
        {"ShaderPositionColor", {{"a_position", 0}, {"a_color", 1}}, {}, false},
        {"ShaderPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}, {}, true},
        {"ShaderPositionTexture_uColor", {{"a_position", 0}, {"a_texCoord", 2}}, {"u_color"}, true},
        {"ShaderPositionTextureA8Color", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}, true},
        {"ShaderPosition_uColor", {{"a_position", 0}}, {"u_color", "u_pointSize"}, false},
        {"ShaderPositionLengthTextureColor", {{"a_position", 0}, {"a_texcoord", 2}, {"a_color", 1}}, {}, false},
    };
    return cases;
}

// Draws a quad over the whole viewport with per-corner positions, colours and coordinates.
void drawQuad(CCGLProgram* program, const GLfloat texCoords[8], const GLfloat colors[16])
{
    // Corners in triangle-strip order: bottom-left, bottom-right, top-left, top-right, matching
    // the order of texCoords and colors.
    static const GLfloat positions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    program->use();
    program->setUniformsForBuiltins();
    // Position, colour and coordinate arrays are enabled only for this draw, and all are disabled
    // afterwards so the cached attribute state does not carry into later draws.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
}

}

TEST_F(ShaderCache, EveryBuiltinProgramLinksWithItsAttributesAndUniforms)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    for (const BuiltinCase& builtin : builtinCases())
    {
        SCOPED_TRACE(builtin.key);
        CCGLProgram* program = cache->programForKey(builtin.key);
        ASSERT_NE(program, nullptr);
        const GLuint name = program->getProgram();
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        GLint activeAttributes = 0;
        glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
        // The active count must equal the list length, so a program cannot expose an attribute its
        // case leaves out.
        EXPECT_EQ(activeAttributes, static_cast<GLint>(builtin.attributes.size()));
        for (const Attribute& attribute : builtin.attributes)
        {
            EXPECT_EQ(glGetAttribLocation(name, attribute.name), attribute.index) << attribute.name;
        }
        EXPECT_NE(program->getBuiltinUniformLocation(kCCUniformMVPMatrix), -1);
        // A sampler location exists exactly for the programs marked as sampling a texture.
        EXPECT_EQ(program->getBuiltinUniformLocation(kCCUniformSampler) != -1, builtin.samplesTexture);
        for (const char* uniform : builtin.uniforms)
        {
            EXPECT_NE(program->getUniformLocationForName(uniform), -1) << uniform;
        }
    }
}

TEST_F(ShaderCache, SameProgramUntilPurgedThenANewOne)
{
    CCGLProgram* first = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    ASSERT_NE(first, nullptr);
    // A second lookup returns the cached pointer instead of building a new program.
    EXPECT_EQ(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture), first);

    // A drawing object keeps its program alive across the purge.
    first->retain();
    // The purge drops the cache's reference. The retain above keeps first alive, so the next
    // lookup builds a new program.
    CCShaderCache::purgeSharedShaderCache();
    CCGLProgram* second = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    EXPECT_NE(second, first);
    // Only the test's own reference is left, so the purge released the cache's one.
    EXPECT_EQ(first->retainCount(), 1u);
    first->use();
    // Using the purged program raises no GL error, so its GL program is still alive while
    // referenced.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    first->release();
}

TEST_F(ShaderCache, KeysAreExactAndCaseSensitive)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    // Lower case, a trailing space and null all miss.
    EXPECT_EQ(cache->programForKey("shaderpositiontexture"), nullptr);
    EXPECT_EQ(cache->programForKey("ShaderPositionTexture "), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

TEST_F(ShaderCache, UnknownTypeBuildsNothing)
{
    CCGLProgram* program = new CCGLProgram();
    // kCCShaderType_MAX names no shader, so loadDefaultShader returns false and no GL program name
    // is created.
    EXPECT_FALSE(CCShaderCache::sharedShaderCache()->loadDefaultShader(program, kCCShaderType_MAX));
    EXPECT_EQ(program->getProgram(), 0u);
    program->release();
}

TEST_F(ShaderCache, LengthTextureProgramDrawsTheUnitCircle)
{
    CCGLProgram* program =
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor);
    ASSERT_NE(program, nullptr);
    glViewport(0, 0, 64, 64);
    // Coordinates run from -1.25 to 1.25, so the circle's edge is 12.8 pixels from each side.
    const GLfloat texCoords[8] = {-1.25f, -1.25f, 1.25f, -1.25f, -1.25f, 1.25f, 1.25f, 1.25f};
    // Every corner has the same colour, (0, 0.5, 1, 1).
    const GLfloat colors[16] = {0, 0.5f, 1, 1, 0, 0.5f, 1, 1, 0, 0.5f, 1, 1, 0, 0.5f, 1, 1};
    drawQuad(program, texCoords, colors);

    const lantern_test::RGBAImage frame = lantern_test::readPixels(0, 0, 64, 64);
    const uint8_t* centre = frame.at(32, 32);
    // The centre has coordinates (0, 0), inside the circle, so it shows full blue and full alpha.
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], 255);
    // The corner's coordinates have length above 1, and its alpha reads 0.
    EXPECT_EQ(frame.at(0, 0)[3], 0);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "shaders_length_texture_circle", 2));
}

TEST_F(ShaderCache, AlphaTestDiscardsTexelsAtOrBelowTheThreshold)
{
    CCGLProgram* program =
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    ASSERT_NE(program, nullptr);
    // Left texel alpha 0.2, right texel alpha 0.8, both white.
    const GLubyte texels[8] = {255, 255, 255, 51, 255, 255, 255, 204};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    ccGLBindTexture2D(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

    // On a 16x4 viewport with nearest filtering, columns 0 to 7 sample the left texel and columns
    // 8 to 15 the right.
    glViewport(0, 0, 16, 4);
    program->use();
    // The threshold 0.5 lies between the two texel alphas, so only the left half is discarded.
    program->setUniformLocationWith1f(program->getUniformLocationForName(kCCUniformAlphaTestValue), 0.5f);
    const GLfloat texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Every corner is opaque red, so a kept fragment is the white texel times red.
    const GLfloat colors[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    drawQuad(program, texCoords, colors);

    const lantern_test::RGBAImage frame = lantern_test::readPixels(0, 0, 16, 4);
    EXPECT_EQ(frame.at(2, 1)[3], 0) << "discarded: the clear colour stays";
    // Column 13 is in the right half: red 255, green 0 and alpha 204 are the white texel times
    // red.
    EXPECT_EQ(frame.at(13, 1)[0], 255);
    EXPECT_EQ(frame.at(13, 1)[1], 0);
    EXPECT_EQ(frame.at(13, 1)[3], 204);
    // Deleted through the state-cache call, matching the ccGLBindTexture2D bind above.
    ccGLDeleteTexture(texture);
}
