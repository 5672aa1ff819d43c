/*
 * Checks that UIScript turns script text into per-frame SDL events and that it refuses bad steps.
 * parse builds a script from text, and load builds one from a file. Each call to eventsForTick
 * then yields one tick's events, until finished reports that nothing is left. describe flattens a
 * tick's events to text, so each expected tick is a short string. Parse errors name the 1-based
 * line of the step that failed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UIScript.h"

namespace {

// One tick's events as text: "down 10,20", "up 10,20", "quit", joined by "; ".
std::string describe(const std::vector<SDL_Event>& events)
{
    std::string text;
    for (const SDL_Event& event : events)
    {
        if (!text.empty())
            text += "; ";
        if (event.type == SDL_QUIT)
        {
            text += "quit";
            continue;
        }
        text += event.type == SDL_MOUSEBUTTONDOWN ? "down " : event.type == SDL_MOUSEBUTTONUP ? "up " : "other ";
        text += std::to_string(event.button.x) + "," + std::to_string(event.button.y);
        // A tap must come out as a left-button mouse event that is not touch-sourced; anything
        // else is tagged so that the string comparison fails.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
            text += " (not a left mouse button)";
    }
    return text;
}

TEST(UIScript, StepsBecomeMouseEventsTickByTick)
{
    std::string error;
    std::unique_ptr<UIScript> script =
        UIScript::parse("# taps\n\nwait 2\r\n  tap-at 10 20\nwait 0\ntap-at 3 4\nwait 1\nquit\n", &error);
    ASSERT_TRUE(script) << error;
    // Comment and blank lines are skipped and CRLF endings are accepted. "wait 2" gives empty
    // ticks 0 and 1. Each tap-at takes two ticks, a press then a release. "wait 0" adds no tick.
    // "wait 1" gives the empty tick 6, quit lands on tick 7, and tick 8 comes after the end.
    const std::vector<std::string> expected = {"", "", "down 10,20", "up 10,20", "down 3,4", "up 3,4", "", "quit", ""};
    for (size_t tick = 0; tick < expected.size(); ++tick)
    {
        SCOPED_TRACE(tick);
        // finished is checked before each tick's call and must stay false up to and including the
        // quit tick.
        EXPECT_FALSE(tick < 8 && script->finished());
        EXPECT_EQ(describe(script->eventsForTick()), expected[tick]);
    }
    EXPECT_TRUE(script->finished());
}

TEST(UIScript, AnEmptyScriptIsFinishedAtOnce)
{
    std::string error;
    std::unique_ptr<UIScript> script = UIScript::parse("", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->finished());
    // A finished script still answers eventsForTick, with an empty tick.
    EXPECT_TRUE(script->eventsForTick().empty());
}

TEST(UIScript, WrongStepsAreRefusedWithTheirLine)
{
    // Missing, signed, fractional, overlong or extra arguments all give the same per-step message.
    // A title of only spaces and tabs counts as missing. Step names match whole words only, so
    // "wait-games" is unknown.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap-at 1 2\njump 3\n", "line 2: unknown step \"jump\""},
        {"wait\n", "line 1: wait takes a number of frames from 0 to 5184000"},
        {"wait -1\n", "line 1: wait takes a number of frames from 0 to 5184000"},
        {"wait 2x\n", "line 1: wait takes a number of frames from 0 to 5184000"},
        {"wait 99999999999999999999\n", "line 1: wait takes a number of frames from 0 to 5184000"},
        {"wait 1 2\n", "line 1: wait takes a number of frames from 0 to 5184000"},
        {"\n\ntap-at 1\n", "line 3: tap-at takes two window pixel coordinates from 0"},
        {"tap-at 1 -2\n", "line 1: tap-at takes two window pixel coordinates from 0"},
        {"tap-at 1 2 3\n", "line 1: tap-at takes two window pixel coordinates from 0"},
        {"tap-at 1.5 2\n", "line 1: tap-at takes two window pixel coordinates from 0"},
        {"wait 1\nanswer\n", "line 2: answer takes the title of a button"},
        {"answer \t \n", "line 1: answer takes the title of a button"},
        {"wait-game now\n", "line 1: wait-game takes nothing"},
        {"wait-games\n", "line 1: unknown step \"wait-games\""},
        {"quit now\n", "line 1: quit takes nothing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(UIScript::parse(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(UIScript, AnUnreadableFileIsRefusedWithItsPath)
{
    std::string error;
    EXPECT_FALSE(UIScript::load("/nonexistent/ui.txt", &error));
    EXPECT_EQ(error, "can not read /nonexistent/ui.txt");
}

}
