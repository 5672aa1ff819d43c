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

#include "BenchScene.h"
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
using lantern_bench::kSurfaceHeight;
using lantern_bench::kSurfaceWidth;

namespace {

const int kWarmUpFrames = 30;
// Longer than any run: the turn is under way in every measured frame.
const float kTurnSeconds = 600.0f;

typedef lantern_bench::FrameTimes FrameSample;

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

// The scene keeps its visit's draw calls: the director resets the count after the frame.
FrameSample engineFrame(const lantern_bench::CountingScene* scene)
{
    FrameSample sample = lantern_bench::runDirectorFrame(frameClock(), true);
    sample.draws = scene->draws;
    return sample;
}

void runPicture(benchmark::State& state, bool pageTurn)
{
    if (!lantern_bench::startHeadlessEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    lantern_bench::CountingScene* scene = lantern_bench::createScene<lantern_bench::CountingScene>();
    CCNode* node = picture();
    scene->addChild(node);
    lantern_bench::showScene(scene);
    if (pageTurn)
    {
        node->runAction(CCPageTurn3D::create(kTurnSeconds, CCSize(16, 12)));
    }
    const std::vector<FrameSample> samples = lantern_bench::measureFrames(state, kWarmUpFrames, [scene] { return engineFrame(scene); });
    lantern_bench::reportFrameTimes(state, samples);
    node->stopAllActions();
    lantern_bench::clearScene(frameClock());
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
