// The intro movie's window in the platform overlay: a tap anywhere on it is the invisible
// skip button's, the first one ends the movie at once and a second one goes on to the game.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IOSVideoController.h"
#include "MovieWindowView.h"
#include "OverlayTestFixture.h"
#include "support/LogLines.h"

using lantern_test::LogLines;
using lantern_test::OverlayTest;

namespace {

class MovieWindowTapTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        std::ofstream(bundle + "/corvel.mp4") << "not decoded";
    }

    int stoppedLines(LogLines& log) const
    {
        const std::vector<std::string>& lines = log.lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Lantern: Movie is already stopped."));
    }
};

TEST_F(MovieWindowTapTest, ATapEndsTheMovieAtOnceAndASecondTapReachesTheGame)
{
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    ASSERT_NE(controller.window(), nullptr);
    ASSERT_NE(dynamic_cast<MovieWindowView*>(overlay->topModal()), nullptr);

    tap(600, 20);
    EXPECT_TRUE(controller.isClicked());
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(controller.moviePlayer(), nullptr);
    EXPECT_EQ(overlay->topModal(), nullptr);
    EXPECT_TRUE(engineTouches.lines.empty());

    tap(600, 20);
    EXPECT_EQ(engineTouches.lines.size(), 2u);
    runFrames(2);
    EXPECT_EQ(stoppedLines(log), 1);
}

TEST_F(MovieWindowTapTest, TheWindowGoesWithTheMovieOrItsController)
{
    struct Case
    {
        const char* name;
        bool stopped;  // the player reports the stopped state: the window waits for the tap
    };
    const Case cases[] = {{"ends by itself", false}, {"stopped", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IOSVideoController controller;
        controller.playVideo("corvel.mp4");
        if (c.stopped)
        {
            controller.moviePlayer()->stop();
        }
        runFrames(1);
        EXPECT_EQ(controller.window() != nullptr, c.stopped);
        EXPECT_EQ(overlay->topModal() != nullptr, c.stopped);
        if (c.stopped)
        {
            tap(10, 900);
            EXPECT_EQ(controller.window(), nullptr);
            EXPECT_EQ(overlay->topModal(), nullptr);
        }
    }
    {
        auto controller = std::make_unique<IOSVideoController>();
        controller->playVideo("corvel.mp4");
        controller.reset();
        EXPECT_EQ(overlay->topModal(), nullptr);
        // The movie's finish finds its controller gone.
        runFrames(1);
    }
    EXPECT_TRUE(engineTouches.lines.empty());
}

}
