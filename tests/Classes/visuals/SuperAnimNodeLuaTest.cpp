/*
 * Tests SuperAnimNode as scripts use it: playing labelled sections, the frame cursor under
 * stepping, speed, pause and odd time steps, time events and section ends sent to a listener, and
 * what keeps node and listener alive as scripts let them go. The fixture writes a generated .sam
 * file into a fresh temp folder, then runs a script that makes a SuperAnimNodeLayer whose callback
 * appends every notice to trace, and a node with id 7 that notifies that layer. Tests step the
 * node with update and read and clear the notices with taken(). TearDown releases both, unloads
 * every definition and deletes the folder.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "SuperAnimDefMgr.h"
#include "cocoa/CCPoolManager.h"
#include "support/LogLines.h"
#include "support/SamWriter.h"
#include "support/TimeTable.h"
#include "SuperAnimNode.h"
#include "SuperAnimNodeLayer.h"

using namespace lantern_test;

namespace {

// Ten frames at 10 per second, so a step of 0.1 s is one frame: "walk" 0-5, "one" 6,
// "tail" 7-9. No images: these cases follow the clock, not the drawing.
SamFile traceFile()
{
    SamFile file;
    file.frameRate = 10;
    // Read back as a 64 x 32 content size, a twentieth of these values.
    file.width = 20 * 64;
    file.height = 20 * 32;
    // Frames 0 to 9; each label starts a section that runs to the next label or the last frame.
    file.frames.resize(10);
    file.frames[0].label = "walk";
    file.frames[6].label = "one";
    file.frames[7].label = "tail";
    return file;
}

class SuperAnimLua : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // mkdtemp fills in the Xs in place, so the name must be a writable array.
        char folder[] = "/tmp/sam-lua-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/hero.sam";
        ASSERT_TRUE(writeSamFile(m_path, traceFile()));
        // run gives back the script's error text, empty on success. record turns each argument
        // into a string and joins them with spaces; steps defaults to one 0.1 s frame; the node's
        // id 7 shows in each notice.
        ASSERT_EQ(run("PATH = '" + m_path + "'\n"
                      "trace = {}\n"
                      "function record(...)\n"
                      "  local parts = {}\n"
                      "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
                      "  trace[#trace + 1] = table.concat(parts, ' ')\n"
                      "end\n"
                      "function steps(n, dt) for i = 1, n do node:update(dt or 0.1) end end\n"
                      "function taken() local t = table.concat(trace, '|') trace = {} return t end\n"
                      "layer = SuperAnimNodeLayer:create()\n"
                      "layer:retain()\n"
                      "layer:setFunc(CCCallFunc:create(record))\n"
                      "node = SuperAnimNode:create(PATH, 7, layer.__SuperAnimNodeListener__)\n"
                      "node:retain()\n"),
                  "");
    }

    void TearDown() override
    {
        run("node:release() layer:release()");
        SuperAnim::SuperAnimDefMgr::GetInstance()->UnloadAllSuperAnim();
        std::filesystem::remove_all(m_folder);
        GameTest::TearDown();
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(SuperAnimLua, ASectionWithoutLoopEndsOnItsLastFrameAndRepeatsTheNotice)
{
    // PlaySection gives the section name as its second result.
    EXPECT_EQ(eval("select(2, node:PlaySection('walk'))"), "walk");
    EXPECT_EQ(eval("node:IsPlaying()"), "true");
    EXPECT_EQ(eval("node:GetCurSectionName()"), "walk");
    EXPECT_EQ(run("steps(4)"), "");
    EXPECT_EQ(eval("taken()"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "4");
    EXPECT_EQ(run("steps(1)"), "");
    // The fifth step reaches frame 5, the last of walk, and ends the section; the cursor stays
    // there.
    EXPECT_EQ(eval("taken()"), "end walk 7");
    EXPECT_EQ(eval("node:GetCurFrame()"), "5");
    // Within one frame period nothing is heard; every further period repeats the end.
    EXPECT_EQ(run("steps(1, 0.05) steps(2)"), "");
    EXPECT_EQ(eval("taken()"), "end walk 7|end walk 7");
    EXPECT_EQ(eval("node:GetCurFrame()"), "5");
}

TEST_F(SuperAnimLua, ALoopRestartsBeforeTheNoticeAndArmsItsEventsAgain)
{
    // registerTimeEvent(section, time, id) gives the section name back; the second time, 1.5, lies
    // beyond the half-second section.
    ASSERT_EQ(eval("node:registerTimeEvent('walk', 0, 1)"), "walk");
    ASSERT_EQ(eval("node:registerTimeEvent('walk', 1.5, 2)"), "walk");
    ASSERT_EQ(eval("node:PlaySection('walk', true)"), "true");
    EXPECT_EQ(run("steps(1, 0.05)"), "");
    // Half a frame in, the event at 0 is due.
    EXPECT_EQ(eval("taken()"), "event walk 7 1");
    EXPECT_EQ(run("steps(4)"), "");
    EXPECT_EQ(eval("taken()"), "");
    // The step that reaches the last frame: the event at 1, then the end after the restart.
    EXPECT_EQ(run("steps(1)"), "");
    EXPECT_EQ(eval("taken()"), "event walk 7 2|end walk 7");
    // The cursor reads 0 right after the end is reported: the loop restarted within that same
    // step.
    EXPECT_EQ(eval("node:GetCurFrame()"), "0");
    EXPECT_EQ(run("steps(1, 0.05)"), "");
    // The restart has armed the event at 0 again.
    EXPECT_EQ(eval("taken()"), "event walk 7 1");
}

TEST_F(SuperAnimLua, EventsDueTogetherAreAllReportedInRegistrationOrder)
{
    // Four walk events (ids 30, 21, 10, then two with id 20) and one for a section that never
    // plays.
    run("node:registerTimeEvent('walk', 0.6, 30) node:registerTimeEvent('walk', 0.4, 21)"
        " node:registerTimeEvent('walk', 0.2, 10) node:registerTimeEvent('walk', 0.3, 20)"
        " node:registerTimeEvent('walk', 0.8, 20) node:registerTimeEvent('nope', 0.1, 99)");
    // The first event of that id goes; the later one stays.
    EXPECT_EQ(eval("node:removeTimeEvent('walk', 20)"), "walk");
    run("node:PlaySection('walk')");
    EXPECT_EQ(run("steps(1, 0.2)"), "");
    // After one 0.2 s step the events registered at 0.4 and 0.2 are both due and come in
    // registration order, 21 before 10. Two more frames bring 30 and the remaining 20; the removed
    // one at 0.3 is never heard.
    EXPECT_EQ(eval("taken()"), "event walk 7 21|event walk 7 10");
    EXPECT_EQ(run("steps(2)"), "");
    EXPECT_EQ(eval("taken()"), "event walk 7 30|event walk 7 20");
}

TEST_F(SuperAnimLua, AOneFrameSectionIsOverAtOnce)
{
    run("node:registerTimeEvent('one', 0.5, 3)");
    ASSERT_EQ(eval("node:PlaySection('one')"), "true");
    // A single-frame section lasts 0 s, so its event at 0.5 is due on the first tiny step, and the
    // end comes one frame later.
    EXPECT_EQ(eval("node:GetLastTime()"), "0");
    EXPECT_EQ(run("steps(1, 0.01)"), "");
    EXPECT_EQ(eval("taken()"), "event one 7 3");
    EXPECT_EQ(run("steps(1)"), "");
    EXPECT_EQ(eval("taken()"), "end one 7");
}

TEST_F(SuperAnimLua, SpeedScalesTheAdvanceAndTheLength)
{
    run("node:PlaySection('walk')");
    // Five frames at 10 a second; speed 2 halves that, and two 0.1 s steps then advance four
    // frames.
    EXPECT_EQ(eval("node:GetLastTime()"), "0.5");
    run("node:setSpeedFactor(2)");
    EXPECT_EQ(eval("node:GetLastTime()"), "0.25");
    EXPECT_EQ(run("steps(2)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "4");
}

TEST_F(SuperAnimLua, BackwardAndEndlessStepsStayInsideTheSection)
{
    // tail is frames 7 to 9; steps backward stop at its first frame.
    run("node:PlaySection('tail') node:setSpeedFactor(-3)");
    EXPECT_EQ(run("steps(2)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "7");
    run("node:setSpeedFactor(1)");
    // One frame forward, then a step of -1 s, lands back on 7.
    EXPECT_EQ(run("steps(1) steps(1, -1)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "7");
    // Infinite and NaN steps leave the cursor alone and report nothing.
    EXPECT_EQ(run("steps(1, math.huge) steps(1, 0/0) steps(1, -math.huge)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "7");
    EXPECT_EQ(eval("taken()"), "");
    run("node:setSpeedFactor(1e38)");
    // A huge step at a huge speed leaves the cursor where it was, while a step of 1e30 at speed 1
    // runs to frame 9 and ends the section.
    EXPECT_EQ(run("steps(1, 1e38)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "7");
    run("node:setSpeedFactor(1)");
    EXPECT_EQ(run("steps(1, 1e30)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "9");
    EXPECT_EQ(eval("taken()"), "end tail 7");
}

TEST_F(SuperAnimLua, PauseHoldsTheFrameAndResumeGoesOn)
{
    // Paused after two frames, the node counts as not playing and ignores steps until resumed.
    run("node:PlaySection('walk') steps(2) node:Pause()");
    EXPECT_EQ(eval("node:IsPause()"), "true");
    EXPECT_EQ(eval("node:IsPlaying()"), "false");
    EXPECT_EQ(run("steps(3)"), "");
    EXPECT_EQ(eval("node:GetCurFrame()"), "2");
    run("node:Resume() steps(1)");
    EXPECT_EQ(eval("node:GetCurFrame()"), "3");
}

TEST_F(SuperAnimLua, SectionRequestsAndTheirNames)
{
    EXPECT_EQ(eval("node:HasSection('tail')"), "true");
    // HasSection gives the asked name second; a prefix of a label does not match.
    EXPECT_EQ(eval("select(2, node:HasSection('tai'))"), "tai");
    EXPECT_EQ(eval("node:HasSection('tai')"), "false");
    EXPECT_EQ(eval("node:PlaySection('')"), "false");
    EXPECT_EQ(eval("node:IsPlaying()"), "false");
    EXPECT_EQ(eval("select(2, node:PlaySection('nope'))"), "nope");
    EXPECT_EQ(eval("node:GetId()"), "7");
    EXPECT_EQ(eval("node:getContentSize().width"), "64");
    EXPECT_EQ(eval("node:getContentSize().height"), "32");
    // A missing name or a nil self fails in the binding with an error text the script can read.
    EXPECT_NE(eval("node:PlaySection()").find("error in function 'PlaySection'."), std::string::npos);
    EXPECT_NE(eval("SuperAnimNode.PlaySection(nil, 'walk')").find("invalid 'self' in function 'PlaySection'"),
              std::string::npos);
}

TEST_F(SuperAnimLua, TheLayerForwardsWhatScriptsDeliverAndDropsWithoutCallback)
{
    // OnAnimSectionEnd(3, 'x') reaches the callback as end, x, 3 and OnTimeEvent(4, 'y', 5) as
    // event, y, 4, 5, in the order called.
    run("layer:OnAnimSectionEnd(3, 'x') layer:OnTimeEvent(4, 'y', 5)");
    EXPECT_EQ(eval("taken()"), "end x 3|event y 4 5");
    run("layer:setFunc(nil) layer:OnAnimSectionEnd(3, 'x')");
    EXPECT_EQ(eval("taken()"), "");
}

TEST_F(SuperAnimLua, UnloadingEveryDefinitionLeavesNodesToLoadAgain)
{
    SuperAnim::SuperAnimDefMgr* defs = SuperAnim::SuperAnimDefMgr::GetInstance();
    // The fixture's node loaded the one definition; PlaySection after the unload loads it again
    // from the node's path.
    EXPECT_EQ(defs->definitionCount(), 1u);
    EXPECT_EQ(run("GameManager:UnLoadAllSam()"), "");
    EXPECT_EQ(defs->definitionCount(), 0u);
    EXPECT_EQ(eval("node:PlaySection('tail')"), "true");
    EXPECT_EQ(defs->definitionCount(), 1u);
}

// The listener takes the node out of the scene at its first notice, and so lets go of its
// last holder; the node still reports the rest of that step.
TEST_F(SuperAnimLua, AListenerMayTakeTheNodeAwayWhileItIsTold)
{
    // Node 9 sits in holder with an event at 0 in the one-frame section; the new callback takes it
    // out of holder at the first notice.
    ASSERT_EQ(run("holder = CCNode:create() holder:retain()\n"
                  "other = SuperAnimNode:create(PATH, 9, layer.__SuperAnimNodeListener__)\n"
                  "holder:addChild(other)\n"
                  "other:registerTimeEvent('one', 0, 4)\n"
                  "other:PlaySection('one')\n"
                  "layer:setFunc(CCCallFunc:create(function(...)\n"
                  "  record(...)\n"
                  "  if other then other:removeFromParentAndCleanup(true) other = nil end\n"
                  "end))\n"),
              "");
    // Drains the autorelease pool, so holder is left as the node's only owner.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    // The local keeps a script reference to call update through, since the callback sets other to
    // nil.
    EXPECT_EQ(run("local stepped = other stepped:update(0.1)"), "");
    EXPECT_EQ(eval("taken()"), "event one 9 4|end one 9");
    // The node was removed from holder, yet both notices of the step came.
    EXPECT_EQ(eval("holder:getChildrenCount()"), "0");
    run("holder:release()");
}

// However its other holders let the listener go (it never had one, the script takes it out
// of its parent, it takes itself out while it is told, another listener replaces it), the
// node still holds the one it calls: every notice of the step reaches a live listener.
TEST_F(SuperAnimLua, TheNodeHoldsTheListenerItCalls)
{
    const struct
    {
        const char* how;
        const char* letGo;
        const char* heard;
    } cases[] = {
        {"held by nothing", "other = nil", "other event one 9 4|other end one 9"},
        {"taken out by the script", "holder:addChild(other) holder:removeChild(other, true) other = nil",
         "other event one 9 4|other end one 9"},
        {"taking itself out while told",
         "holder:addChild(other)\n"
         "other:setFunc(CCCallFunc:create(function(...)\n"
         "  record('other', ...)\n"
         "  if other then holder:removeChild(other, true) other = nil end\n"
         "end))",
         "other event one 9 4|other end one 9"},
        {"replaced by Init",
         "watched:Init(PATH, 9, layer.__SuperAnimNodeListener__) watched:PlaySection('one') other = nil",
         "event one 9 4|end one 9"},
    };
    ASSERT_EQ(run("holder = CCNode:create() holder:retain()"), "");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        // Each case gets a fresh listener layer whose notices are prefixed with other, and a
        // retained node 9 with an event at 0.
        ASSERT_EQ(run("other = SuperAnimNodeLayer:create()\n"
                      "other:setFunc(CCCallFunc:create(function(...) record('other', ...) end))\n"
                      "watched = SuperAnimNode:create(PATH, 9, other.__SuperAnimNodeListener__)\n"
                      "watched:retain()\n"
                      "watched:registerTimeEvent('one', 0, 4)\n"
                      "watched:PlaySection('one')\n"),
                  "");
        ASSERT_EQ(run(c.letGo), "");
        // Collects what the script dropped and drains the pool, so no script or pool reference
        // keeps the listener alive when the node steps.
        run("collectgarbage()");
        lantern::CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(run("watched:update(0.1)"), "");
        // In the Init case the fixture's layer replaced other, so unprefixed notices are heard.
        EXPECT_EQ(eval("taken()"), c.heard);
        run("watched:release() watched = nil");
        lantern::CCPoolManager::sharedPoolManager()->pop();
    }
    run("holder:release()");
}

// A layer that notes its own end.
class EndNotingLayer : public SuperAnim::SuperAnimNodeLayer
{
public:
    // The destructor sets the flag, so the test sees when the layer is freed.
    explicit EndNotingLayer(bool* ended) : m_ended(ended) {}
    ~EndNotingLayer() override { *m_ended = true; }

private:
    bool* m_ended;
};

// The usual listener is the node's parent: each holds the other until the node is cleaned
// up, which leaving the scene for good does, and then both go.
TEST_F(SuperAnimLua, AParentListenerAndItsNodeGoTogetherWhenTheyLeaveTheScene)
{
    const struct
    {
        const char* how;
        std::function<void(lantern::CCNode* scene, lantern::CCNode* parent)> leave;
    } cases[] = {
        {"removed with cleanup", [](lantern::CCNode*, lantern::CCNode* parent) { parent->removeFromParentAndCleanup(true); }},
        {"the scene cleaned up", [](lantern::CCNode* scene, lantern::CCNode*) {
             // The scene's own cleanup must free the pair: the removal after it does no cleanup of
             // its own.
             scene->cleanup();
             scene->removeAllChildrenWithCleanup(false);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        bool ended = false;
        lantern::CCNode* scene = lantern::CCNode::create();
        scene->retain();
        EndNotingLayer* parent = new EndNotingLayer(&ended);
        // Made with new, so it is initialised and autoreleased by hand before the scene holds it.
        ASSERT_TRUE(parent->init());
        parent->autorelease();
        scene->addChild(parent);
        // The parent is also the node's listener.
        SuperAnim::SuperAnimNode* node = SuperAnim::SuperAnimNode::create(m_path, 3, parent);
        ASSERT_NE(node, nullptr);
        parent->addChild(node);
        lantern::CCPoolManager::sharedPoolManager()->pop();
        // After the pool lets go, the scene holds the parent, and parent and node hold each other.
        EXPECT_FALSE(ended);
        c.leave(scene, parent);
        lantern::CCPoolManager::sharedPoolManager()->pop();
        // Once nothing else holds them, the layer has been freed.
        EXPECT_TRUE(ended);
        scene->release();
    }
}

// Counts section ends and notes when the last came.
class LoopListener : public SuperAnim::SuperAnimNodeListener
{
public:
    // Notes the stepper's clock and step size at each section end.
    explicit LoopListener(const FrameStepper* clock) : m_clock(clock) {}
    void OnAnimSectionEnd(int, const std::string&) override
    {
        ++ends;
        lastEnd = m_clock->time();
        lastStep = m_clock->lastStep();
    }
    void OnTimeEvent(int, const std::string&, int) override {}

    unsigned int ends = 0;
    double lastEnd = 0;
    float lastStep = 0;

private:
    const FrameStepper* m_clock;
};

// A looping section of d seconds (whole frames at 60 a second) ends once a loop and the n-th
// end comes within a frame of n loops: the cursor's float sum reaches a frame a rounding
// short, and the restart keeps what the step ran past the end. A loop shorter than the
// longest step may be passed over, never ended twice.
TEST_F(SuperAnimLua, ALoopingSectionEndsOnceALoopAndOnTime)
{
    const int kFrameRate = 60;
    forEachTimeCase([this](float duration, unsigned int loops, const FrameSteps& steps) {
        // Whole frames, at least one: a duration of 0.5 s gives frame 30, a 31-frame file and a
        // loop of 30 / 60 = 0.5 s.
        const int lastFrame = std::max(1, static_cast<int>(std::lround(duration * kFrameRate)));
        SamFile file;
        file.frameRate = kFrameRate;
        file.frames.resize(lastFrame + 1);
        file.frames[0].label = "loop";
        // Named by frame count, so each length gets its own file.
        const std::string path = m_folder + "/loop" + std::to_string(lastFrame) + ".sam";
        ASSERT_TRUE(writeSamFile(path, file));

        FrameStepper stepper(steps);
        LoopListener listener(&stepper);
        SuperAnim::SuperAnimNode* node = SuperAnim::SuperAnimNode::create(path, 1, &listener);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->PlaySection("loop", true));
        const double loop = static_cast<double>(lastFrame) / kFrameRate;
        const double expected = loop * loops;
        // Steps until the wanted ends arrive or a second past when the last should have come.
        while (listener.ends < loops && stepper.time() < expected + 1.0)
        {
            node->update(stepper.next());
        }
        // Exact counts and timing are only required when no step is longer than a loop.
        if (loop >= stepper.longestStep())
        {
            EXPECT_EQ(listener.ends, loops);
            EXPECT_TRUE(endedWithinOneFrame(listener.lastEnd, listener.lastStep, expected));
        }
        else
        {
            EXPECT_LE(listener.ends, loops);
        }
    });
}

TEST_F(SuperAnimLua, AFileThatDoesNotLoadGivesNil)
{
    LogLines log;
    // A missing file makes create give nil and log an error naming the path.
    EXPECT_EQ(eval("SuperAnimNode:create(PATH .. '.missing', 1, layer.__SuperAnimNodeListener__)"), "nil");
    bool boxed = false;
    for (const std::string& line : log.lines())
    {
        boxed = boxed || line.find("Error: Can't load the SuperAnim " + m_path + ".missing.") != std::string::npos;
    }
    EXPECT_TRUE(boxed);
    // The failed load adds no definition to the one the fixture has.
    EXPECT_EQ(SuperAnim::SuperAnimDefMgr::GetInstance()->definitionCount(), 1u);
}

}
