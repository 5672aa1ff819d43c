#ifndef LANTERN_UISCRIPT_H
#define LANTERN_UISCRIPT_H

// Scripted input for unattended runs (--ui-script FILE), one step per line:
//   wait N        N frames pass with no input
//   tap-at X Y    a press at window pixel (X, Y), released on the next frame
//   answer TITLE  a tap on the button of that title of the alert or sheet shown, once one
//                 is (the title is the rest of the line)
//   wait-game     frames pass until the game's scene runs
//   tap NAME      a tap on the control of that outlet name of the view on top, once it shows
//   type NAME TEXT
//                 a tap on the text field of that outlet name, then, once it holds the
//                 keyboard, TEXT (the rest of the line, UTF-8) as SDL text input
//   quit          the window's close, as a player's: the run ends after this frame, so an
//                 unattended run's last frame comes a set number of frames after a step
// Blank lines and lines starting with "#" are skipped. Each step waits until it can act.
// The steps become mouse events that enter where the window's events do, so they reach the
// platform's views and the touch dispatcher the same way.

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/CCFrameEventSource.h"

class UIScript : public lantern::CCFrameEventSource
{
public:
    // Null, with the reason (and line) in error, when the text holds a step it does not take.
    static std::unique_ptr<UIScript> parse(const std::string& text, std::string* error);
    static std::unique_ptr<UIScript> load(const std::string& path, std::string* error);

    const std::vector<SDL_Event>& eventsForTick() override;
    // Whether every step has been taken.
    bool finished() const { return m_next == m_steps.size() && !m_releasePending; }

private:
    struct Step
    {
        enum class Kind
        {
            Wait,
            TapAt,
            Answer,
            WaitGame,
            Tap,
            Type,
            Quit,
        };
        Kind kind = Kind::Wait;
        unsigned long frames = 0;
        int x = 0;
        int y = 0;
        // The button's title, or the control's outlet name.
        std::string title;
        // Typed text, cut into SDL text events at character boundaries.
        std::vector<std::string> pieces;
    };

    static bool parseLine(const std::string& line, Step* step, std::string* error);
    // Whether the step is done this tick (events pushed or nothing left to wait for).
    bool takeStep(const Step& step, bool* done);
    void press(int x, int y);
    void pushButton(Uint32 type, int x, int y);
    // Presses the alert button an answer step names, or the control a tap step names,
    // once it shows.
    bool pressWhenShown(const Step& step, bool* done);
    bool typeInto(const Step& step, bool* done);

    // A type step tapped its field and waits to see it take the keyboard.
    bool m_typeTapped = false;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    unsigned long m_waited = 0;
    bool m_releasePending = false;
    int m_releaseX = 0;
    int m_releaseY = 0;
    std::vector<SDL_Event> m_events;
};

#endif
