/*
 * Compiles and links one GL program and caches its uniform uploads. initWithVertexShaderByteArray
 * creates the program and compiles each given source behind a precision line and the built-in
 * uniform declarations. link deletes the shaders whatever the outcome. updateUniforms reads the
 * eight built-in locations, notes whether any time uniform is present and points the sampler at
 * unit 0. Each setter goes through updateUniformLocation, which keeps the last bytes sent to each
 * location and skips the driver call when they match. Uploads use ccGLCalls, so a test table sees
 * only the calls that got through.
 */
#include "shaders/CCGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCDirector.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

// The vertex stage gets high precision and the fragment stage medium; compileShader picks the line
// by shader type.
const char* const kVertexPrecision = "precision highp float;\n";
const char* const kFragmentPrecision = "precision mediump float;\n";
// Placed in front of every source, so engine shaders use these uniforms without declaring them.
const char* const kBuiltinUniformHeader =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n\n";

// Indexed by the kCCUniform enum, so updateUniforms fills m_uUniforms in one loop. The sampler
// name, CC_Texture0, is not declared in the header above.
const char* const kBuiltinUniformNames[kCCUniform_MAX] = {
    kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
    kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s,
};

// Bytes per vec4 and per mat4. These are multiplied by the element count to size what the uniform
// cache compares.
const unsigned int kVec4Bytes = 4 * sizeof(GLfloat);
const unsigned int kMat4Bytes = 16 * sizeof(GLfloat);

// rand() scaled into [0, 1) the way the shaders expect it.
const double kRandomScale = 1.0 / 2147483648.0;

// The reported log length counts the terminating null. The string is allocated at that size and
// then cut at the first null byte. A length of zero gives an empty string.
std::string infoLog(GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
    {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0)
    {
        return std::string();
    }
    std::string log(static_cast<size_t>(length), '\0');
    if (isShader)
    {
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    }
    else
    {
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    }
    log.resize(strlen(log.c_str()));
    return log;
}

}

CCGLProgram::CCGLProgram()
    : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_uUniforms(), m_bUsesTime(false)
{
}

CCGLProgram::~CCGLProgram()
{
    deleteShaders();
    // If glCreateProgram failed, the id is 0 and there is nothing to delete.
    if (m_uProgram)
    {
        ccGLDeleteProgram(m_uProgram);
    }
}

bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                const GLchar* fShaderByteArray)
{
    m_uProgram = glCreateProgram();
    // The shader ids are reset before the early return, so a later deleteShaders never touches
    // stale ids.
    m_uVertShader = 0;
    m_uFragShader = 0;
    if (!m_uProgram)
    {
        CCLog("CCGLProgram: glCreateProgram failed (0x%04X)", glGetError());
        return false;
    }

    // A null source is skipped and counts as compiled. The fragment shader is compiled only if the
    // vertex shader succeeded.
    bool compiled = true;
    if (vShaderByteArray)
    {
        compiled = compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray);
    }
    if (compiled && fShaderByteArray)
    {
        compiled = compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray);
    }
    if (!compiled)
    {
        // The program object stays in m_uProgram, so the destructor still deletes it.
        deleteShaders();
        return false;
    }

    if (m_uVertShader)
    {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader)
    {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    // A new program has no uniforms set yet. Dropping cached values keeps a stale match from
    // skipping its first uploads.
    m_uniformValues.clear();
    return true;
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source)
{
    // The driver joins the three strings in this order, so the precision line and the built-in
    // declarations precede the engine source.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kBuiltinUniformHeader,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
    {
        return true;
    }
    // The sources are the engine's own, so this is a driver problem: say what and where.
    CCLog("CCGLProgram: failed to compile the %s shader: %s",
          type == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(*shader, true).c_str());
    CCLog("CCGLProgram: source:\n%s", source);
    // The failed shader is deleted and its id zeroed, so deleteShaders skips it later.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

void CCGLProgram::deleteShaders()
{
    if (m_uVertShader)
    {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader)
    {
        glDeleteShader(m_uFragShader);
    }
    m_uVertShader = 0;
    m_uFragShader = 0;
}

void CCGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    if (!m_uProgram || !attributeName)
    {
        CCLog("CCGLProgram: addAttribute needs a program and a name");
        return;
    }
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::link()
{
    if (!m_uProgram)
    {
        CCLog("CCGLProgram: link without a program");
        return false;
    }
    glLinkProgram(m_uProgram);
    // The shaders are deleted whether linking succeeded or not. Afterwards both shader ids are 0.
    deleteShaders();

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
    {
        return true;
    }
    CCLog("CCGLProgram: failed to link program %u: %s", m_uProgram,
          infoLog(m_uProgram, false).c_str());
    return false;
}

void CCGLProgram::updateUniforms()
{
    for (int i = 0; i < kCCUniform_MAX; ++i)
    {
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    }
    // GL returns -1 for a uniform that is absent or unused. So the program uses time when any of
    // the three time uniforms has a location.
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                  m_uUniforms[kCCUniformCosTime] != -1;

    // The program must be current for the sampler upload. If the program has no sampler, the
    // location is -1 and the cache rejects it without a GL call.
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::use()
{
    ccGLUseProgram(m_uProgram);
}

GLint CCGLProgram::getBuiltinUniformLocation(int uniform) const
{
    if (uniform < 0 || uniform >= kCCUniform_MAX)
    {
        return -1;
    }
    return m_uUniforms[uniform];
}

GLint CCGLProgram::getUniformLocationForName(const char* name) const
{
    if (!name || !m_uProgram)
    {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

bool CCGLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes)
{
    // A negative location (an absent uniform) or null data returns false, so the caller makes no
    // upload.
    if (location < 0 || !data)
    {
        return false;
    }
    const unsigned char* begin = static_cast<const unsigned char*>(data);
    auto found = m_uniformValues.find(location);
    if (found == m_uniformValues.end())
    {
        // The first value for a location is always stored and reported as changed.
        m_uniformValues.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    // A different byte count is a different value: compare only like with like.
    if (stored.size() == bytes && memcmp(stored.data(), begin, bytes) == 0)
    {
        // For example, setting the same (0.1, 2, 4, 8) on one location twice uploads once: the
        // second call finds the same 16 bytes and returns false.
        return false;
    }
    // The stored bytes are replaced and resized if the byte count changed.
    stored.assign(begin, begin + bytes);
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    // Each setter passes the exact bytes of its arguments, so only a changed value reaches the
    // table in use.
    if (updateUniformLocation(location, &i1, sizeof(i1)))
    {
        ccGLCalls().uniform1i(location, i1);
    }
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
    {
        ccGLCalls().uniform1f(location, f1);
    }
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3,
                                           GLfloat f4)
{
    const GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats)))
    {
        ccGLCalls().uniform4f(location, f1, f2, f3, f4);
    }
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays)
{
    // The bytes compared scale with the count: 3 vec4s compare 48 bytes.
    if (updateUniformLocation(location, floats, kVec4Bytes * numberOfArrays))
    {
        ccGLCalls().uniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices)
{
    // One matrix compares 64 bytes.
    if (updateUniformLocation(location, matrixArray, kMat4Bytes * numberOfMatrices))
    {
        ccGLCalls().uniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE,
                                     matrixArray);
    }
}

void CCGLProgram::setUniformsForBuiltins()
{
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;
    // The matrices come from the kazmath stacks current at draw time. An upload is skipped when it
    // equals the last one sent to this program.
    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    kmGLGetMVPMatrix(&matrixMVP);

    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime)
    {
        CCDirector* director = CCDirector::sharedDirector();
        // time is the frame count times the animation interval. For example, 120 frames at 1/60
        // gives 2, so CC_Time is (0.2, 2, 4, 8) and CC_SinTime is (0.25, 0.5, 1, sin 2). Because
        // time moves every frame, these upload each frame.
        const float time =
            static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2,
                                 time * 4);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f,
                                 time / 2.0f, sinf(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f,
                                 time / 2.0f, cosf(time));
    }

    // Random values are drawn only when the program has CC_Random01, so other programs leave the
    // rand() sequence untouched.
    if (m_uUniforms[kCCUniformRandom01] != -1)
    {
        // Four separate calls, so the order of the rand() values is fixed.
        const float x = static_cast<float>(rand() * kRandomScale);
        const float y = static_cast<float>(rand() * kRandomScale);
        const float z = static_cast<float>(rand() * kRandomScale);
        const float w = static_cast<float>(rand() * kRandomScale);
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], x, y, z, w);
    }
}

NS_CC_END
