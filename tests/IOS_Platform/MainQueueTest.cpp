/*
 * Checks MainQueue, a queue whose posted tasks and timers run only when runFrame is called, and
 * BackgroundQueue, which runs work on worker threads and counts it on a main queue. Tasks run in
 * posting order, and timers fall due against a clock that each runFrame advances by its dt
 * argument. waitWhileBackgroundBusy returns at once when no work is counted or a task is already
 * posted, which lets a fixed-frame loop wait for results and then run them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "BackgroundQueue.h"
#include "MainQueue.h"

namespace {

// One frame at 60 frames per second, passed to runFrame as dt.
const double kFrame = 1.0 / 60.0;

TEST(MainQueue, TasksRunOnTheNextFrameInPostingOrder)
{
    MainQueue queue;
    std::vector<std::string> ran;
    // A task posted while a frame runs must not join that frame, so "c" appears only after the
    // second runFrame.
    queue.post([&] {
        ran.push_back("a");
        // Posted while the frame runs: waits for the next one.
        queue.post([&] { ran.push_back("c"); });
    });
    queue.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    queue.runFrame(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    queue.runFrame(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(MainQueue, TimersFallDueOnTheFrameClock)
{
    // Each case is a delay, a frame length and the frame the timer must fire on: 2 s at 1/60 s
    // fires on frame 120, 2 s at 0.5 s on frame 4, a zero delay on frame 1, 0.1 s at 0.25 s on
    // frame 1 because the first clock of 0.25 already passes it, and a negative delay on frame 1.
    struct Case
    {
        double delay;
        double dt;
        int frame;
    } cases[] = {
        {2.0, 1.0 / 60.0, 120}, {2.0, 0.5, 4}, {0.0, 1.0 / 60.0, 1}, {0.1, 0.25, 1}, {-1.0, 0.5, 1},
    };
    for (const Case& c : cases)
    {
        MainQueue queue;
        int firedAt = -1;
        // The frame is recovered from the clock by rounding: at dt 0.5 and clock 2.0, 4 + 0.5
        // truncates to 4.
        queue.postAfter(c.delay, [&] { firedAt = static_cast<int>(queue.clock() / c.dt + 0.5); });
        // The 1000-frame cap ends the loop if the timer never fires, leaving firedAt at -1 so the
        // check fails.
        for (int frame = 1; frame <= 1000 && firedAt < 0; ++frame)
        {
            queue.runFrame(c.dt);
        }
        EXPECT_EQ(firedAt, c.frame) << c.delay << " at " << c.dt;
    }
    // Equal due times keep their order; a timer set from a timer counts from its frame.
    MainQueue queue;
    std::vector<int> order;
    queue.postAfter(1.0, [&] { order.push_back(1); });
    queue.postAfter(1.0, [&] {
        order.push_back(2);
        // Set on the frame at about 1 s, this timer counts from there, so it fires only in the
        // second run of 60 frames.
        queue.postAfter(1.0, [&] { order.push_back(3); });
    });
    for (int i = 0; i < 60; ++i)
    {
        queue.runFrame(kFrame);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    for (int i = 0; i < 60; ++i)
    {
        queue.runFrame(kFrame);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, ThrowingTaskLeavesTheRestQueued)
{
    MainQueue queue;
    int ran = 0;
    queue.post([] { throw std::runtime_error("init error"); });
    queue.post([&] { ++ran; });
    // The exception leaves runFrame, yet the task after the thrower stays queued (postedCount 1)
    // and runs on the next frame.
    EXPECT_THROW(queue.runFrame(kFrame), std::runtime_error);
    EXPECT_EQ(queue.postedCount(), 1u);
    queue.runFrame(kFrame);
    EXPECT_EQ(ran, 1);
}

TEST(BackgroundQueue, WorkIsCountedUntilItsResultIsPosted)
{
    MainQueue main;
    std::atomic<int> results{0};
    {
        // Two worker threads; task 3 throws, so seven of the eight post a result.
        BackgroundQueue background(&main, 2);
        for (int i = 0; i < 8; ++i)
        {
            background.async([&main, &results, i] {
                if (i == 3)
                {
                    throw std::runtime_error("a failed task");
                }
                main.post([&results] { ++results; });
            });
        }
        // A fixed-frame loop: wait while work is out, then run what came back.
        int frames = 0;
        // The loop ends once no work is counted and nothing is posted; the frame cap keeps a stuck
        // count from hanging the test.
        while ((main.backgroundWork() > 0 || main.postedCount() > 0) && frames < 1000)
        {
            main.waitWhileBackgroundBusy();
            main.runFrame(kFrame);
            ++frames;
        }
        // The queue is idle before its destructor runs at the closing brace.
        background.waitUntilIdle();
    }
    EXPECT_EQ(results.load(), 7);
    // The count is back to 0 even though one task threw.
    EXPECT_EQ(main.backgroundWork(), 0);
}

TEST(BackgroundQueue, WaitWithNothingOutReturnsAtOnce)
{
    MainQueue main;
    // With nothing counted the wait returns despite its long timeout; with work counted but a task
    // already posted it also returns, leaving that task queued.
    main.waitWhileBackgroundBusy(std::chrono::milliseconds(60000));
    main.beginBackgroundWork();
    main.post([] {});
    main.waitWhileBackgroundBusy(std::chrono::milliseconds(60000));
    main.endBackgroundWork();
    EXPECT_EQ(main.postedCount(), 1u);
}

}
