#ifndef LANTERN_CCGLSTATECACHE_H
#define LANTERN_CCGLSTATECACHE_H

// Wrappers over the GL state the engine changes every frame (program, blending, texture
// binding, vertex array object, the three engine attributes). Each keeps the value it set
// last and skips the GL call when nothing would change, so nobody else may change that
// state behind their back. Main thread only.

#include "platform/CCGL.h"

NS_CC_BEGIN

// Flags for ccGLEnableVertexAttribs.
enum
{
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// Server states for ccGLEnable, kept for callers; nothing is switched.
enum ccGLServerState
{
    CC_GL_ALL = 0,
};

// Texture units the cache records.
static const unsigned int kCCMaxActiveTexture = 16;

// Back to the start state (every record cleared, VAO 0, attributes off); also frees the
// matrix stacks.
void CC_DLL ccGLInvalidateStateCache();
void CC_DLL ccGLUseProgram(GLuint program);
void CC_DLL ccGLDeleteProgram(GLuint program);
// GL_ONE, GL_ZERO switches blending off; any other pair switches it on.
void CC_DLL ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
void CC_DLL ccSetProjectionMatrixDirty();
void CC_DLL ccGLEnableVertexAttribs(unsigned int flags);
void CC_DLL ccGLBindTexture2D(GLuint textureId);
void CC_DLL ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
void CC_DLL ccGLDeleteTexture(GLuint textureId);
void CC_DLL ccGLBindVAO(GLuint vaoId);
void CC_DLL ccGLEnable(ccGLServerState flags);

NS_CC_END

#endif
