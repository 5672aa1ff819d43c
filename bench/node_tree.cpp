// Building node trees: N children under one parent, and a chain N levels deep built from the
// top (each node added under the last one) and from the bottom (each node taking the chain
// below it). The nodes are made once; an iteration builds the tree and takes it apart again
// (leaves first, so no removal walks a subtree). The reference retains the same nodes into a
// plain vector and releases them, the least a child list can cost.

#include <benchmark/benchmark.h>

#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"

using namespace lantern;

namespace {

class Nodes
{
public:
    explicit Nodes(size_t count)
    {
        m_nodes.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            m_nodes.push_back(new CCNode());
        }
    }
    ~Nodes()
    {
        for (CCNode* node : m_nodes)
        {
            node->release();
        }
    }
    CCNode* operator[](size_t i) const { return m_nodes[i]; }
    size_t size() const { return m_nodes.size(); }

private:
    std::vector<CCNode*> m_nodes;
};

void FlatChildren(benchmark::State& state)
{
    Nodes nodes(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state)
    {
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            nodes[0]->addChild(nodes[i]);
        }
        nodes[0]->removeAllChildrenWithCleanup(true);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Takes a chain apart from its bottom node up.
void unchain(const Nodes& nodes)
{
    for (size_t i = nodes.size() - 1; i > 0; --i)
    {
        nodes[i]->removeFromParentAndCleanup(true);
    }
}

void ChainFromTheTop(benchmark::State& state)
{
    Nodes nodes(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state)
    {
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            nodes[i - 1]->addChild(nodes[i]);
        }
        unchain(nodes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void ChainFromTheBottom(benchmark::State& state)
{
    Nodes nodes(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state)
    {
        for (size_t i = nodes.size() - 1; i > 0; --i)
        {
            nodes[i - 1]->addChild(nodes[i]);
        }
        unchain(nodes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void ReferenceRetainIntoVector(benchmark::State& state)
{
    Nodes nodes(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state)
    {
        std::vector<CCNode*> children;
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            nodes[i]->retain();
            children.push_back(nodes[i]);
        }
        benchmark::DoNotOptimize(children.data());
        for (CCNode* child : children)
        {
            child->release();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

}

BENCHMARK(FlatChildren)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceRetainIntoVector)->Arg(200000)->Arg(1024)->Unit(benchmark::kMillisecond);
// The deepest chain a tree may hold.
BENCHMARK(ChainFromTheTop)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainFromTheBottom)->Arg(1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Nodes take the director's scheduler and action manager.
    CCDirector::sharedDirector();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
