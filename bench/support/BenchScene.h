#ifndef LANTERN_BENCH_BENCHSCENE_H
#define LANTERN_BENCH_BENCHSCENE_H

// What the frame benchmarks share around the director's frame: showing a scene, a scene
// that keeps what its visit drew, one timed frame on the fixed-step clock, the counters of
// a column of per-frame figures, and the program the raw GL references draw their
// textured, coloured quads with.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

namespace lantern {
class CCFixedStepClock;
}

namespace lantern_bench {

// Autoreleased, initialised.
template <typename Scene>
Scene* createScene()
{
    Scene* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

// Runs the scene, or replaces the running one with it (which goes at the next frame).
void showScene(lantern::CCScene* scene);

// Replaces the running scene with an empty one and runs the frame that lets the old one
// go: nothing of the old scene may be read after it.
void clearScene(lantern::CCFixedStepClock& clock);

// Keeps when its visit ran and the draw calls it made: the director resets the count after
// the frame.
class CountingScene : public lantern::CCScene
{
public:
    void visit() override;

    double visitStart = 0;
    double visitEnd = 0;
    unsigned int draws = 0;
};

// One engine frame, in seconds: until it was drawn (or presented), the director's main loop
// in wall and thread CPU time; and its draw calls.
struct FrameTimes
{
    double frame = 0;
    double engineWall = 0;
    double engineCpu = 0;
    double draws = 0;
};

// Advances the clock a step and runs the director's frame, then waits until GL has drawn
// it when asked (frame counts up to there); draws is left to the caller.
FrameTimes runDirectorFrame(lantern::CCFixedStepClock& clock, bool waitForGL);

// Runs warmUpFrames frames, then one measured frame per iteration of the benchmark, whose
// time is the frame the sample gives; returns the measured samples.
template <typename Frame>
auto measureFrames(benchmark::State& state, int warmUpFrames, Frame frame) -> std::vector<decltype(frame())>
{
    for (int i = 0; i < warmUpFrames; ++i)
    {
        frame();
    }
    std::vector<decltype(frame())> samples;
    for (auto _ : state)
    {
        samples.push_back(frame());
        state.SetIterationTime(samples.back().frame);
    }
    return samples;
}

// Counters name_median, and name_p95, of the values.
void reportMedian(benchmark::State& state, const std::string& name, const std::vector<double>& values);
void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& values);

// frame_ms and engine_cpu_ms (median, p95), engine_wall_ms and draw_calls (median) of
// samples of FrameTimes or a type made of it.
template <typename Sample>
void reportFrameTimes(benchmark::State& state, const std::vector<Sample>& samples)
{
    std::vector<double> frame, wall, cpu, draws;
    for (const FrameTimes& sample : samples)
    {
        frame.push_back(sample.frame * 1e3);
        wall.push_back(sample.engineWall * 1e3);
        cpu.push_back(sample.engineCpu * 1e3);
        draws.push_back(sample.draws);
    }
    reportSpread(state, "frame_ms", frame);
    reportSpread(state, "engine_cpu_ms", cpu);
    reportMedian(state, "engine_wall_ms", wall);
    reportMedian(state, "draw_calls", draws);
}

// After raw GL drawing: the engine's GL state records no longer match what was left bound,
// so the attributes and the index buffer go and the engine sets its defaults again.
void restoreEngineGLState();

// The main of a benchmark whose engine starts (with startEngine) before the run, so that the
// context printed first names the renderer; 1 when it can not start or an argument is wrong.
int runBenchmarksWithEngine(int argc, char** argv, const char* name, bool (*startEngine)());

// Starts a raw frame over the whole surface: cleared, premultiplied blending, the program
// with u_mvp (at mvp) mapping pixels to clip space with the origin bottom left, the texture
// on unit 0 and no vertex array object.
void beginRawQuadFrame(GLuint program, GLint mvp, GLuint texture);
// Points the program's attributes at the engine's quads (ccV3F_C4B_T2F) in the bound array
// buffer.
void pointQuadAttributes();

// The raw references' program: attributes a_position (0), a_color (1), a_texCoord (2);
// uniforms u_mvp and u_texture; colour times texel. 0 when it does not build.
GLuint linkQuadProgram();

}

#endif
