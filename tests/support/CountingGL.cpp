/*
 * Builds a GL call table in which each entry adds one to a counter in a file-level GLCallCounts
 * and then makes the same call through the driver's table. CountingGL installs this table when
 * constructed and sets the table to null when destroyed. The counts live in one static object, so
 * every CountingGL reads and resets the same numbers.
 */
#include "support/CountingGL.h"

#include "shaders/CCGLCallTable.h"

namespace lantern_test {
namespace {

// It sits at file level so the table's entries, which capture nothing, can reach it.
GLCallCounts s_counts;

// Forwarding goes to the driver's table, not the installed one, so a counted call is not counted a
// second time.
const lantern::ccGLCallTable& driver()
{
    return lantern::ccGLDriverCalls();
}

// The initialisation is positional, so the entries must follow the order of ccGLCallTable's
// members. Swapping two with the same signature, such as enable and disable, would still compile
// but count each call under the wrong name.
const lantern::ccGLCallTable kCountingCalls = {
    [](GLuint program) { ++s_counts.useProgram; driver().useProgram(program); },
    [](GLuint program) { ++s_counts.deleteProgram; driver().deleteProgram(program); },
    [](GLenum s, GLenum d) { ++s_counts.blendFunc; driver().blendFunc(s, d); },
    [](GLenum cap) { ++s_counts.enable; driver().enable(cap); },
    [](GLenum cap) { ++s_counts.disable; driver().disable(cap); },
    [](GLenum unit) { ++s_counts.activeTexture; driver().activeTexture(unit); },
    [](GLenum target, GLuint texture) { ++s_counts.bindTexture; driver().bindTexture(target, texture); },
    [](GLsizei n, const GLuint* textures) { ++s_counts.deleteTextures; driver().deleteTextures(n, textures); },
    [](GLuint vao) { ++s_counts.bindVertexArray; driver().bindVertexArray(vao); },
    [](GLuint index) { ++s_counts.enableVertexAttribArray; driver().enableVertexAttribArray(index); },
    [](GLuint index) { ++s_counts.disableVertexAttribArray; driver().disableVertexAttribArray(index); },
    [](GLint location, GLint v) { ++s_counts.uniform1i; driver().uniform1i(location, v); },
    [](GLint location, GLfloat v) { ++s_counts.uniform1f; driver().uniform1f(location, v); },
    [](GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
        ++s_counts.uniform4f;
        driver().uniform4f(location, a, b, c, d);
    },
    [](GLint location, GLsizei count, const GLfloat* v) {
        ++s_counts.uniform4fv;
        driver().uniform4fv(location, count, v);
    },
    [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
        ++s_counts.uniformMatrix4fv;
        driver().uniformMatrix4fv(location, count, transpose, v);
    },
    [](GLenum mode, GLint first, GLsizei count) {
        ++s_counts.drawArrays;
        // Besides the last call's mode and count, every count is summed. Two draws of 4 and 6
        // vertices give drawArraysVertices 10 and lastDrawArraysCount 6.
        s_counts.lastDrawArraysMode = static_cast<int>(mode);
        s_counts.lastDrawArraysCount = count;
        s_counts.drawArraysVertices += count;
        driver().drawArrays(mode, first, count);
    },
    [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
        ++s_counts.drawElements;
        driver().drawElements(mode, count, type, indices);
    },
    [](GLenum target, GLenum access) -> void* {
        ++s_counts.mapBuffer;
        // The driver's pointer is returned unchanged, so the caller can still write through it.
        return driver().mapBuffer(target, access);
    },
    [](GLenum target) -> GLboolean {
        ++s_counts.unmapBuffer;
        return driver().unmapBuffer(target);
    },
    [](GLsizei n, GLuint* names) { ++s_counts.genFramebuffers; driver().genFramebuffers(n, names); },
    [](GLsizei n, const GLuint* names) { ++s_counts.deleteFramebuffers; driver().deleteFramebuffers(n, names); },
    [](GLenum target, GLuint name) { ++s_counts.bindFramebuffer; driver().bindFramebuffer(target, name); },
    [](GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
        ++s_counts.framebufferTexture2D;
        driver().framebufferTexture2D(target, attachment, textarget, texture, level);
    },
    [](GLenum target) -> GLenum {
        ++s_counts.checkFramebufferStatus;
        return driver().checkFramebufferStatus(target);
    },
    [](GLenum name, GLint* values) { ++s_counts.getIntegerv; driver().getIntegerv(name, values); },
    [](GLenum name, GLfloat* values) { ++s_counts.getFloatv; driver().getFloatv(name, values); },
    [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { ++s_counts.clearColor; driver().clearColor(r, g, b, a); },
    [](GLbitfield mask) { ++s_counts.clear; driver().clear(mask); },
    [](GLsizei n, GLuint* names) { ++s_counts.genRenderbuffers; driver().genRenderbuffers(n, names); },
    [](GLsizei n, const GLuint* names) { ++s_counts.deleteRenderbuffers; driver().deleteRenderbuffers(n, names); },
    [](GLenum target, GLuint name) { ++s_counts.bindRenderbuffer; driver().bindRenderbuffer(target, name); },
    [](GLenum target, GLenum format, GLsizei width, GLsizei height) {
        ++s_counts.renderbufferStorage;
        driver().renderbufferStorage(target, format, width, height);
    },
    [](GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer) {
        ++s_counts.framebufferRenderbuffer;
        driver().framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
    },
};

}

CountingGL::CountingGL()
{
    // Reset happens before installing, so nothing left over from an earlier counter shows up.
    reset();
    lantern::ccGLSetCallTable(&kCountingCalls);
}

CountingGL::~CountingGL()
{
    lantern::ccGLSetCallTable(nullptr);
}

const GLCallCounts& CountingGL::counts() const
{
    return s_counts;
}

void CountingGL::reset()
{
    // A fresh value puts every count at 0 and lastDrawArraysMode at -1.
    s_counts = GLCallCounts();
}

}
