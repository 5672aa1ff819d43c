/*
 * Plays a bundled movie and, when the player supports fullscreen, describes a Window for it and
 * presents a MovieWindowView in the platform overlay whose tap calls buttonClicked. playVideo
 * resolves the name inside the bundle, creates the player with its finish observer wired to
 * movieFinished, and starts it through playMovie. A skip stops and drops the player and releases
 * the window; movieFinished, unless the player already reports stopped, releases the window but
 * keeps the player. releaseWindow clears both m_window and m_windowView; with no current overlay
 * only m_window is built.
 */
#include "IOSVideoController.h"

#include <filesystem>

#include "MovieWindowView.h"
#include "PlatformOverlay.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCPlatformPaths.h"

namespace {

const float kQuarterTurn = 1.57079632679489661923f;
// Screens up to this many points a side take the small frames.
const float kSmallScreenSide = 480;

typedef IOSVideoController::Rect Rect;

// The frame as the table gives it for a portrait bar; a landscape bar swaps the sides.
Rect frame(const MainScreen& screen, float x, float y, float width, float height)
{
    // Example: x=-80, y=80, width 320, height 480 gives {-80, 80, 480, 320} on a landscape screen.
    return screen.landscape() ? Rect{x, y, height, width} : Rect{x, y, width, height};
}

// A movie in the bundle, by its name with extension; nothing for a name that would leave
// the bundle.
std::string bundleResource(const std::string& name)
{
    const std::filesystem::path relative(name);
    // Empty and absolute names are refused before joining, and any ".." part below refuses the
    // name too, so "../save.dat" and "/etc/x" both give nothing.
    if (name.empty() || relative.is_absolute())
    {
        return std::string();
    }
    for (const std::filesystem::path& part : relative)
    {
        if (part == "..")
        {
            return std::string();
        }
    }
    const std::string path = lantern::CCPlatformPaths::getBundleRoot() + "/" + name;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

}

Rect IOSVideoController::movieFrame(const MainScreen& screen)
{
    const float w = screen.portraitWidth();
    const float h = screen.portraitHeight();
    Rect result = screen.tablet() ? frame(screen, -128, 128, w, h) : frame(screen, -128, 120, w + 8, h + 8);
    // The small-screen check overrides the tablet choice: 320 by 480 gives {-80, 80, 320, 480}
    // before any swap, while 640 by 1136 gives {-128, 120, 648, 1144}.
    if (w <= kSmallScreenSide && h <= kSmallScreenSide)
    {
        result = frame(screen, -80, 80, w, h);
    }
    return result;
}

Rect IOSVideoController::skipButtonFrame(const MainScreen& screen)
{
    const float w = screen.portraitWidth();
    const float h = screen.portraitHeight();
    // Only the width picks the case here, so a 768-wide tablet gets y 120 and the enlarged size,
    // unlike its movie frame.
    return w > kSmallScreenSide ? frame(screen, -128, 120, w + 8, h + 8) : frame(screen, -80, 80, w, h);
}

IOSVideoController::~IOSVideoController()
{
    releaseWindow();
}

void IOSVideoController::playVideo(const std::string& name)
{
    const std::string path = bundleResource(name);
    if (path.empty())
    {
        return;
    }
    lantern::CCLog("Video path = %s", path.c_str());
    // A new player replaces any earlier one; the observer calls back into this controller when the
    // movie ends.
    m_movePlayer = std::make_shared<MoviePlayer>(path);
    m_movePlayer->setFinishObserver([this] { movieFinished(); });
    if (m_movePlayer->supportsFullscreen())
    {
        const MainScreen screen = PlatformServices::screens().mainScreen();
        m_movePlayer->setShouldAutoplay(true);
        m_movePlayer->view().frame = movieFrame(screen);
        m_movePlayer->view().rotation = kQuarterTurn;
        m_window.reset(new Window);
        m_window->bounds = Rect{0, 0, screen.portraitWidth(), screen.portraitHeight()};
        m_window->showsPlayerView = true;
        m_window->keyAndVisible = true;
        m_window->skipButtonFrame = skipButtonFrame(screen);
        m_window->skipButtonRotation = kQuarterTurn;
        m_window->skipButtonTag = kSkipButtonTag;
        m_window->skipButtonClear = true;
        // Cleared before the view exists, so the first tap on the new window counts even after an
        // earlier skip.
        m_isClicked = false;
        showWindow();
        m_movePlayer->setControlStyle(MoviePlayer::kControlStyleNone);
    }
    playMovie();
}

void IOSVideoController::playMovie()
{
    if (!m_movePlayer)
    {
        return;
    }
    if (m_movePlayer->playbackState() == MoviePlayer::kStatePlaying)
    {
        lantern::CCLog("Movie is already playing.");
        return;
    }
    m_movePlayer->play();
}

void IOSVideoController::buttonClicked()
{
    if (m_isClicked)
    {
        return;
    }
    // Set first so any later tap on this movie returns at once; only playVideo clears it.
    m_isClicked = true;
    if (m_movePlayer)
    {
        m_movePlayer->stop();
    }
    removePlayerView();
    m_movePlayer.reset();
    releaseWindow();
}

void IOSVideoController::movieFinished()
{
    if (!m_movePlayer)
    {
        return;
    }
    m_movePlayer->setControlStyle(MoviePlayer::kControlStyleEmbedded);
    if (m_movePlayer->playbackState() == MoviePlayer::kStateStopped)
    {
        lantern::CCLog("Movie is already stopped.");
        return;
    }
    // Detached before the teardown so the player can no longer call back into a controller whose
    // window is gone.
    m_movePlayer->setFinishObserver(nullptr);
    if (m_movePlayer->supportsFullscreen())
    {
        removePlayerView();
        releaseWindow();
    }
}

void IOSVideoController::exitFullScreen()
{
    if (!m_movePlayer)
    {
        return;
    }
    m_movePlayer->setControlStyle(MoviePlayer::kControlStyleEmbedded);
    removePlayerView();
}

void IOSVideoController::showWindow()
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (!overlay)
    {
        return;
    }
    // Any earlier view is dismissed before its replacement, so the overlay holds one skip view
    // from this controller.
    if (m_windowView)
    {
        m_windowView->dismiss();
    }
    m_windowView = std::make_shared<MovieWindowView>([this] { buttonClicked(); });
    overlay->present(m_windowView);
}

void IOSVideoController::releaseWindow()
{
    m_window.reset();
    if (m_windowView)
    {
        // The overlay holds the view while a tap on it runs.
        m_windowView->dismiss();
        m_windowView.reset();
    }
}

void IOSVideoController::removePlayerView()
{
    if (m_window)
    {
        m_window->showsPlayerView = false;
    }
}
