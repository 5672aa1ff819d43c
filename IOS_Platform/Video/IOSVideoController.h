#ifndef TALVOK_IOSVIDEOCONTROLLER_H
#define TALVOK_IOSVIDEOCONTROLLER_H

// Plays a bundle movie in a window of its own above the game, turned a quarter turn to fill
// a landscape screen, without controls; an invisible button over it skips the movie on
// the first tap. In the platform overlay the window is a view that takes the taps for that
// button. Main thread.

#include <memory>
#include <string>

#include "MainScreen.h"
#include "MoviePlayer.h"

class MovieWindowView;

class IOSVideoController
{
public:
    typedef MoviePlayer::Rect Rect;

    static constexpr int kSkipButtonTag = 2000;

    // The window that shows the movie, with the player's view and the skip button.
    struct Window
    {
        Rect bounds;
        bool keyAndVisible = false;
        bool showsPlayerView = false;
        Rect skipButtonFrame;
        float skipButtonRotation = 0;
        int skipButtonTag = 0;
        bool skipButtonClear = false;
    };

    IOSVideoController() = default;
    // Takes its window's view out of the overlay.
    ~IOSVideoController();
    IOSVideoController(const IOSVideoController&) = delete;
    IOSVideoController& operator=(const IOSVideoController&) = delete;

    // The frames before the quarter turn, in points of the portrait-oriented screen.
    static Rect movieFrame(const MainScreen& screen);
    static Rect skipButtonFrame(const MainScreen& screen);

    // A name with its extension; nothing happens, silently, when the bundle has no such file.
    void playVideo(const std::string& name);
    void playMovie();
    void buttonClicked();
    void movieFinished();
    void exitFullScreen();
    void playUrlVideo() {}

    // Null once the movie has ended.
    const Window* window() const { return m_window.get(); }
    // Null before playing and after a skip.
    const MoviePlayer* moviePlayer() const { return m_movePlayer.get(); }
    MoviePlayer* moviePlayer() { return m_movePlayer.get(); }
    bool isClicked() const { return m_isClicked; }

    // Kept, never used.
    void* loginView() const { return m_loginView; }
    void setLoginView(void* view) { m_loginView = view; }

private:
    void removePlayerView();
    void showWindow();
    void releaseWindow();

    std::shared_ptr<MoviePlayer> m_movePlayer;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<MovieWindowView> m_windowView;
    bool m_isClicked = false;
    void* m_loginView = nullptr;
};

#endif
