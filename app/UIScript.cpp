/*
 * Turns a text script into SDL events handed out one frame at a time. parse checks every line up
 * front, so a bad line stops the script before any input is sent. After that, eventsForTick is
 * called once per tick and takes steps in order from m_next, holding at a step until it can act. A
 * press is split over two calls: the button-down now, and the matching button-up on the next call,
 * which sends nothing else. Steps that wait on the interface look again at the overlay's top view
 * or the director on each tick.
 */
#include "UIScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "CCDirector.h"
#include "OverlayTextField.h"
#include "PlatformOverlay.h"
#include "ZVChoiceView.h"
#include "ZVViewController.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "platform/linux/CCDirectorCaller.h"

namespace {

// Longest wait a step may ask, in frames (a day at 60 frames a second).
const unsigned long kMaxWaitFrames = 60UL * 60 * 60 * 24;

// strtol takes a sign and leading white space, so "+5" passes; negative values are refused only by
// the bounds.
bool readInteger(const std::string& text, long low, long high, long* value)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || read < low || read > high)
    {
        return false;
    }
    *value = read;
    return true;
}

// The game runs once the director ticks on its display link with a scene.
bool gameSceneRuns()
{
    // Each link is checked in turn: no caller, no display link or no running scene keeps a
    // wait-game step waiting.
    lantern::CCDirectorCaller* caller = lantern::CCDirectorCaller::existingDirectorCaller();
    return caller && caller->hasDisplayLink() && lantern::CCDirector::sharedDirector()->getRunningScene();
}

// The button of that title of the alert or sheet on top, in window coordinates.
bool findAnswer(const std::string& title, lantern::CCPoint* window)
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    // Only a ZVChoiceView on top counts as an alert or sheet, so answer never presses a control of
    // the same title on an ordinary view.
    if (!overlay || !dynamic_cast<ZVChoiceView*>(overlay->topModal()))
    {
        return false;
    }
    return overlay->findControl(title, window);
}

// Bytes an SDL text event carries, its terminating zero left out.
const size_t kTextEventBytes = sizeof(SDL_TextInputEvent::text) - 1;

// A control of the view on top by outlet name, in window coordinates.
bool findControl(const std::string& name, lantern::CCPoint* window)
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    // Unlike findAnswer, this looks at whatever view is on top.
    return overlay && overlay->findControl(name, window);
}

// Whether the text field of that outlet name on the view on top holds the keyboard.
bool fieldHoldsKeyboard(const std::string& name)
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    ZVViewController* top = overlay ? overlay->topModal() : nullptr;
    OverlayTextField* field = top ? dynamic_cast<OverlayTextField*>(top->controlNamed(name)) : nullptr;
    // The control must be an OverlayTextField, and the field inside it must be the first
    // responder.
    return field && field->field()->isFirstResponder();
}

// The length of the UTF-8 character that starts with lead, 0 for no lead byte.
size_t characterLength(unsigned char lead)
{
    // Lead bytes of UTF-8: "é" starts with 0xC3, giving 2. A continuation byte (0x80 to 0xBF)
    // gives 0, and so do 0xC0, 0xC1 and bytes above 0xF4, which cannot start a valid character.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The text in pieces that fit an SDL text event, cut between characters; false for text
// that is not UTF-8.
bool cutText(const std::string& text, std::vector<std::string>* pieces)
{
    std::string piece;
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = characterLength(static_cast<unsigned char>(text[i]));
        // A character cut short by the end of the text makes the whole text fail.
        if (length == 0 || i + length > text.size())
        {
            return false;
        }
        for (size_t k = 1; k < length; ++k)
        {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            {
                return false;
            }
        }
        // A piece is closed before a character that would overflow it, so no character is split
        // between two events and a piece may hold fewer than kTextEventBytes bytes. Empty text
        // yields no pieces at all.
        if (piece.size() + length > kTextEventBytes)
        {
            pieces->push_back(piece);
            piece.clear();
        }
        piece.append(text, i, length);
        i += length;
    }
    if (!piece.empty())
    {
        pieces->push_back(piece);
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed.
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
    {
        return std::string();
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}

std::unique_ptr<UIScript> UIScript::parse(const std::string& text, std::string* error)
{
    std::unique_ptr<UIScript> script(new UIScript());
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        // A trailing carriage return is dropped so that files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const size_t start = line.find_first_not_of(" \t");
        // A line is a comment only when "#" is its first non-blank character; a "#" later on
        // belongs to the step, for example to an answer's title.
        if (start == std::string::npos || line[start] == '#')
        {
            continue;
        }
        Step step;
        if (!parseLine(line.substr(start), &step, error))
        {
            *error = "line " + std::to_string(number) + ": " + *error;
            return nullptr;
        }
        script->m_steps.push_back(step);
    }
    // Two events at most per tick, or a typed text's pieces: reserved so ticks allocate
    // nothing.
    size_t most = 2;
    for (const Step& step : script->m_steps)
    {
        most = std::max(most, step.pieces.size());
    }
    script->m_events.reserve(most);
    return script;
}

std::unique_ptr<UIScript> UIScript::load(const std::string& path, std::string* error)
{
    // Binary mode passes carriage returns through unchanged; parse strips them.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *error = "can not read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::unique_ptr<UIScript> script = parse(text.str(), error);
    if (!script)
    {
        *error = path + ": " + *error;
    }
    return script;
}

bool UIScript::parseLine(const std::string& line, Step* step, std::string* error)
{
    // The line starts at its first non-blank character, so the first word is the step's name and
    // the rest split at white space.
    std::istringstream words(line);
    std::string name;
    words >> name;
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
    {
        arguments.push_back(word);
    }
    long value = 0;
    if (name == "wait")
    {
        // wait 0 is taken: the step finishes without using a tick, and the next step runs in the
        // same call.
        if (arguments.size() != 1 || !readInteger(arguments[0], 0, static_cast<long>(kMaxWaitFrames), &value))
        {
            *error = "wait takes a number of frames from 0 to " + std::to_string(kMaxWaitFrames);
            return false;
        }
        step->kind = Step::Kind::Wait;
        step->frames = static_cast<unsigned long>(value);
        return true;
    }
    if (name == "tap-at")
    {
        long x = 0;
        long y = 0;
        if (arguments.size() != 2 || !readInteger(arguments[0], 0, INT_MAX, &x) ||
            !readInteger(arguments[1], 0, INT_MAX, &y))
        {
            *error = "tap-at takes two window pixel coordinates from 0";
            return false;
        }
        step->kind = Step::Kind::TapAt;
        step->x = static_cast<int>(x);
        step->y = static_cast<int>(y);
        return true;
    }
    if (name == "answer")
    {
        step->kind = Step::Kind::Answer;
        // The title is the rest of the line after the name, trimmed, so spaces inside it stay:
        // "answer Sign In" looks for "Sign In".
        step->title = trimmed(line.substr(name.size()));
        if (step->title.empty())
        {
            *error = "answer takes the title of a button";
            return false;
        }
        return true;
    }
    if (name == "wait-game")
    {
        if (!arguments.empty())
        {
            *error = "wait-game takes nothing";
            return false;
        }
        step->kind = Step::Kind::WaitGame;
        return true;
    }
    if (name == "quit")
    {
        if (!arguments.empty())
        {
            *error = "quit takes nothing";
            return false;
        }
        step->kind = Step::Kind::Quit;
        return true;
    }
    if (name == "tap")
    {
        if (arguments.size() != 1)
        {
            *error = "tap takes the outlet name of a control";
            return false;
        }
        step->kind = Step::Kind::Tap;
        step->title = arguments[0];
        return true;
    }
    if (name == "type")
    {
        if (arguments.empty())
        {
            *error = "type takes the outlet name of a text field and the text";
            return false;
        }
        step->kind = Step::Kind::Type;
        step->title = arguments[0];
        // The text is cut from the raw line after the outlet name instead of being joined from the
        // words, so runs of spaces inside it survive and only the ends are trimmed: "type pass  a
        // b" types "a  b".
        const std::string rest = line.substr(line.find(arguments[0], name.size()) + arguments[0].size());
        // The text itself is never repeated in an error: it may be a password.
        if (!cutText(trimmed(rest), &step->pieces))
        {
            *error = "type takes UTF-8 text";
            return false;
        }
        return true;
    }
    *error = "unknown step \"" + name + "\"";
    return false;
}

const std::vector<SDL_Event>& UIScript::eventsForTick()
{
    // A tick that owes a release sends only that button-up, so the next step waits one more tick.
    m_events.clear();
    if (m_releasePending)
    {
        m_releasePending = false;
        pushButton(SDL_MOUSEBUTTONUP, m_releaseX, m_releaseY);
        return m_events;
    }
    // A step that ends without using the tick (an ended wait, a running game) lets the next step
    // run in the same call; a step that used the tick, or is not done, ends the call.
    while (m_next < m_steps.size())
    {
        bool done = false;
        const bool tookTick = takeStep(m_steps[m_next], &done);
        if (done)
        {
            ++m_next;
        }
        if (tookTick || !done)
        {
            break;
        }
    }
    return m_events;
}

bool UIScript::takeStep(const Step& step, bool* done)
{
    switch (step.kind)
    {
    case Step::Kind::Wait:
        // wait 3: the first three calls count up and use the tick with no events, and the fourth
        // resets the count for the next wait and moves on at once, giving exactly N empty ticks.
        if (m_waited < step.frames)
        {
            ++m_waited;
            return true;
        }
        m_waited = 0;
        *done = true;
        return false;
    case Step::Kind::TapAt:
        press(step.x, step.y);
        *done = true;
        return true;
    case Step::Kind::Answer:
    case Step::Kind::Tap:
        return pressWhenShown(step, done);
    case Step::Kind::WaitGame:
        *done = gameSceneRuns();
        return false;
    case Step::Kind::Type:
        return typeInto(step, done);
    case Step::Kind::Quit:
    {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        m_events.push_back(event);
        *done = true;
        return true;
    }
    }
    return false;
}

// While the control is not shown, done stays false and the tick is not used, so the loop stops
// with no events and the step is tried again on the next tick.
bool UIScript::pressWhenShown(const Step& step, bool* done)
{
    lantern::CCPoint window;
    const bool shown =
        step.kind == Step::Kind::Answer ? findAnswer(step.title, &window) : findControl(step.title, &window);
    if (!shown)
    {
        return false;
    }
    press(static_cast<int>(window.x), static_cast<int>(window.y));
    *done = true;
    return true;
}

bool UIScript::typeInto(const Step& step, bool* done)
{
    // A field that already holds the keyboard gets the text at once, with no tap, and all its
    // pieces go out in one tick.
    if (fieldHoldsKeyboard(step.title))
    {
        m_typeTapped = false;
        for (const std::string& piece : step.pieces)
        {
            SDL_Event event = {};
            event.text.type = SDL_TEXTINPUT;
            // The event was zeroed and a piece is at most kTextEventBytes long, so the byte after
            // the text stays zero and ends it.
            memcpy(event.text.text, piece.data(), piece.size());
            m_events.push_back(event);
        }
        *done = true;
        return true;
    }
    // A tap that gave the field no keyboard (the view was busy) is tried again.
    if (m_typeTapped)
    {
        m_typeTapped = false;
        return false;
    }
    lantern::CCPoint window;
    if (!findControl(step.title, &window))
    {
        return false;
    }
    press(static_cast<int>(window.x), static_cast<int>(window.y));
    m_typeTapped = true;
    return true;
}

void UIScript::press(int x, int y)
{
    pushButton(SDL_MOUSEBUTTONDOWN, x, y);
    // The release sends its button-up alone on the next tick, so the press's coordinates are kept
    // until then.
    m_releasePending = true;
    m_releaseX = x;
    m_releaseY = y;
}

void UIScript::pushButton(Uint32 type, int x, int y)
{
    SDL_Event event = {};
    event.button.type = type;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    // The state follows the event type, and one click of the left button on mouse 0 marks each
    // event as a single tap.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    m_events.push_back(event);
}
