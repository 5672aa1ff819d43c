/*
 * Keeps one file-local record of the GL state last set through these wrappers and compares each
 * request with it, reaching GL through ccGLCalls() only when the value differs. Deleting a program
 * or texture clears any record holding its name, so a later object that GL gives the same name is
 * bound again. Invalidation replaces the whole record with a fresh StateCache and frees the
 * kazmath matrix stacks. Attribute switching binds VAO 0 first, so the three engine attribute
 * slots are always switched on that object.
 */
#include "shaders/ccGLStateCache.h"

#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"

NS_CC_BEGIN

namespace {

// All bits set matches no GL name or enum, so the next call always reaches GL.
const GLuint kCleared = static_cast<GLuint>(-1);

// Every field starts in the state the record assumes GL is in: names and blend factors cleared,
// VAO 0 and the three attributes off.
struct StateCache
{
    GLuint currentProgram = kCleared;
    GLenum blendSource = kCleared;
    GLenum blendDestination = kCleared;
    // One entry per texture unit, indexed by unit number from 0 to kCCMaxActiveTexture - 1.
    GLuint boundTextures[kCCMaxActiveTexture];
    // Starts at 0, so ccGLBindVAO(0) straight after start or invalidation makes no GL call.
    GLuint vao = 0;
    bool positionEnabled = false;
    bool colorEnabled = false;
    bool texCoordsEnabled = false;

    StateCache()
    {
        for (GLuint& texture : boundTextures)
        {
            texture = kCleared;
        }
    }
};

StateCache s_state;

// Only a change of state reaches GL. Example: with all three off, flags Position | TexCoords (5)
// enables indexes 0 and 2 and leaves 1 alone.
void switchAttribute(bool wanted, bool& recorded, GLuint index)
{
    if (wanted == recorded)
    {
        return;
    }
    if (wanted)
    {
        ccGLCalls().enableVertexAttribArray(index);
    }
    else
    {
        ccGLCalls().disableVertexAttribArray(index);
    }
    recorded = wanted;
}

}

void ccGLInvalidateStateCache()
{
    kmGLFreeAll();
    // The fresh StateCache's constructor also sets every texture unit back to kCleared.
    s_state = StateCache();
}

void ccGLUseProgram(GLuint program)
{
    if (program == s_state.currentProgram)
    {
        return;
    }
    s_state.currentProgram = program;
    ccGLCalls().useProgram(program);
}

void ccGLDeleteProgram(GLuint program)
{
    if (program == s_state.currentProgram)
    {
        s_state.currentProgram = kCleared;
    }
    ccGLCalls().deleteProgram(program);
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == s_state.blendSource && dfactor == s_state.blendDestination)
    {
        return;
    }
    s_state.blendSource = sfactor;
    s_state.blendDestination = dfactor;
    // The pair is still recorded above, so a repeated GL_ONE, GL_ZERO is skipped; blendFunc is not
    // sent for it, and GL keeps the factors set last.
    if (sfactor == GL_ONE && dfactor == GL_ZERO)
    {
        ccGLCalls().disable(GL_BLEND);
        return;
    }
    ccGLCalls().enable(GL_BLEND);
    ccGLCalls().blendFunc(sfactor, dfactor);
}

void ccSetProjectionMatrixDirty()
{
}

void ccGLEnableVertexAttribs(unsigned int flags)
{
    // The engine's attribute arrays belong to VAO 0.
    ccGLBindVAO(0);
    // Indexes are fixed: 0 position, 1 colour, 2 texture coordinates.
    switchAttribute((flags & kCCVertexAttribFlag_Position) != 0, s_state.positionEnabled, 0);
    switchAttribute((flags & kCCVertexAttribFlag_Color) != 0, s_state.colorEnabled, 1);
    switchAttribute((flags & kCCVertexAttribFlag_TexCoords) != 0, s_state.texCoordsEnabled, 2);
}

void ccGLBindTexture2D(GLuint textureId)
{
    ccGLBindTexture2DN(0, textureId);
}

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    // An out-of-range unit makes no GL call and leaves every record untouched.
    if (textureUnit >= kCCMaxActiveTexture)
    {
        CCLog("ccGLBindTexture2DN: texture unit %u out of range (0 to %u)", textureUnit,
              kCCMaxActiveTexture - 1);
        return;
    }
    if (s_state.boundTextures[textureUnit] == textureId)
    {
        return;
    }
    s_state.boundTextures[textureUnit] = textureId;
    // The active unit changes only when a bind is sent; e.g. binding texture 7 on unit 3 leaves
    // GL_TEXTURE0 + 3 active, while a skipped bind leaves the active unit as it was.
    ccGLCalls().activeTexture(GL_TEXTURE0 + textureUnit);
    ccGLCalls().bindTexture(GL_TEXTURE_2D, textureId);
}

void ccGLDeleteTexture(GLuint textureId)
{
    // Every unit forgets the name, so a new texture that reuses it is really bound.
    for (GLuint& bound : s_state.boundTextures)
    {
        if (bound == textureId)
        {
            bound = kCleared;
        }
    }
    ccGLCalls().deleteTextures(1, &textureId);
}

void ccGLBindVAO(GLuint vaoId)
{
    if (s_state.vao == vaoId)
    {
        return;
    }
    s_state.vao = vaoId;
    ccGLCalls().bindVertexArray(vaoId);
}

void ccGLEnable(ccGLServerState flags)
{
    CC_UNUSED_PARAM(flags);
}

NS_CC_END
