#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "FramePace.h"

namespace {

struct PaceCase
{
    const char* what;
    int64_t pieceUnits;
    // Pieces drawn with take (split at the step) rather than spend (drawn whole).
    bool taken;
    // A pause now and then, so that the frames come faster than the worker.
    bool slowWorker;
};

// A worker drawing pieces until total units are drawn, adding what each drew to spent.
void drawPieces(FramePace& pace, const PaceCase& paceCase, int64_t total, std::atomic<int64_t>& spent)
{
    int64_t drawn = 0;
    int pieces = 0;
    while (drawn < total)
    {
        int64_t units = std::min(paceCase.pieceUnits, total - drawn);
        if (paceCase.taken)
        {
            units = pace.take(units);
        }
        else
        {
            pace.spend(units);
        }
        drawn += units;
        if (paceCase.slowWorker && ++pieces % 37 == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        spent.fetch_add(units);
    }
    pace.leave();
}

TEST(FramePace, EachFrameLetsTheWorkerDrawOneStepWhateverItsSpeed)
{
    const std::vector<PaceCase> cases = {
        {"bytes of 64 KiB", 64 * 1024, false, false},
        {"entries", FramePace::kEntryUnits, false, true},
        {"steps of the move", FramePace::kMoveStepUnits, false, true},
        {"bytes the peer sends in odd pieces, split at the step", 1000003, true, true},
        {"a piece larger than a step", 10 * 1024 * 1024, false, false},
    };
    for (const PaceCase& paceCase : cases)
    {
        SCOPED_TRACE(paceCase.what);
        FramePace pace;
        pace.setPaced(true);
        std::atomic<int64_t> spent{0};
        const int frames = 12;
        const int64_t total = FramePace::kStepUnits * frames;
        pace.enter();
        std::thread worker(drawPieces, std::ref(pace), std::cref(paceCase), total, std::ref(spent));
        for (int frame = 1; frame <= frames; ++frame)
        {
            pace.runStep();
            const int64_t granted = FramePace::kStepUnits * frame;
            // At rest the worker has drawn the whole step, and overdrawn it by less than the
            // piece that began while some of it was left.
            EXPECT_GE(spent.load(), std::min(granted, total)) << "frame " << frame;
            EXPECT_LT(spent.load(), granted + paceCase.pieceUnits) << "frame " << frame;
            if (FramePace::kStepUnits % paceCase.pieceUnits == 0 || paceCase.taken)
            {
                EXPECT_EQ(spent.load(), granted) << "frame " << frame;
            }
        }
        // The step after the last piece lets the worker end; no frame waits for it then.
        pace.runStep();
        pace.runStep();
        worker.join();
        EXPECT_EQ(spent.load(), total);
    }
}

TEST(FramePace, AFrameWaitsForAWorkerStillOnItsWayToThePace)
{
    FramePace pace;
    pace.setPaced(true);
    std::atomic<bool> reached{false};
    pace.enter();
    std::thread worker([&pace, &reached] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pace.spend(FramePace::kStepUnits);
        reached = true;
        pace.spend(FramePace::kEntryUnits);
        pace.leave();
    });
    pace.runStep();
    EXPECT_TRUE(reached.load());
    pace.runStep();
    worker.join();
}

TEST(FramePace, UnpacedWorkersAndFramesNeverWait)
{
    FramePace pace;
    pace.enter();
    std::thread worker([&pace] {
        for (int i = 0; i < 10000; ++i)
        {
            pace.spend(FramePace::kEntryUnits);
        }
        EXPECT_EQ(pace.take(100 * FramePace::kStepUnits), 100 * FramePace::kStepUnits);
    });
    worker.join();
    pace.runStep();
    pace.leave();
}

TEST(FramePace, ACancelOrTheEndOfPacingLetsAWaitingWorkerGo)
{
    for (bool byCancel : {true, false})
    {
        SCOPED_TRACE(byCancel ? "cancel" : "unpaced");
        FramePace pace;
        pace.setPaced(true);
        std::atomic<bool> cancel{false};
        std::atomic<int64_t> taken{-1};
        pace.enter();
        std::thread worker([&] {
            // No frame grants anything: the worker waits until it is let go.
            pace.spend(FramePace::kEntryUnits, &cancel);
            taken = pace.take(1024, &cancel);
            pace.leave();
        });
        if (byCancel)
        {
            cancel = true;
            pace.wakeWorkers();
        }
        else
        {
            pace.setPaced(false);
        }
        worker.join();
        EXPECT_EQ(taken.load(), byCancel ? 0 : 1024);
        // With the worker gone, a frame does not wait.
        pace.setPaced(true);
        pace.runStep();
    }
}

}
