/*
 * Tests CCGLProgram against a headless GL context. Uniform setters skip the upload when a location
 * already holds the same bytes, and setUniformsForBuiltins uploads the built-in matrices and
 * random values. Sources get a precision line and a built-in uniform header prepended, and
 * compile, link and delete outcomes are reported back. CountingGL counts the GL calls made while
 * it exists, so each test creates it after setup to count only the calls under test. Before each
 * test the fixture program is compiled, linked with the position attribute bound, and has its
 * uniforms updated.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "support/CountingGL.h"
#include "support/HeadlessGL.h"

using namespace lantern;
using lantern_test::CountingGL;

namespace {

// CC_MVPMatrix is used here without a declaration; it compiles only because the built-in header is
// prepended to the source.
const char* const kVertexSource =
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; }\n";
// A scalar, a vector and a two-element array give each setter kind a target, and CC_Random01 gives
// the program a random-value location.
const char* const kFragmentSource =
    "uniform vec4 u_color;\n"
    "uniform float u_scale;\n"
    "uniform vec4 u_pair[2];\n"
    "void main() { gl_FragColor = u_color * u_scale + u_pair[0] + u_pair[1] + CC_Random01; }\n";

class GLProgram : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        lantern_test::GLTest::SetUp();
        program = new CCGLProgram();
        ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertexSource, kFragmentSource));
        // Attribute bindings take effect at link time, so the position binding must come before
        // link.
        program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        ASSERT_TRUE(program->link());
        // Uniform locations exist only in a linked program, so updateUniforms must follow link.
        program->updateUniforms();
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(program);
    }

    GLint location(const char* name) { return program->getUniformLocationForName(name); }

    CCGLProgram* program = nullptr;
};

// Returns the source GL holds for the attached shader of the given type, or an empty string when
// no shader of that type is attached.
std::string attachedShaderSource(GLuint program, GLenum type)
{
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint shaderType = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &shaderType);
        if (static_cast<GLenum>(shaderType) != type)
        {
            continue;
        }
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::string source(static_cast<size_t>(length), '\0');
        glGetShaderSource(shaders[i], length, nullptr, &source[0]);
        // GL_SHADER_SOURCE_LENGTH counts the terminating null, so a 10-character source reports
        // 11; the buffer holds that null and the resize drops it.
        source.resize(source.size() - 1);
        return source;
    }
    return std::string();
}

GLsizei attachedShaderCount(GLuint program)
{
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    return count;
}

}

TEST_F(GLProgram, SameUniformValueUploadsOnce)
{
    // Created after SetUp, so link-time and setup calls are not counted.
    CountingGL gl;
    program->use();
    program->setUniformLocationWith4f(location("u_color"), 1, 0, 0, 1);
    program->setUniformLocationWith4f(location("u_color"), 1, 0, 0, 1);
    // The second identical call is skipped, so there is only one upload.
    EXPECT_EQ(gl.counts().uniform4f, 1);

    // A new value, then the first again: three uploads in all.
    program->setUniformLocationWith4f(location("u_color"), 0, 1, 0, 1);
    program->setUniformLocationWith4f(location("u_color"), 1, 0, 0, 1);
    EXPECT_EQ(gl.counts().uniform4f, 3);

    GLfloat uploaded[4] = {};
    // Reading the value back checks that the last upload carried the first value again, not only
    // that an upload happened.
    glGetUniformfv(program->getProgram(), location("u_color"), uploaded);
    EXPECT_EQ(uploaded[0], 1.0f);
    EXPECT_EQ(uploaded[1], 0.0f);
}

TEST_F(GLProgram, EachSetterUploadsOnlyChangedValues)
{
    const GLfloat pair[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CountingGL gl;
    program->use();
    // Both rounds set the same values: each setter uploads in the first round and is skipped in
    // the second.
    for (int round = 0; round < 2; ++round)
    {
        program->setUniformLocationWith1f(location("u_scale"), 0.5f);
        program->setUniformLocationWith4fv(location("u_pair"), pair, 2);
    }
    EXPECT_EQ(gl.counts().uniform1f, 1);
    EXPECT_EQ(gl.counts().uniform4fv, 1);

    GLfloat second[4] = {};
    // The last component of u_pair[1] is 8, the final float, so all eight floats went up in the
    // single 4fv call with a count of 2.
    glGetUniformfv(program->getProgram(), location("u_pair[1]"), second);
    EXPECT_EQ(second[3], 8.0f);
}

TEST_F(GLProgram, UnknownLocationIsNeverStoredOrUploaded)
{
    const GLfloat value = 1.0f;
    // Location -1 is never stored, so the second call with the same bytes still returns false
    // instead of matching a cached value.
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));
    EXPECT_FALSE(program->updateUniformLocation(-1, &value, sizeof(value)));

    CountingGL gl;
    program->setUniformLocationWith1f(-1, 2.0f);
    // An unknown name gives location -1, so this follows the same path as the explicit -1.
    program->setUniformLocationWith4f(location("no_such_uniform"), 1, 2, 3, 4);
    EXPECT_EQ(gl.counts().uniformUploads(), 0);
}

TEST_F(GLProgram, ADifferentByteCountIsADifferentValue)
{
    const GLfloat values[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The return value is true whenever a new value is stored: 16 bytes, then 32, then 32 again
    // unchanged, then 16 differs from the stored 32 even though its bytes are a prefix.
    EXPECT_TRUE(program->updateUniformLocation(7, values, 16));
    EXPECT_TRUE(program->updateUniformLocation(7, values, 32));
    EXPECT_FALSE(program->updateUniformLocation(7, values, 32));
    EXPECT_TRUE(program->updateUniformLocation(7, values, 16));
}

TEST_F(GLProgram, BuiltinMatricesUploadOnlyWhenTheyChange)
{
    // Both stacks start at identity so the first upload's value is known, and the later
    // translation changes only the modelview.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    program->use();

    CountingGL gl;
    program->setUniformsForBuiltins();
    const int firstUploads = gl.counts().uniformMatrix4fv;
    program->setUniformsForBuiltins();
    // Only CC_MVPMatrix is used by this program; the others have no location.
    EXPECT_EQ(firstUploads, 1);
    EXPECT_EQ(gl.counts().uniformMatrix4fv, firstUploads);

    // A translation by 10 in x changes the MVP, and in the column-major matrix element 12 holds
    // the x translation.
    kmGLTranslatef(10, 0, 0);
    program->setUniformsForBuiltins();
    EXPECT_EQ(gl.counts().uniformMatrix4fv, firstUploads + 1);
    GLfloat mvp[16] = {};
    glGetUniformfv(program->getProgram(), program->getBuiltinUniformLocation(kCCUniformMVPMatrix), mvp);
    EXPECT_EQ(mvp[12], 10.0f);
}

TEST_F(GLProgram, RandomValuesTakeFourRandCallsInOrder)
{
    program->use();
    // Reseeding with the same value lets the test predict the values: each component is rand()
    // divided by 2^31, in the order the four calls are made.
    srand(1234);
    const float expected[4] = {
        static_cast<float>(rand() / 2147483648.0), static_cast<float>(rand() / 2147483648.0),
        static_cast<float>(rand() / 2147483648.0), static_cast<float>(rand() / 2147483648.0)};
    srand(1234);
    program->setUniformsForBuiltins();

    GLfloat random[4] = {};
    glGetUniformfv(program->getProgram(), program->getBuiltinUniformLocation(kCCUniformRandom01),
                   random);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(random[i], expected[i]) << "component " << i;
    }
    // The program has no CC_Time uniform, so usesTime reports false.
    EXPECT_FALSE(program->usesTime());
}

TEST_F(GLProgram, SourcesGetThePrecisionLineAndTheBuiltinHeader)
{
    CCGLProgram* fresh = new CCGLProgram();
    ASSERT_TRUE(fresh->initWithVertexShaderByteArray(kVertexSource, kFragmentSource));
    // The header declares every built-in uniform, then a marker line and a blank line before the
    // user source.
    const std::string header =
        "uniform mat4 CC_PMatrix;\nuniform mat4 CC_MVMatrix;\nuniform mat4 CC_MVPMatrix;\n"
        "uniform vec4 CC_Time;\nuniform vec4 CC_SinTime;\nuniform vec4 CC_CosTime;\n"
        "uniform vec4 CC_Random01;\n//CC INCLUDES END\n\n";
    // The vertex stage is prefixed with highp and the fragment stage with mediump, each followed
    // by the same header.
    EXPECT_EQ(attachedShaderSource(fresh->getProgram(), GL_VERTEX_SHADER),
              "precision highp float;\n" + header + kVertexSource);
    EXPECT_EQ(attachedShaderSource(fresh->getProgram(), GL_FRAGMENT_SHADER),
              "precision mediump float;\n" + header + kFragmentSource);
    fresh->release();
}

TEST_F(GLProgram, NullFragmentSourceAttachesOnlyTheVertexShader)
{
    CCGLProgram* vertexOnly = new CCGLProgram();
    // A null fragment source still initialises, with just one shader attached.
    ASSERT_TRUE(vertexOnly->initWithVertexShaderByteArray(kVertexSource, nullptr));
    EXPECT_EQ(attachedShaderCount(vertexOnly->getProgram()), 1);
    vertexOnly->release();
}

TEST_F(GLProgram, ShaderThatDoesNotCompileIsReportedNotFatal)
{
    CCGLProgram* broken = new CCGLProgram();
    // The compile failure comes back as false with no shader attached, and the test goes on.
    EXPECT_FALSE(broken->initWithVertexShaderByteArray(kVertexSource, "void main() { nonsense }"));
    EXPECT_EQ(attachedShaderCount(broken->getProgram()), 0);
    broken->release();
}

TEST_F(GLProgram, ProgramThatDoesNotLinkIsReported)
{
    CCGLProgram* unlinked = new CCGLProgram();
    // The varying's type differs between the stages.
    ASSERT_TRUE(unlinked->initWithVertexShaderByteArray(
        "attribute vec4 a_position; varying vec2 v;\n"
        "void main() { v = a_position.xy; gl_Position = a_position; }\n",
        "varying vec3 v; void main() { gl_FragColor = vec4(v, 1.0); }\n"));
    // Both stages compile; the link fails only because v is vec2 in one stage and vec3 in the
    // other.
    EXPECT_FALSE(unlinked->link());
    unlinked->release();
}

TEST_F(GLProgram, ReleasingTheCurrentProgramDeletesIt)
{
    CCGLProgram* doomed = new CCGLProgram();
    ASSERT_TRUE(doomed->initWithVertexShaderByteArray(kVertexSource, kFragmentSource));
    ASSERT_TRUE(doomed->link());
    doomed->updateUniforms();
    // Making doomed current puts its name in the state cache, which is what the release below must
    // clear.
    doomed->use();

    CountingGL gl;
    doomed->release();
    // Releasing the last reference deletes the GL program exactly once.
    EXPECT_EQ(gl.counts().deleteProgram, 1);
    // The name was current, so the cache lets the next use through.
    ccGLUseProgram(program->getProgram());
    // A single counted call means the cache did not skip this use.
    EXPECT_EQ(gl.counts().useProgram, 1);
}
