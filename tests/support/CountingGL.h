#ifndef LANTERN_TEST_COUNTINGGL_H
#define LANTERN_TEST_COUNTINGGL_H

// Counts the GL calls that get past the engine's state cache and uniform cache, the draw
// and buffer-mapping calls, and the framebuffer, renderbuffer and clear-colour calls: while a CountingGL lives, the engine's GL call table
// counts each call, then makes it for real.

namespace lantern_test {

struct GLCallCounts
{
    int useProgram = 0;
    int deleteProgram = 0;
    int blendFunc = 0;
    int enable = 0;
    int disable = 0;
    int activeTexture = 0;
    int bindTexture = 0;
    int deleteTextures = 0;
    int bindVertexArray = 0;
    int enableVertexAttribArray = 0;
    int disableVertexAttribArray = 0;
    int uniform1i = 0;
    int uniform1f = 0;
    int uniform4f = 0;
    int uniform4fv = 0;
    int uniformMatrix4fv = 0;
    int drawArrays = 0;
    int drawElements = 0;
    int mapBuffer = 0;
    int unmapBuffer = 0;
    int genFramebuffers = 0;
    int deleteFramebuffers = 0;
    int bindFramebuffer = 0;
    int framebufferTexture2D = 0;
    int checkFramebufferStatus = 0;
    int getIntegerv = 0;
    int getFloatv = 0;
    int clearColor = 0;
    int clear = 0;
    int genRenderbuffers = 0;
    int deleteRenderbuffers = 0;
    int bindRenderbuffer = 0;
    int renderbufferStorage = 0;
    int framebufferRenderbuffer = 0;
    // What the draw-arrays calls drew: the last call's mode and count, and every count.
    int lastDrawArraysMode = -1;
    int lastDrawArraysCount = 0;
    int drawArraysVertices = 0;

    int drawCalls() const { return drawArrays + drawElements; }

    int uniformUploads() const
    {
        return uniform1i + uniform1f + uniform4f + uniform4fv + uniformMatrix4fv;
    }
};

class CountingGL
{
public:
    // Installs the counting table with every count at 0.
    CountingGL();
    CountingGL(const CountingGL&) = delete;
    CountingGL& operator=(const CountingGL&) = delete;
    // Puts the driver's table back.
    ~CountingGL();

    const GLCallCounts& counts() const;
    void reset();
};

}

#endif
