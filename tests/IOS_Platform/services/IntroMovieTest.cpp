/*
 * Tests IOSVideoController and IOSPlayVideo, which look up an intro movie in the app bundle, show
 * it turned a quarter turn in a window with a clear skip button, and take the window down when
 * playback ends or the button is tapped. Before each test, the IntroMovieTest fixture writes the
 * bundle and sets a 640x960 landscape phone screen. writeMovie adds a corvel.mp4 that cannot be
 * decoded, so no real playback takes place. The frame computations are static and take a
 * MainScreen, so they are checked across screen shapes without playing anything. LogLines captures
 * the log so that messages can be matched.
 */
#include <algorithm>

#include "BusinessManager.h"
#include "IOSPlayVideo.h"
#include "IOSVideoController.h"
#include "PlatformRoadFixture.h"
#include "support/LogLines.h"

using namespace lantern_test;

namespace {

typedef IOSVideoController::Rect Rect;

class IntroMovieTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        writeBundle();
        m_screens.screen = MainScreen(640, 960, true, false);
    }

    // The bytes are not a video; only the file's presence inside the bundle matters to these
    // tests.
    void writeMovie() { ASSERT_TRUE(writeWholeFile(m_bundle + "/corvel.mp4", "not decoded")); }

    static bool logged(LogLines& log, const std::string& line)
    {
        const std::vector<std::string>& lines = log.lines();
        // Log lines carry a "Lantern: " prefix, so callers pass the bare message.
        return std::find(lines.begin(), lines.end(), "Lantern: " + line) != lines.end();
    }
};

// Compares field by field, so a failure names both the case and the coordinate that differs.
void expectRect(const Rect& actual, const Rect& expected, const std::string& name)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << name;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << name;
}

struct FrameCase
{
    const char* name;
    MainScreen screen;
    Rect movie;
    Rect button;
};

TEST_F(IntroMovieTest, FramesFollowTheScreenTheBarAndTheIdiom)
{
    // Traced for the first case: a 480x320 frame at (-80, 80) has its centre at (160, 240), the
    // centre of a 320x480 window, so turned about its centre it covers the upright window. On the
    // 320x568 phone the movie is 576x328, 8 points larger than the screen on each axis and centred
    // at (160, 284), while the button keeps (-80, 80).
    const FrameCase cases[] = {
        {"320x480 phone, landscape", MainScreen(640, 960, true, false), {-80, 80, 480, 320}, {-80, 80, 480, 320}},
        {"320x480 phone, portrait", MainScreen(640, 960, false, false), {-80, 80, 320, 480}, {-80, 80, 320, 480}},
        {"320x568 phone, landscape", MainScreen(1136, 640, true, false), {-128, 120, 576, 328},
         {-80, 80, 568, 320}},
        {"320x568 phone, portrait", MainScreen(640, 1136, false, false), {-128, 120, 328, 576},
         {-80, 80, 320, 568}},
        {"768x1024 tablet, landscape", MainScreen(1024, 768, true, true), {-128, 128, 1024, 768},
         {-128, 120, 1032, 776}},
        {"768x1024 tablet, portrait", MainScreen(768, 1024, false, true), {-128, 128, 768, 1024},
         {-128, 120, 776, 1032}},
        {"480x480 phone", MainScreen(480, 480, false, false), {-80, 80, 480, 480}, {-80, 80, 480, 480}},
    };
    for (const FrameCase& c : cases)
    {
        expectRect(IOSVideoController::movieFrame(c.screen), c.movie, c.name);
        expectRect(IOSVideoController::skipButtonFrame(c.screen), c.button, c.name);
    }
}

TEST_F(IntroMovieTest, WithoutTheMovieNothingShowsAndNothingIsLogged)
{
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    // Without the file, playVideo leaves neither a window nor a player, and the log check below
    // shows it says nothing about video or movie.
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(controller.moviePlayer(), nullptr);
    IOSPlayVideo::playVideoForIOS("corvel.mp4");
    EXPECT_EQ(IOSPlayVideo::current(), nullptr);
    for (const std::string& line : log.lines())
    {
        EXPECT_EQ(line.find("Video"), std::string::npos) << line;
        EXPECT_EQ(line.find("Movie"), std::string::npos) << line;
    }
}

TEST_F(IntroMovieTest, NamesLeavingTheBundleFindNoMovie)
{
    writeMovie();
    ASSERT_TRUE(writeWholeFile(m_root + "/outside.mp4", "x"));
    // An escape with "..", an absolute path to a file that does exist, an empty name and a name
    // that is not the movie must all find nothing.
    for (const std::string& name : {std::string("../outside.mp4"), m_root + "/outside.mp4", std::string(""),
                                    std::string("res")})
    {
        IOSVideoController controller;
        controller.playVideo(name);
        EXPECT_EQ(controller.window(), nullptr) << name;
    }
}

TEST_F(IntroMovieTest, TheMovieShowsTurnedWithAnInvisibleSkipButtonAndEndsByItself)
{
    writeMovie();
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    ASSERT_NE(controller.window(), nullptr);
    const IOSVideoController::Window& window = *controller.window();
    // The window keeps the upright 320x480 bounds of the fixture's screen, while the player view
    // and the button get the turned frame.
    expectRect(window.bounds, {0, 0, 320, 480}, "window");
    EXPECT_TRUE(window.keyAndVisible);
    EXPECT_TRUE(window.showsPlayerView);
    EXPECT_EQ(window.skipButtonTag, 2000);
    EXPECT_TRUE(window.skipButtonClear);
    // A quarter turn, π/2, the same rotation as the player view below.
    EXPECT_FLOAT_EQ(window.skipButtonRotation, 3.14159265f / 2);
    expectRect(window.skipButtonFrame, {-80, 80, 480, 320}, "button");
    const MoviePlayer* player = controller.moviePlayer();
    ASSERT_NE(player, nullptr);
    expectRect(player->view().frame, {-80, 80, 480, 320}, "movie");
    EXPECT_FLOAT_EQ(player->view().rotation, 3.14159265f / 2);
    EXPECT_TRUE(player->shouldAutoplay());
    EXPECT_EQ(player->controlStyle(), MoviePlayer::kControlStyleNone);
    // Right after playVideo the player already counts as playing, and the button has not been
    // tapped.
    EXPECT_EQ(player->playbackState(), MoviePlayer::kStatePlaying);
    EXPECT_FALSE(controller.isClicked());

    // No decoder: the end comes on the next turn, not stopped, and takes the window along.
    runFrames(1);
    EXPECT_EQ(controller.window(), nullptr);
    ASSERT_NE(controller.moviePlayer(), nullptr);
    // After the end the player is still held, switched to embedded controls; only the window is
    // gone.
    EXPECT_EQ(controller.moviePlayer()->controlStyle(), MoviePlayer::kControlStyleEmbedded);
    EXPECT_TRUE(logged(log, "Video path = " + m_bundle + "/corvel.mp4"));
    EXPECT_FALSE(logged(log, "Movie is already stopped."));
}

TEST_F(IntroMovieTest, ATapSkipsAtOnceAndASecondTapIsIgnored)
{
    writeMovie();
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    // A tap removes the window and the player at once, without waiting for a main turn.
    controller.buttonClicked();
    EXPECT_TRUE(controller.isClicked());
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(controller.moviePlayer(), nullptr);

    // The second tap finds the movie already stopped and logs that once. The two frames show that
    // nothing else was left pending to bring the window back.
    controller.buttonClicked();
    runFrames(2);
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Lantern: Movie is already stopped."), 1);
}

TEST_F(IntroMovieTest, AStoppedFinishLeavesTheWindowUntilTheTap)
{
    writeMovie();
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    // Stopping the player by hand makes the finish a stopped one, which leaves the window and the
    // player view up until the button is tapped. Across the stop and the tap, the already-stopped
    // message is logged twice.
    controller.moviePlayer()->stop();
    runFrames(2);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(controller.window()->showsPlayerView);
    controller.buttonClicked();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Lantern: Movie is already stopped."), 2);
}

TEST_F(IntroMovieTest, PlayingAgainWhilePlayingIsLoggedOnly)
{
    writeMovie();
    LogLines log;
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    // A second playMovie while playing only logs. The movie still ends on the next turn and takes
    // the window with it.
    controller.playMovie();
    runFrames(1);
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_TRUE(logged(log, "Movie is already playing."));
}

TEST_F(IntroMovieTest, ExitingFullScreenTakesThePlayersViewAway)
{
    writeMovie();
    IOSVideoController controller;
    controller.playVideo("corvel.mp4");
    // Leaving full screen hides the player view but keeps the window, and it switches the controls
    // to embedded as a natural end does.
    controller.exitFullScreen();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_FALSE(controller.window()->showsPlayerView);
    EXPECT_EQ(controller.moviePlayer()->controlStyle(), MoviePlayer::kControlStyleEmbedded);
}

TEST_F(IntroMovieTest, TheGamesStartPlaysTheIntroMovie)
{
    writeMovie();
    LogLines log;
    // StartGame runs the engine once and leaves an IOSPlayVideo current until its movie ends on
    // the next turn.
    BusinessManager::StartGame();
    EXPECT_EQ(m_engine.runs, 1);
    ASSERT_NE(IOSPlayVideo::current(), nullptr);
    runFrames(1);
    EXPECT_EQ(IOSPlayVideo::current(), nullptr);
    EXPECT_TRUE(logged(log, "Video path = " + m_bundle + "/corvel.mp4"));
}

}
