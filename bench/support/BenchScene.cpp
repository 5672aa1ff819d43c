/*
 * Helpers the benchmarks share to drive the engine's director and to draw quads with raw GL. A
 * scene is shown with showScene, timed frame by frame through runDirectorFrame, and dropped with
 * clearScene. CountingScene records the traversal's wall times and the draw count for each frame.
 * Raw quad drawing links its program once with linkQuadProgram, then calls beginRawQuadFrame and
 * pointQuadAttributes each frame, and must call restoreEngineGLState before the engine draws
 * again.
 */
#include "BenchScene.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>

#include "BenchClocks.h"
#include "CCDirector.h"
#include "HeadlessEngine.h"
#include "ccTypes.h"
#include "platform/CCFixedStepClock.h"
#include "shaders/ccGLStateCache.h"

using namespace lantern;

namespace lantern_bench {

namespace {

const char* const kQuadVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_Position = u_mvp * a_position;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kQuadFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Returns 0 when compilation fails, after deleting the shader, so callers test for 0.
GLuint compileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}

// The first call has no running scene to replace, so it starts the director with this one.
void showScene(CCScene* scene)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getRunningScene())
    {
        director->replaceScene(scene);
    }
    else
    {
        director->runWithScene(scene);
    }
}

// Runs one frame, waiting for GL, so the switch to the empty scene is processed before the next
// benchmark shows its own.
void clearScene(CCFixedStepClock& clock)
{
    showScene(CCScene::create());
    runDirectorFrame(clock, true);
}

// The draw count is read after the children have drawn, so it covers this visit.
void CountingScene::visit()
{
    visitStart = wallSeconds();
    CCScene::visit();
    visitEnd = wallSeconds();
    draws = g_uNumberOfDraws;
}

// The clock advances before mainLoop, so every frame sees the same fixed step. engineWall and
// engineCpu cover mainLoop alone; frame adds the glFinish wait only when waitForGL is set.
FrameTimes runDirectorFrame(CCFixedStepClock& clock, bool waitForGL)
{
    clock.advance();
    FrameTimes frame;
    const double start = wallSeconds();
    const double cpuStart = threadCpuSeconds();
    CCDirector::sharedDirector()->mainLoop();
    frame.engineWall = wallSeconds() - start;
    frame.engineCpu = threadCpuSeconds() - cpuStart;
    if (waitForGL)
    {
        glFinish();
    }
    frame.frame = wallSeconds() - start;
    return frame;
}

void reportMedian(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    state.counters[name + "_median"] = percentile(values, 0.5);
}

void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values)
{
    reportMedian(state, name, values);
    state.counters[name + "_p95"] = percentile(values, 0.95);
}

// Undoes pointQuadAttributes' three enabled arrays. The raw calls bypassed the engine's GL state
// cache, so the cache is invalidated before the director reapplies its defaults.
void restoreEngineGLState()
{
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ccGLInvalidateStateCache();
    CCDirector::sharedDirector()->setGLDefaultValues();
}

// Returns 1 on an unrecognized argument or when the engine fails to start; in either case no
// benchmark runs.
int runBenchmarksWithEngine(int argc, char** argv, const char* name, bool (*startEngine)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    if (!startEngine())
    {
        fprintf(stderr, "%s: no headless GL context\n", name);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void beginRawQuadFrame(GLuint program, GLint mvp, GLuint texture)
{
    glViewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    // Column-major, with the translation in the last column: x_clip = 2x/640 - 1, so pixel 320
    // maps to 0 and pixel 640 maps to 1.
    const GLfloat pixelsToClip[16] = {2.0f / kSurfaceWidth, 0, 0, 0, 0, 2.0f / kSurfaceHeight, 0, 0, 0, 0, -1, 0,
                                      -1, -1, 0, 1};
    glUniformMatrix4fv(mvp, 1, GL_FALSE, pixelsToClip);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArrayOES(0);
}

void pointQuadAttributes()
{
    // The offsets are taken within the buffer bound to GL_ARRAY_BUFFER, so one must be bound
    // first.
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));
}

GLuint linkQuadProgram()
{
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, kQuadVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kQuadFragmentShader);
    if (!vertex || !fragment)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations are bound before linking, so that they match the indices pointQuadAttributes uses.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}
