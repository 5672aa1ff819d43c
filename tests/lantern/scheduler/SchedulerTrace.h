#ifndef LANTERN_TEST_SCHEDULERTRACE_H
#define LANTERN_TEST_SCHEDULERTRACE_H

// Scheduler test helpers: targets and a script engine that write every call into one
// shared trace, with hooks that let a callback change the schedule while it runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CCScheduler.h"
#include "cocoa/CCPoolManager.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/RecordingScriptEngine.h"

namespace lantern_test {

using Trace = std::vector<std::string>;

inline std::string seconds(float dt)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%g", dt);
    return buf;
}

// A scheduled object: "name.update dt", "name.tickA dt", "name.tickB dt", "name.tickC dt",
// "~name".
class Tracer : public lantern::CCObject
{
public:
    Tracer(std::string name, Trace* trace) : m_name(std::move(name)), m_trace(trace) {}
    ~Tracer() override
    {
        m_trace->push_back("~" + m_name);
        if (onDestroy)
        {
            onDestroy();
        }
    }

    static Tracer* create(std::string name, Trace* trace)
    {
        auto* tracer = new Tracer(std::move(name), trace);
        tracer->autorelease();
        return tracer;
    }

    void update(float dt) override { log("update", dt, onUpdate); }
    void tickA(float dt) { log("tickA", dt, onTickA); }
    void tickB(float dt) { log("tickB", dt, onTickB); }
    void tickC(float dt) { log("tickC", dt, onTickC); }

    std::function<void()> onUpdate;
    std::function<void()> onTickA;
    std::function<void()> onTickB;
    std::function<void()> onTickC;
    std::function<void()> onDestroy;

private:
    void log(const char* what, float dt, const std::function<void()>& hook)
    {
        m_trace->push_back(m_name + "." + what + " " + seconds(dt));
        if (hook)
        {
            hook();
        }
    }

    std::string m_name;
    Trace* m_trace;
};

// Script calls land in the shared trace as "script handler dt" after being recorded.
class TraceEngine : public RecordingScriptEngine
{
public:
    TraceEngine(Record* record, Trace* trace) : RecordingScriptEngine(record), m_trace(trace) {}

    int executeSchedule(int nHandler, float dt, lantern::CCNode* pNode) override
    {
        int result = RecordingScriptEngine::executeSchedule(nHandler, dt, pNode);
        m_trace->push_back("script " + std::to_string(nHandler) + " " + seconds(dt));
        if (onSchedule)
        {
            onSchedule(nHandler);
        }
        return result;
    }

    std::function<void(int)> onSchedule;

private:
    Trace* m_trace;
};

class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = new TraceEngine(&record, &trace);
        lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
        scheduler = new lantern::CCScheduler();
    }

    void TearDown() override
    {
        engine->onSchedule = nullptr;
        // The scheduler gives script handlers back, so the engine goes last.
        CC_SAFE_RELEASE_NULL(scheduler);
        lantern::CCPoolManager::sharedPoolManager()->pop();
        lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    Tracer* tracer(const std::string& name) { return Tracer::create(name, &trace); }

    // Releases what was autoreleased so far, as the director does after each frame.
    static void drainPool() { lantern::CCPoolManager::sharedPoolManager()->pop(); }

    // Runs one frame and returns what it called.
    Trace frame(float dt)
    {
        trace.clear();
        scheduler->update(dt);
        return trace;
    }

    RecordingScriptEngine::Record record;
    Trace trace;
    TraceEngine* engine = nullptr;
    lantern::CCScheduler* scheduler = nullptr;
};

}

#endif
