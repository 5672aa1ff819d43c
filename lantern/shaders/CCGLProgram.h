#ifndef LANTERN_CCGLPROGRAM_H
#define LANTERN_CCGLPROGRAM_H

// One linked GL ES 2 program: the engine's precision line and built-in uniform
// declarations go in front of both sources, attributes are bound to fixed indices, and a
// per-program cache of the last value sent to each uniform drops uploads that change nothing.
// Build order: initWithVertexShaderByteArray, addAttribute..., link, updateUniforms.

#include <unordered_map>
#include <vector>

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

// Fixed attribute indices.
enum
{
    kCCVertexAttrib_Position,
    kCCVertexAttrib_Color,
    kCCVertexAttrib_TexCoords,

    kCCVertexAttrib_MAX,
};

// Built-in uniforms, in the order their locations are held.
enum
{
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,

    kCCUniform_MAX,
};

#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"

#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

class CC_DLL CCGLProgram : public CCObject
{
public:
    CCGLProgram();
    CCGLProgram(const CCGLProgram&) = delete;
    CCGLProgram& operator=(const CCGLProgram&) = delete;
    ~CCGLProgram() override;

    // Either source may be null. False, with the driver's log, when a shader does not compile.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Takes effect only before link.
    void addAttribute(const char* attributeName, GLuint index);
    // False, with the driver's log, when the program does not link.
    bool link();
    // Reads the built-in uniform locations; call after link.
    void updateUniforms();
    void use();
    // Uploads the matrices, and the time and random values when the program uses them.
    void setUniformsForBuiltins();

    // True when the bytes differ from those last sent to the location (the caller must
    // upload them); a negative location is never stored.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);

    GLuint getProgram() const { return m_uProgram; }
    // One of the built-in uniforms (kCCUniformPMatrix...); -1 when unused or out of range.
    GLint getBuiltinUniformLocation(int uniform) const;
    GLint getUniformLocationForName(const char* name) const;
    bool usesTime() const { return m_bUsesTime; }

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    void deleteShaders();

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kCCUniform_MAX];
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformValues;
    bool m_bUsesTime;
};

NS_CC_END

#endif
