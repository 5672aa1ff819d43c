#ifndef LANTERN_CCGLCALLTABLE_H
#define LANTERN_CCGLCALLTABLE_H

// The GL calls that the state cache and the programs' uniform cache guard, the draw and
// buffer-mapping calls, and the off-screen framebuffer, renderbuffer and clear-colour calls, reached
// through one table so that tests can count what really got to the driver.

#include "platform/CCGL.h"

NS_CC_BEGIN

struct ccGLCallTable
{
    void (*useProgram)(GLuint program);
    void (*deleteProgram)(GLuint program);
    void (*blendFunc)(GLenum sfactor, GLenum dfactor);
    void (*enable)(GLenum cap);
    void (*disable)(GLenum cap);
    void (*activeTexture)(GLenum unit);
    void (*bindTexture)(GLenum target, GLuint texture);
    void (*deleteTextures)(GLsizei count, const GLuint* textures);
    void (*bindVertexArray)(GLuint vao);
    void (*enableVertexAttribArray)(GLuint index);
    void (*disableVertexAttribArray)(GLuint index);
    void (*uniform1i)(GLint location, GLint v0);
    void (*uniform1f)(GLint location, GLfloat v0);
    void (*uniform4f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
    void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* values);
    void (*uniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    // Null when the driver lacks buffer mapping.
    void* (*mapBuffer)(GLenum target, GLenum access);
    GLboolean (*unmapBuffer)(GLenum target);
    void (*genFramebuffers)(GLsizei count, GLuint* framebuffers);
    void (*deleteFramebuffers)(GLsizei count, const GLuint* framebuffers);
    void (*bindFramebuffer)(GLenum target, GLuint framebuffer);
    void (*framebufferTexture2D)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                 GLint level);
    GLenum (*checkFramebufferStatus)(GLenum target);
    void (*getIntegerv)(GLenum name, GLint* values);
    void (*getFloatv)(GLenum name, GLfloat* values);
    void (*clearColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (*clear)(GLbitfield mask);
    void (*genRenderbuffers)(GLsizei count, GLuint* renderbuffers);
    void (*deleteRenderbuffers)(GLsizei count, const GLuint* renderbuffers);
    void (*bindRenderbuffer)(GLenum target, GLuint renderbuffer);
    void (*renderbufferStorage)(GLenum target, GLenum format, GLsizei width, GLsizei height);
    void (*framebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                    GLuint renderbuffer);
};

// The table in use: the driver's unless a test installed its own.
const ccGLCallTable& ccGLCalls();
// The table that calls the driver directly.
const ccGLCallTable& ccGLDriverCalls();
// Installs a table; null goes back to the driver's. The table must outlive its use.
void ccGLSetCallTable(const ccGLCallTable* table);

NS_CC_END

#endif
