#ifndef LANTERN_TEST_DIRECTORTESTSUPPORT_H
#define LANTERN_TEST_DIRECTORTESTSUPPORT_H

// Scenes that log their life-cycle calls, a frame clock the test sets by hand, and a fixture
// that draws frames headless with a fresh director per case.

#include <string>
#include <vector>

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFrameClock.h"
#include "support/HeadlessGL.h"

namespace lantern_test {

typedef std::vector<std::string> CallLog;

class LoggingScene : public lantern::CCScene
{
public:
    // Autoreleased, logging "<name> <call>" into log.
    static LoggingScene* create(const std::string& name, CallLog* log);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    ~LoggingScene() override;

private:
    LoggingScene(const std::string& name, CallLog* log) : m_name(name), m_log(log) {}
    void note(const char* call) { m_log->push_back(m_name + " " + call); }

    std::string m_name;
    CallLog* m_log;
};

// Reads what the test last set.
class ManualClock : public lantern::CCFrameClock
{
public:
    double now() override { return m_seconds; }
    void set(double seconds) { m_seconds = seconds; }
    void add(double seconds) { m_seconds += seconds; }

private:
    double m_seconds = 1000.0;
};

// The manual clock is the frame clock of each case; the director is purged at the end.
class DirectorFrameTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }
    // One tick of the display link after the clock moved on by seconds.
    void tick(double seconds);
    // Runs a logging scene of that name as the first scene, one frame on, and clears the log
    // of its entry.
    LoggingScene* runFirst(const std::string& name);

    ManualClock m_clock;
    CallLog m_log;
};

}

#endif
