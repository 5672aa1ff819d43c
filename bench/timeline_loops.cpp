// A layout's looping timeline over a deep document: a root of 16 branches, each a chain of 250
// nodes (4,001 nodes, 251 deep), every node but the root turning over a 1 s loop chained to
// itself, on a stage node the benchmark keeps running.
//
// Rows: one start of the loop (wall time per start, "allocations/start"); a steady frame of the
// action manager inside a loop ("allocations/frame": 0 expected); and one start of the layout
// the game took off stage with clean-up, so that every node's clean-up is seen and each node is
// looked for in the layout's tree, off stage, before it turns again.

#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCData.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "support/CCBWriter.h"

using namespace lantern;
using lantern::extension::CCBAnimationManager;
using lantern::extension::CCBReader;
using lantern::extension::CCData;
using lantern::extension::CCNodeLoaderLibrary;
using lantern::extension::kCCBPropTypeDegrees;
using namespace lantern_test;
using namespace lantern_test::ccbvalue;

namespace {

const int kBranches = 16;
const int kDepth = 250;
const float kFrame = 1.0f / 60.0f;

CCBNodeSpec turningNode()
{
    CCBNodeSpec node{"CCNode"};
    node.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                    {CCBKeyframeSpec{0, 1, 0, floatValue(0)}, CCBKeyframeSpec{1, 1, 0, floatValue(10)}}}}}};
    return node;
}

std::vector<uint8_t> deepDocument()
{
    CCBNodeSpec root{"CCNode"};
    for (int branch = 0; branch < kBranches; ++branch)
    {
        CCBNodeSpec chain = turningNode();
        for (int depth = 1; depth < kDepth; ++depth)
        {
            CCBNodeSpec above = turningNode();
            above.children = {chain};
            chain = above;
        }
        root.children.push_back(chain);
    }
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{1, "loop", 0, 0, {}, {}}}, -1);
    writer.writeNode(root);
    return writer.document();
}

// The document read and on stage for one row; closed with it.
class Layout
{
public:
    Layout()
    {
        const std::vector<uint8_t> bytes = deepDocument();
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        CCData* data = new CCData(bytes.data(), bytes.size());
        m_root = reader->readNodeGraphFromData(data, nullptr, CCSize(480, 320));
        data->release();
        reader->release();
        m_stage = CCNode::create();
        m_stage->retain();
        m_stage->onEnter();
        if (m_root)
        {
            m_root->retain();
            m_stage->addChild(m_root);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }

    ~Layout()
    {
        m_stage->removeAllChildrenWithCleanup(true);
        m_stage->onExit();
        m_stage->release();
        CC_SAFE_RELEASE(m_root);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }

    bool read() const { return m_root != nullptr; }
    void start() { manager()->runAnimationsForSequenceIdTweenDuration(0, 0); }
    CCNode* root() { return m_root; }
    void putBack() { m_stage->addChild(m_root); }

private:
    CCBAnimationManager* manager() { return static_cast<CCBAnimationManager*>(m_root->getUserObject()); }

    CCNode* m_stage = nullptr;
    CCNode* m_root = nullptr;
};

// False, with the row skipped, when the document was refused.
bool readFor(benchmark::State& state, const Layout& layout)
{
    if (!layout.read())
    {
        state.SkipWithError("the document was refused");
    }
    return layout.read();
}

void frame()
{
    CCDirector::sharedDirector()->getScheduler()->update(kFrame);
}

void BM_TimelineStart(benchmark::State& state)
{
    Layout layout;
    if (!readFor(state, layout))
    {
        return;
    }
    unsigned long long allocations = 0;
    for (auto _ : state)
    {
        const unsigned long long before = lantern_bench::threadAllocations();
        layout.start();
        allocations += lantern_bench::threadAllocations() - before;
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.counters["allocations/start"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_TimelineStart)->Unit(benchmark::kMillisecond);

void BM_TimelineSteadyFrame(benchmark::State& state)
{
    Layout layout;
    if (!readFor(state, layout))
    {
        return;
    }
    unsigned long long allocations = 0;
    int inLoop = 0;
    for (auto _ : state)
    {
        if (inLoop == 0)
        {
            // A fresh start every half loop, so that no measured frame holds the loop's end.
            state.PauseTiming();
            layout.start();
            frame();
            CCPoolManager::sharedPoolManager()->pop();
            inLoop = 30;
            state.ResumeTiming();
        }
        --inLoop;
        const unsigned long long before = lantern_bench::threadAllocations();
        frame();
        allocations += lantern_bench::threadAllocations() - before;
    }
    state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_TimelineSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_TimelineStartAfterTheLayoutWasCleanedUp(benchmark::State& state)
{
    Layout layout;
    if (!readFor(state, layout))
    {
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        layout.root()->removeFromParentAndCleanup(true);
        state.ResumeTiming();
        layout.start();
        state.PauseTiming();
        layout.putBack();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimelineStartAfterTheLayoutWasCleanedUp)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
