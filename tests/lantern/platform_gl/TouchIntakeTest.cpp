/*
 * Feeds raw pixel touches into a bare CCEGLViewProtocol and checks, through a TouchRecorder, how
 * pixels become design points and how ids map to the five touch slots. The helpers send one shared
 * position for every id in a call. They also keep the ids still down in a set, so TearDown can
 * cancel exactly those.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessGL.h"
#include "TestGLView.h"
#include "TouchRecorder.h"

using namespace lantern;
using lantern_test::TouchRecorder;

namespace {

// A 640x1136 frame showing a 320x480 design: scale 2, design area 88 pixels from the bottom.
class TouchIntake : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        lantern_test::GLTest::SetUp();
        // Show-all takes the smaller scale, min(640 / 320, 1136 / 480) = 2, so the design fills
        // 640x960 and (1136 - 960) / 2 = 88 pixels stay free above and below.
        view.setFrameSize(640, 1136);
        view.setDesignResolutionSize(320, 480, kResolutionShowAll);
        view.setTouchDelegate(&recorder);
    }

    void TearDown() override
    {
        // Touch slots are process-wide: free whatever a case left down.
        std::vector<int> ids(down.begin(), down.end());
        std::vector<float> zeros(ids.size(), 0.0f);
        view.setTouchDelegate(nullptr);
        view.handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
    }

    // The default 88,88 lands on design point 44,0.
    void begin(std::vector<int> ids, float x = 88, float y = 88)
    {
        send(&CCEGLViewProtocol::handleTouchesBegin, ids, x, y);
        down.insert(ids.begin(), ids.end());
    }
    void move(std::vector<int> ids, float x, float y) { send(&CCEGLViewProtocol::handleTouchesMove, ids, x, y); }
    void end(std::vector<int> ids, float x = 88, float y = 88)
    {
        send(&CCEGLViewProtocol::handleTouchesEnd, ids, x, y);
        for (int id : ids)
        {
            down.erase(id);
        }
    }

    // Calls the chosen handler through a member pointer, giving every id the same x and y.
    void send(void (CCEGLViewProtocol::*handler)(int, int[], float[], float[]), std::vector<int>& ids,
              float x, float y)
    {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view.*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    lantern_test::TestGLView view;
    TouchRecorder recorder;
    std::set<int> down;
};

}

TEST_F(TouchIntake, PixelsBecomeDesignPointsFromTheViewportCorner)
{
    // The y value loses the 88-pixel margin, then both axes are halved: 20,128 gives 10,20 and
    // 640,1048 gives 320,480. The delegate never receives an event object.
    begin({1001}, 0, 88);
    move({1001}, 20, 128);
    end({1001}, 640, 1048);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                  "began 0(0,0)", "moved 0(10,20)", "ended 0(320,480)"}));
    EXPECT_FALSE(recorder.sawEvent);
}

TEST_F(TouchIntake, SixthSimultaneousTouchIsDropped)
{
    begin({11, 12, 13, 14, 15});
    // With all five slots taken, id 16 neither begins nor moves, yet its end still yields an empty
    // ended line.
    begin({16});
    move({16}, 100, 100);
    end({16});
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"began 0(44,0) 1(44,0) 2(44,0) 3(44,0) 4(44,0)", "ended"}));

    end({11, 12, 13, 14, 15});
    EXPECT_EQ(recorder.lines.back(), "ended 0(44,0) 1(44,0) 2(44,0) 3(44,0) 4(44,0)");
}

TEST_F(TouchIntake, ANewTouchTakesTheLowestFreeSlot)
{
    begin({100});
    begin({200});
    end({100});
    // The end of id 100 freed slot 0, so 300 takes it rather than slot 2.
    begin({300});
    EXPECT_EQ(recorder.lines.back(), "began 0(44,0)");
    end({200, 300});
    EXPECT_EQ(recorder.lines.back(), "ended 0(44,0) 1(44,0)");
}

TEST_F(TouchIntake, KnownIdsDoNotBeginAgainAndUnknownEndsStillNotify)
{
    begin({7});
    recorder.lines.clear();
    // A begin for an id already down is ignored. An end for an unknown id still notifies with no
    // touches, while a move for an unknown id notifies nothing.
    begin({7});
    EXPECT_TRUE(recorder.lines.empty());

    end({99});
    move({98}, 10, 10);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"ended"}));
}

TEST_F(TouchIntake, SameTouchObjectFromBeginToEnd)
{
    begin({5});
    // (288 - 0) / 2 = 144 and (388 - 88) / 2 = 150; one CCTouch object serves all three phases.
    move({5}, 188, 288);
    end({5}, 288, 388);
    ASSERT_EQ(recorder.touches.size(), 3u);
    EXPECT_EQ(recorder.touches[0], recorder.touches[1]);
    EXPECT_EQ(recorder.touches[1], recorder.touches[2]);
    EXPECT_EQ(recorder.lines.back(), "ended 0(144,150)");
}

TEST_F(TouchIntake, CancelFreesTheSlotLikeAnEnd)
{
    begin({1, 2});
    std::vector<int> ids = {2};
    std::vector<float> xs = {88};
    view.handleTouchesCancel(1, ids.data(), xs.data(), xs.data());
    // Taken out of the set so TearDown does not cancel it a second time.
    down.erase(2);
    EXPECT_EQ(recorder.lines.back(), "cancelled 1(44,0)");
    begin({3});
    EXPECT_EQ(recorder.lines.back(), "began 1(44,0)");
}

TEST_F(TouchIntake, MissingArraysAreRefused)
{
    // Null arrays and a negative count must reach the delegate with no call at all.
    view.handleTouchesBegin(2, nullptr, nullptr, nullptr);
    view.handleTouchesEnd(-1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(recorder.lines.empty());
}
