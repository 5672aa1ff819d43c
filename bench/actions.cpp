// The action manager's frame step, without drawing: 2,000 nodes each running a move there and
// back for ever or a move followed by an eased turn (steady), and 2,000 nodes each replacing its
// actions from inside its own pass every half second, a fifteenth of them each frame, as a
// looping timeline does (restarts; the frame's autorelease pool is drained in the frame, as the
// director does); and repeats 4,294,967,295 times of a call, run by the manager and inside a
// sequence, and of a tiny move, whose frames run the repetitions one update allows.
//
// Per frame: wall time (the reported iteration time) and the heap allocations the step made
// (counter "allocations/frame": 0 expected for the steady nodes); for the repeats, the calls and
// the moved node's x a frame ("calls/frame", "x/frame": 100,000 of the one repeated).

#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

#include "AllocationCounter.h"
#include "CCDirector.h"
#include "actions/CCActionManager.h"
#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCEaseIn.h"
#include "actions/CCMoveBy.h"
#include "actions/CCRepeat.h"
#include "actions/CCRepeatForever.h"
#include "actions/CCRotateBy.h"
#include "actions/CCSequence.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"

using namespace lantern;

namespace {

const int kNodes = 2000;
const float kFrame = 1.0f / 60.0f;
// Frames between two restarts of one node's actions.
const int kRestartFrames = 30;

CCActionManager* manager()
{
    return CCDirector::sharedDirector()->getActionManager();
}

// Counts its calls; replaces its actions from the call when asked.
class Target : public CCNode
{
public:
    Target()
    {
        init();
        onEnter();
    }
    ~Target() override = default;

    void called() { ++calls; }
    void restart()
    {
        stopAllActions();
        runAction(restartAfter(kRestartFrames * kFrame));
    }
    CCFiniteTimeAction* restartAfter(float seconds)
    {
        return CCSequence::createWithTwoActions(CCDelayTime::create(seconds),
                                                CCCallFunc::create(this, callfunc_selector(Target::restart)));
    }
    CCFiniteTimeAction* call() { return CCCallFunc::create(this, callfunc_selector(Target::called)); }

    unsigned long calls = 0;
};

// Nodes made, running and held for one benchmark; stopped and freed with it.
class Targets
{
public:
    explicit Targets(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_nodes.push_back(new Target());
        }
    }
    ~Targets()
    {
        for (Target* node : m_nodes)
        {
            node->stopAllActions();
            node->onExit();
            node->release();
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    Target* operator[](size_t i) const { return m_nodes[i]; }
    size_t size() const { return m_nodes.size(); }

private:
    std::vector<Target*> m_nodes;
};

CCAction* steadyAction(int i)
{
    if (i % 2 == 0)
    {
        CCMoveBy* there = CCMoveBy::create(0.5f, CCPoint(10, 0));
        return CCRepeatForever::create(CCSequence::createWithTwoActions(there, there->reverse()));
    }
    return CCRepeatForever::create(CCSequence::createWithTwoActions(
        CCMoveBy::create(0.25f, CCPoint(0, 4)), CCEaseIn::create(CCRotateBy::create(0.75f, 90), 2)));
}

void BM_ActionManagerSteadyNodes(benchmark::State& state)
{
    Targets nodes(kNodes);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i]->runAction(steadyAction(static_cast<int>(i)));
    }
    CCPoolManager::sharedPoolManager()->pop();
    for (int frame = 0; frame < 60; ++frame)
    {
        manager()->update(kFrame);
    }
    const unsigned long long before = lantern_bench::threadAllocations();
    for (auto _ : state)
    {
        manager()->update(kFrame);
    }
    state.counters["allocations/frame"] =
        static_cast<double>(lantern_bench::threadAllocations() - before) / static_cast<double>(state.iterations());
}

void BM_ActionManagerRestartsInTheirOwnPass(benchmark::State& state)
{
    Targets nodes(kNodes);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i]->runAction(nodes[i]->restartAfter(static_cast<float>(i % kRestartFrames) * kFrame));
    }
    CCPoolManager::sharedPoolManager()->pop();
    for (int frame = 0; frame < 2 * kRestartFrames; ++frame)
    {
        manager()->update(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
    }
    const unsigned long long before = lantern_bench::threadAllocations();
    for (auto _ : state)
    {
        manager()->update(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(lantern_bench::threadAllocations() - before) / static_cast<double>(state.iterations());
}

// The repeat of a call alone (0), of a call as the first of a sequence (1), and of a move of a
// tenth of a microsecond alone (2), whose frames are due 166,666 repetitions each.
void BM_RepeatOfAHugeCount(benchmark::State& state)
{
    Targets nodes(1);
    Target* node = nodes[0];
    CCFiniteTimeAction* repeat = state.range(0) == 2 ? CCRepeat::create(CCMoveBy::create(1e-7f, CCPoint(1, 0)), UINT_MAX)
                                                     : CCRepeat::create(node->call(), UINT_MAX);
    node->runAction(state.range(0) == 1 ? CCSequence::createWithTwoActions(repeat, node->call()) : repeat);
    CCPoolManager::sharedPoolManager()->pop();
    manager()->update(kFrame);
    const unsigned long before = node->calls;
    const float xBefore = node->getPositionX();
    for (auto _ : state)
    {
        manager()->update(kFrame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["calls/frame"] = static_cast<double>(node->calls - before) / frames;
    state.counters["x/frame"] = static_cast<double>(node->getPositionX() - xBefore) / frames;
}

}

BENCHMARK(BM_ActionManagerSteadyNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionManagerRestartsInTheirOwnPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepeatOfAHugeCount)->Arg(0)->Arg(1)->Arg(2)->Iterations(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
