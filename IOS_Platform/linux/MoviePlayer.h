#ifndef TALVOK_MOVIEPLAYER_H
#define TALVOK_MOVIEPLAYER_H

// The movie player of this platform. It decodes nothing: started, it reports the playback
// finished on the next main-queue turn, in the paused state a player is left in at the end
// of a movie; stopped, it reports the finish at once, in the stopped state. Its view is
// what the movie's window shows: a frame and a turn. Main thread.

#include <functional>
#include <memory>
#include <string>

class MoviePlayer : public std::enable_shared_from_this<MoviePlayer>
{
public:
    enum PlaybackState
    {
        kStateStopped,
        kStatePlaying,
        kStatePaused,
    };

    enum ControlStyle
    {
        kControlStyleNone,
        kControlStyleEmbedded,
        kControlStyleFullscreen,
    };

    struct Rect
    {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    // The player's view.
    struct View
    {
        Rect frame;
        // Radians.
        float rotation = 0;
    };

    typedef std::function<void()> Observer;

    explicit MoviePlayer(const std::string& path) : m_path(path) {}
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The playback-did-finish notification; an empty observer stops observing.
    void setFinishObserver(Observer observer) { m_finishObserver = std::move(observer); }

    void play();
    void stop();

    PlaybackState playbackState() const { return m_state; }
    bool supportsFullscreen() const { return true; }
    void setShouldAutoplay(bool autoplay) { m_shouldAutoplay = autoplay; }
    bool shouldAutoplay() const { return m_shouldAutoplay; }
    void setControlStyle(ControlStyle style) { m_controlStyle = style; }
    ControlStyle controlStyle() const { return m_controlStyle; }
    View& view() { return m_view; }
    const View& view() const { return m_view; }
    const std::string& path() const { return m_path; }

private:
    void finish(PlaybackState state);

    std::string m_path;
    PlaybackState m_state = kStateStopped;
    bool m_shouldAutoplay = false;
    ControlStyle m_controlStyle = kControlStyleFullscreen;
    View m_view;
    Observer m_finishObserver;
};

#endif
