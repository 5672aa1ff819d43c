/*
 * Builds the driver call table from the GL entry points and keeps a pointer to the table in use.
 * That pointer starts at the driver's table, and ccGLSetCallTable can swap in a test's table. The
 * three OES extension calls go through wrappers that check the run-time pointer first. When it is
 * missing, binding logs and does nothing, mapping logs and returns null, and unmapping returns
 * GL_FALSE.
 */
#include "shaders/CCGLCallTable.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// The OES pointer is looked up at run time, so it needs a fixed function in the table.
void bindVertexArrayThroughOES(GLuint vao)
{
    if (!glBindVertexArrayOES)
    {
        CCLog("glBindVertexArrayOES is not available: vertex array object %u not bound", vao);
        return;
    }
    glBindVertexArrayOES(vao);
}

void* mapBufferThroughOES(GLenum target, GLenum access)
{
    if (!glMapBufferOES)
    {
        CCLog("glMapBufferOES is not available: buffer not mapped");
        return nullptr;
    }
    return glMapBufferOES(target, access);
}

GLboolean unmapBufferThroughOES(GLenum target)
{
    return glUnmapBufferOES ? glUnmapBufferOES(target) : GL_FALSE;
}

// The initialiser is positional, so the order of these entries must match the field order of
// ccGLCallTable exactly.
const ccGLCallTable kDriverCalls = {
    glUseProgram,
    glDeleteProgram,
    glBlendFunc,
    glEnable,
    glDisable,
    glActiveTexture,
    glBindTexture,
    glDeleteTextures,
    bindVertexArrayThroughOES,
    glEnableVertexAttribArray,
    glDisableVertexAttribArray,
    glUniform1i,
    glUniform1f,
    glUniform4f,
    glUniform4fv,
    glUniformMatrix4fv,
    glDrawArrays,
    glDrawElements,
    mapBufferThroughOES,
    unmapBufferThroughOES,
    glGenFramebuffers,
    glDeleteFramebuffers,
    glBindFramebuffer,
    glFramebufferTexture2D,
    glCheckFramebufferStatus,
    glGetIntegerv,
    glGetFloatv,
    glClearColor,
    glClear,
    glGenRenderbuffers,
    glDeleteRenderbuffers,
    glBindRenderbuffer,
    glRenderbufferStorage,
    glFramebufferRenderbuffer,
};

const ccGLCallTable* s_pCalls = &kDriverCalls;

}

const ccGLCallTable& ccGLCalls()
{
    return *s_pCalls;
}

const ccGLCallTable& ccGLDriverCalls()
{
    return kDriverCalls;
}

void ccGLSetCallTable(const ccGLCallTable* table)
{
    // Null restores the driver table, so ccGLCalls never dereferences a null pointer.
    s_pCalls = table ? table : &kDriverCalls;
}

NS_CC_END
