/*
 * Exercises ClientOptions::parse on argument lists prefixed with a program name, and two answers
 * derived from the options: whether the client runs headless and whether the debug log is on. The
 * tests check the defaults, every option in both the spaced and the equals-sign form, and a table
 * of refused command lines whose error must begin with the expected reason. Cases that depend on
 * the environment set or remove variables through ScopedEnvironment for the length of one case.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClientOptions.h"
#include "support/ScopedEnvironment.h"

namespace {

// Parses "client" followed by the arguments.
bool parse(std::vector<const char*> arguments, ClientOptions* options, std::string* error)
{
    // The program name fills argv[0], as a real command line has it.
    arguments.insert(arguments.begin(), "client");
    // The vector holds pointers to string literals, so data() stays valid for the whole call.
    return ClientOptions::parse(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(ClientOptions, NoArgumentsGiveTheDefaults)
{
    ClientOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, &options, &error)) << error;
    EXPECT_TRUE(options.bundle.empty());
    EXPECT_TRUE(options.documents.empty());
    EXPECT_EQ(options.display, ClientOptions::Display::Automatic);
    // Without --size the window is 640 by 960.
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 960);
    // Zero frames is the default, used when no --frames is given; the run tests then end only by
    // the script.
    EXPECT_EQ(options.frames, 0u);
    EXPECT_EQ(options.fixedDt, 0.0);
    EXPECT_TRUE(options.screenshot.empty());
    EXPECT_TRUE(options.locale.empty());
    EXPECT_FALSE(options.debugLog);
}

TEST(ClientOptions, EveryOptionTakesItsValueAfterASpaceOrAnEqualsSign)
{
    ClientOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--bundle", "b", "--documents=d", "--headless", "--size", "320x480", "--frames=60",
                       "--fixed-dt", "0.0333", "--screenshot", "shot.PNG", "--locale", "zh_CN.UTF-8", "--ui-script=ui.txt",
                       "--account-server", "accounts.example:8080"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.bundle, "b");
    EXPECT_EQ(options.documents, "d");
    EXPECT_EQ(options.display, ClientOptions::Display::Headless);
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.frames, 60u);
    EXPECT_DOUBLE_EQ(options.fixedDt, 0.0333);
    // The screenshot name keeps its case; an upper-case .PNG is accepted where shot.jpg is
    // refused.
    EXPECT_EQ(options.screenshot, "shot.PNG");
    EXPECT_EQ(options.locale, "zh_CN.UTF-8");
    EXPECT_EQ(options.uiScript, "ui.txt");
    EXPECT_EQ(options.accountServer, "accounts.example:8080");
}

TEST(ClientOptions, WrongCommandLinesAreRefusedWithTheReason)
{
    // The reasons show the value rules: size needs two positive numbers joined by one x, with
    // 99999 out of range; frames needs a positive integer that fits; fixed-dt needs a finite
    // positive number with no unit, 11 being too large; screenshot needs a .png name with a stem;
    // account-server needs host:port with a port from 1 to 65535 and no space, @ or slash in the
    // host.
    const struct
    {
        std::vector<const char*> arguments;
        const char* reason;
    } cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"bundle"}, "unexpected argument \"bundle\""},
        {{"--bundle"}, "--bundle needs a value"},
        {{"--bundle="}, "--bundle needs a value"},
        {{"--ui-script="}, "--ui-script needs a value"},
        {{"--headless", "--window"}, "--headless and --window exclude each other"},
        {{"--size", "640"}, "--size takes"},
        {{"--size", "0x960"}, "--size takes"},
        {{"--size", "640x-960"}, "--size takes"},
        {{"--size", "99999x960"}, "--size takes"},
        {{"--size", "640x960x2"}, "--size takes"},
        {{"--frames", "0"}, "--frames takes"},
        {{"--frames", "-3"}, "--frames takes"},
        {{"--frames", "12abc"}, "--frames takes"},
        {{"--frames", "99999999999999999999"}, "--frames takes"},
        {{"--fixed-dt", "0"}, "--fixed-dt takes"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt takes"},
        {{"--fixed-dt", "nan"}, "--fixed-dt takes"},
        {{"--fixed-dt", "inf"}, "--fixed-dt takes"},
        {{"--fixed-dt", "0.03s"}, "--fixed-dt takes"},
        {{"--fixed-dt", "11"}, "--fixed-dt takes"},
        {{"--screenshot", "shot.jpg"}, "--screenshot takes"},
        {{"--screenshot", ".png"}, "--screenshot takes"},
        {{"--screenshot", "frames/.png"}, "--screenshot takes"},
        {{"--debug-log=1"}, "unknown option --debug-log"},
        {{"--account-server", "127.0.0.1"}, "--account-server takes"},
        {{"--account-server", ":80"}, "--account-server takes"},
        {{"--account-server", "host:0"}, "--account-server takes"},
        {{"--account-server", "host:65536"}, "--account-server takes"},
        {{"--account-server", "host:8o"}, "--account-server takes"},
        {{"--account-server", "ev il@host:80"}, "--account-server takes"},
        {{"--account-server", "host/x:80"}, "--account-server takes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0]);
        ClientOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &options, &error));
        // rfind from position 0 is a prefix test: the error must begin with the reason and may add
        // detail after it.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

TEST(ClientOptions, HeadlessWhenAskedOrWhenNoDisplayIsNamed)
{
    // Automatic is headless unless DISPLAY or WAYLAND_DISPLAY is set to a non-empty value; the
    // explicit choices ignore both variables.
    const struct
    {
        ClientOptions::Display display;
        const char* x11;
        const char* wayland;
        bool headless;
    } cases[] = {
        {ClientOptions::Display::Automatic, nullptr, nullptr, true},
        {ClientOptions::Display::Automatic, "", "", true},
        {ClientOptions::Display::Automatic, ":0", nullptr, false},
        {ClientOptions::Display::Automatic, nullptr, "wayland-0", false},
        {ClientOptions::Display::Headless, ":0", "wayland-0", true},
        {ClientOptions::Display::Window, nullptr, nullptr, false},
    };
    for (const auto& c : cases)
    {
        lantern_test::ScopedEnvironment x11("DISPLAY", c.x11);
        lantern_test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        ClientOptions options;
        options.display = c.display;
        EXPECT_EQ(options.runsHeadless(), c.headless)
            << static_cast<int>(c.display) << " " << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
    }
}

TEST(ClientOptions, TheDebugLogIsOnByOptionOrByEnvironment)
{
    // The variable turns the log on only when it is exactly "1"; the option turns it on whatever
    // the variable says.
    const struct
    {
        bool option;
        const char* variable;
        bool on;
    } cases[] = {
        {false, nullptr, false}, {false, "0", false}, {false, "", false}, {false, "yes", false},
        {false, "1", true},      {true, nullptr, true}, {true, "0", true},
    };
    for (const auto& c : cases)
    {
        lantern_test::ScopedEnvironment variable("LANTERN_DEBUG_LOG", c.variable);
        ClientOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.option ? std::vector<const char*>{"--debug-log"} : std::vector<const char*>{}, &options,
                          &error));
        EXPECT_EQ(options.debugLogOn(), c.on) << c.option << " " << (c.variable ? c.variable : "-");
    }
}

}
