// A full-screen page turn on a 640 x 960 headless surface, a fixed 1/60 s a frame, through the
// director's frame (scheduler, the effect's update of its 17 x 13 points, the picture drawn
// into the grid's texture and back through the mesh, buffer swap). Beside it, the same frame
// of the same picture without a grid: the reference the grid's cost is read against.
//
// Per frame: wall time to glFinish (the reported iteration time), the director's frame on
// the main thread (wall and thread CPU time) and the draw calls. Counters give the median and
// the 95th percentile over the measured frames.

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "BenchClocks.h"
#include "HeadlessEngine.h"
#include "CCDirector.h"
#include "actions/CCPageTurn3D.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"

using namespace lantern;
using lantern_bench::frameClock;
using lantern_bench::kFixedDt;
using lantern_bench::kSurfaceHeight;
using lantern_bench::kSurfaceWidth;
using lantern_bench::percentile;
using lantern_bench::threadCpuSeconds;
using lantern_bench::wallSeconds;

namespace {

const int kWarmUpFrames = 30;
// Longer than any run: the turn is under way in every measured frame.
const float kTurnSeconds = 600.0f;

struct FrameSample
{
    double frame = 0;
    double engineWall = 0;
    double engineCpu = 0;
    double draws = 0;
};

// A gradient under a checker of coloured squares, filling the surface.
CCNode* picture()
{
    CCNode* node = CCNode::create();
    node->addChild(CCLayerGradient::create(ccc4(40, 40, 160, 255), ccc4(200, 200, 40, 255), CCPoint(1, -1)));
    for (int x = 0; x < kSurfaceWidth; x += 160)
    {
        for (int y = 0; y < kSurfaceHeight; y += 160)
        {
            CCLayerColor* square = CCLayerColor::create(ccc4(230, 60, 60, 255), 80, 80);
            square->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
            node->addChild(square);
        }
    }
    return node;
}

FrameSample engineFrame()
{
    frameClock().advance();
    FrameSample sample;
    const double start = wallSeconds();
    const double cpuStart = threadCpuSeconds();
    CCDirector::sharedDirector()->mainLoop();
    sample.engineWall = wallSeconds() - start;
    sample.engineCpu = threadCpuSeconds() - cpuStart;
    glFinish();
    sample.frame = wallSeconds() - start;
    sample.draws = g_uNumberOfDraws;
    return sample;
}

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

void runPicture(benchmark::State& state, bool pageTurn)
{
    if (!lantern_bench::startHeadlessEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    CCScene* scene = CCScene::create();
    CCNode* node = picture();
    scene->addChild(node);
    showScene(scene);
    if (pageTurn)
    {
        node->runAction(CCPageTurn3D::create(kTurnSeconds, CCSize(16, 12)));
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        engineFrame();
    }
    std::vector<FrameSample> samples;
    for (auto _ : state)
    {
        samples.push_back(engineFrame());
        state.SetIterationTime(samples.back().frame);
    }
    std::vector<double> frame, wall, cpu, draws;
    for (const FrameSample& s : samples)
    {
        frame.push_back(s.frame * 1e3);
        wall.push_back(s.engineWall * 1e3);
        cpu.push_back(s.engineCpu * 1e3);
        draws.push_back(s.draws);
    }
    state.counters["frame_ms_median"] = percentile(frame, 0.5);
    state.counters["frame_ms_p95"] = percentile(frame, 0.95);
    state.counters["engine_wall_ms_median"] = percentile(wall, 0.5);
    state.counters["engine_cpu_ms_median"] = percentile(cpu, 0.5);
    state.counters["engine_cpu_ms_p95"] = percentile(cpu, 0.95);
    state.counters["draw_calls_median"] = percentile(draws, 0.5);
    node->stopAllActions();
    showScene(CCScene::create());
    engineFrame();
}

void BM_GridPageTurnFullScreen(benchmark::State& state)
{
    runPicture(state, true);
}

void BM_GridReferenceNoGrid(benchmark::State& state)
{
    runPicture(state, false);
}

}

BENCHMARK(BM_GridReferenceNoGrid)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPageTurnFullScreen)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
