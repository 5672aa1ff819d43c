#include "UIScript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    *error = "unknown step \"" + name + "\"";
    return false;
}

const std::vector<SDL_Event>& UIScript::eventsForTick()
{
    m_events.clear();
    if (m_releasePending)
    {
        m_releasePending = false;
        const Step& tap = m_steps[m_next - 1];
        pushButton(SDL_MOUSEBUTTONUP, tap.x, tap.y);
        return m_events;
    }
    while (m_next < m_steps.size())
    {
        const Step& step = m_steps[m_next];
        if (step.kind == Step::Kind::Wait)
        {
            if (m_waited < step.frames)
            {
                ++m_waited;
                return m_events;
            }
            m_waited = 0;
            ++m_next;
            continue;
        }
        pushButton(SDL_MOUSEBUTTONDOWN, step.x, step.y);
        m_releasePending = true;
        ++m_next;
        return m_events;
    }
    return m_events;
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
