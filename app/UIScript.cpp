#include "UIScript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CCDirector.h"
#include "PlatformOverlay.h"
#include "ZVChoiceView.h"
#include "platform/linux/CCDirectorCaller.h"

namespace {

// Longest wait a step may ask, in frames (a day at 60 frames a second).
const unsigned long kMaxWaitFrames = 60UL * 60 * 60 * 24;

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
    lantern::CCDirectorCaller* caller = lantern::CCDirectorCaller::existingDirectorCaller();
    return caller && caller->hasDisplayLink() && lantern::CCDirector::sharedDirector()->getRunningScene();
}

// The button of that title of the alert or sheet on top, in window coordinates.
bool findAnswer(const std::string& title, lantern::CCPoint* window)
{
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (!overlay || !dynamic_cast<ZVChoiceView*>(overlay->topModal()))
    {
        return false;
    }
    return overlay->findControl(title, window);
}

std::string trimmed(const std::string& text)
{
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
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const size_t start = line.find_first_not_of(" \t");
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
    // Two events at most per tick: reserved so ticks allocate nothing.
    script->m_events.reserve(2);
    return script;
}

std::unique_ptr<UIScript> UIScript::load(const std::string& path, std::string* error)
{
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
    *error = "unknown step \"" + name + "\"";
    return false;
}

const std::vector<SDL_Event>& UIScript::eventsForTick()
{
    m_events.clear();
    if (m_releasePending)
    {
        m_releasePending = false;
        pushButton(SDL_MOUSEBUTTONUP, m_releaseX, m_releaseY);
        return m_events;
    }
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
    {
        lantern::CCPoint window;
        if (!findAnswer(step.title, &window))
        {
            return false;
        }
        press(static_cast<int>(window.x), static_cast<int>(window.y));
        *done = true;
        return true;
    }
    case Step::Kind::WaitGame:
        *done = gameSceneRuns();
        return false;
    }
    return false;
}

void UIScript::press(int x, int y)
{
    pushButton(SDL_MOUSEBUTTONDOWN, x, y);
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
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    m_events.push_back(event);
}
