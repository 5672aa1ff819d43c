/*
 * Parses the client's command line into a ClientOptions and answers two questions that also read
 * the environment. parse resets the options to their defaults, then walks the arguments: bare
 * flags set a boolean or the display, and every other argument must name a value option, whose
 * value comes after "=" or from the next argument. applyOption then checks that value with a
 * reader for its kind and stores it. The first argument refused ends parsing with a one-line
 * reason in error, and the arguments after it are not read. runsHeadless and debugLogOn combine
 * the parsed choices with DISPLAY, WAYLAND_DISPLAY and LANTERN_DEBUG_LOG.
 */
#include "ClientOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Returned as is by usage(); it names every option parse takes but --help.
const char* const kUsage =
    "usage: client [--bundle DIR] [--documents DIR] [--headless | --window] [--size WxH]\n"
    "              [--frames N] [--fixed-dt SECONDS] [--screenshot FILE.png] [--locale ll_CC]\n"
    "              [--ui-script FILE] [--debug-log] [--account-server HOST:PORT]\n"
    "\n"
    "  --bundle DIR        the application bundle (Info.plist and res/); default: the demo bundle\n"
    "  --documents DIR     the writable Documents folder\n"
    "  --headless          draw without a window (the default when no display is named)\n"
    "  --window            draw in an SDL window\n"
    "  --size WxH          the surface in pixels, default 640x960\n"
    "  --frames N          end after N frames with exit code 0\n"
    "  --fixed-dt SECONDS  advance the clock by exactly that much per frame, frames back to back\n"
    "  --screenshot FILE   write the last frame as PNG\n"
    "  --locale ll_CC      the locale in place of LANG\n"
    "  --ui-script FILE    scripted input, one step a line: \"wait N\" (frames), \"tap-at X Y\"\n"
    "                      (window pixels, released on the next frame), \"answer TITLE\",\n"
    "                      \"wait-game\", \"tap NAME\", \"type NAME TEXT\", \"quit\"\n"
    "  --account-server HOST:PORT  the account server in place of Info.plist's\n"
    "  --debug-log         Lua's print and the engine's debug lines on standard error\n"
    "                      (also LANTERN_DEBUG_LOG=1); Lua errors no handler sees are always\n"
    "                      logged as \"[LUA ERROR] ...\"\n";

// Largest frame count taken: the frame loop counts in unsigned ints.
const unsigned long kMaxFrames = 0xFFFFFFFFul;

// Null and empty both count as no text, so a variable that is set but empty names no display.
bool hasText(const char* value)
{
    return value && *value;
}

// A whole decimal number in [minimum, maximum], nothing around it.
bool readInteger(const std::string& text, unsigned long minimum, unsigned long maximum, unsigned long* value)
{
    // strtoul alone would skip leading white space and take a sign, turning "-1" into a huge
    // number; asking for a digit first refuses " 5", "+5" and "-1".
    if (text.empty() || text[0] < '0' || text[0] > '9')
    {
        return false;
    }
    // errno is cleared so that an overflow (ERANGE) is told apart from a good read, and end must
    // reach the terminator, so "12abc" fails.
    errno = 0;
    char* end = nullptr;
    const unsigned long number = strtoul(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < minimum || number > maximum)
    {
        return false;
    }
    *value = number;
    return true;
}

// Splits at the first "x": "640x960" gives 640 and 960, "640x" fails on an empty height, "0x10"
// fails on a width below 1, and "640x960x2" fails because "960x2" is not a whole number; the casts
// cannot overflow since each side is at most kMaxSurfaceSide.
bool readSize(const std::string& text, int* width, int* height)
{
    const size_t x = text.find('x');
    unsigned long w = 0;
    unsigned long h = 0;
    if (x == std::string::npos ||
        !readInteger(text.substr(0, x), 1, ClientOptions::kMaxSurfaceSide, &w) ||
        !readInteger(text.substr(x + 1), 1, ClientOptions::kMaxSurfaceSide, &h))
    {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// strtod takes forms such as "0.016" or "1e-2", and also "inf" and "nan", which isfinite refuses;
// zero, negative values and values above kMaxFixedDt are refused too.
bool readSeconds(const std::string& text, double* seconds)
{
    if (text.empty())
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0.0 || value > ClientOptions::kMaxFixedDt)
    {
        return false;
    }
    *seconds = value;
    return true;
}

// The suffix match ignores case, so "shot.PNG" passes; the path must hold more than the suffix,
// and the character before it must not be "/", so ".png" and "shots/.png" are refused.
bool endsWithPng(const std::string& path)
{
    static const char kSuffix[] = ".png";
    const size_t length = sizeof(kSuffix) - 1;
    if (path.size() <= length)
    {
        return false;
    }
    const std::string suffix = path.substr(path.size() - length);
    return strcasecmp(suffix.c_str(), kSuffix) == 0 && path[path.size() - length - 1] != '/';
}

// HOST:PORT: a host of letters, digits, ".", "-" (or an IPv4 address) and a decimal port.
bool readHostAndPort(const std::string& value)
{
    // The last colon splits host from port: "localhost:8080" gives "localhost" and 8080, "a:b:1"
    // fails because ":" is not allowed in a host, and an empty host or empty port fails. Five
    // digits at most keep the sum in the loop below far from overflowing a long.
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size() || value.size() - colon - 1 > 5)
    {
        return false;
    }
    for (size_t i = 0; i < colon; ++i)
    {
        const char c = value[i];
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
        {
            return false;
        }
    }
    long port = 0;
    for (size_t i = colon + 1; i < value.size(); ++i)
    {
        if (!isdigit(static_cast<unsigned char>(value[i])))
        {
            return false;
        }
        port = port * 10 + (value[i] - '0');
    }
    // "0" and "99999" both pass the digit checks but fall outside 1 to 65535.
    return port >= 1 && port <= 65535;
}

// Takes one option with its value; false with the reason otherwise.
bool applyOption(const std::string& name, const std::string& value, ClientOptions* options, std::string* error)
{
    // These four take any value that is not empty, unchecked; an empty value arrives from a form
    // such as "--bundle=".
    if (name == "--bundle" || name == "--documents" || name == "--locale" || name == "--ui-script")
    {
        if (value.empty())
        {
            *error = name + " needs a value";
            return false;
        }
        // The last branch is --ui-script because only these four names reach it.
        std::string& target = name == "--bundle"      ? options->bundle
                              : name == "--documents" ? options->documents
                              : name == "--locale"    ? options->locale
                                                      : options->uiScript;
        target = value;
        return true;
    }
    if (name == "--account-server")
    {
        if (!readHostAndPort(value))
        {
            *error = "--account-server takes HOST:PORT with a port of 1 to 65535, not \"" + value + "\"";
            return false;
        }
        options->accountServer = value;
        return true;
    }
    if (name == "--size")
    {
        // readSize writes width and height only once both sides have been read.
        if (!readSize(value, &options->width, &options->height))
        {
            *error = "--size takes WIDTHxHEIGHT in pixels, each 1 to " +
                     std::to_string(ClientOptions::kMaxSurfaceSide) + ", not \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (name == "--frames")
    {
        unsigned long frames = 0;
        // 0 is refused here even though 0 in frames means running until the director ends: leaving
        // --frames out gives that. kMaxFrames keeps the cast to unsigned int lossless.
        if (!readInteger(value, 1, kMaxFrames, &frames))
        {
            *error = "--frames takes a whole number of frames from 1, not \"" + value + "\"";
            return false;
        }
        options->frames = static_cast<unsigned int>(frames);
        return true;
    }
    if (name == "--fixed-dt")
    {
        if (!readSeconds(value, &options->fixedDt))
        {
            *error = "--fixed-dt takes seconds above 0 and at most " +
                     std::to_string(static_cast<int>(ClientOptions::kMaxFixedDt)) + ", not \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (name == "--screenshot")
    {
        if (!endsWithPng(value))
        {
            *error = "--screenshot takes a file name ending in .png, not \"" + value + "\"";
            return false;
        }
        options->screenshot = value;
        return true;
    }
    *error = "unknown option " + name;
    return false;
}

// Decides whether parse reads a value for a name; it must list exactly the names applyOption has
// branches for.
bool takesValue(const std::string& name)
{
    static const char* const kValueOptions[] = {
        "--bundle", "--documents", "--size", "--frames", "--fixed-dt", "--screenshot", "--locale", "--ui-script",
        "--account-server",
    };
    for (const char* option : kValueOptions)
    {
        if (name == option)
        {
            return true;
        }
    }
    return false;
}

// Naming the same display twice ("--headless --headless") is allowed; only a mix of the two is
// refused.
bool setDisplay(ClientOptions::Display display, ClientOptions* options, std::string* error)
{
    if (options->display != ClientOptions::Display::Automatic && options->display != display)
    {
        *error = "--headless and --window exclude each other";
        return false;
    }
    options->display = display;
    return true;
}

}

// options is reset first, so fields no argument names keep their defaults even when the same
// struct is parsed into again.
bool ClientOptions::parse(int argc, const char* const argv[], ClientOptions* options, std::string* error)
{
    *options = ClientOptions();
    for (int i = 1; i < argc; ++i)
    {
        // A null entry reads as an empty string, which then fails as an unexpected argument.
        const std::string argument = argv[i] ? argv[i] : "";
        // --help only sets the flag and parsing goes on, so an error after it is still reported.
        if (argument == "--help" || argument == "-h")
        {
            options->help = true;
            continue;
        }
        if (argument == "--debug-log")
        {
            options->debugLog = true;
            continue;
        }
        if (argument == "--headless" || argument == "--window")
        {
            if (!setDisplay(argument == "--headless" ? Display::Headless : Display::Window, options, error))
            {
                return false;
            }
            continue;
        }
        // Only the first "=" splits: "--size=640x960" gives "--size" and "640x960", and
        // "--bundle=a=b" gives the value "a=b"; with no "=", npos makes name the whole argument.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // The message depends on the leading "-": "-x" is an unknown option and "foo" an
        // unexpected argument. A bare flag written with a value, such as "--headless=1", lands
        // here as the unknown option "--headless".
        if (!takesValue(name))
        {
            *error = argument.compare(0, 1, "-") == 0 ? "unknown option " + name
                                                      : "unexpected argument \"" + argument + "\"";
            return false;
        }
        std::string value;
        if (equals != std::string::npos)
        {
            value = argument.substr(equals + 1);
        }
        else if (i + 1 < argc && argv[i + 1])
        {
            value = argv[++i];
        }
        else
        {
            *error = name + " needs a value";
            return false;
        }
        if (!applyOption(name, value, options, error))
        {
            return false;
        }
    }
    return true;
}

const char* ClientOptions::usage()
{
    return kUsage;
}

bool ClientOptions::runsHeadless() const
{
    if (display != Display::Automatic)
    {
        return display == Display::Headless;
    }
    // With the display left Automatic, the run is headless only when neither DISPLAY nor
    // WAYLAND_DISPLAY has text.
    return !hasText(getenv("DISPLAY")) && !hasText(getenv("WAYLAND_DISPLAY"));
}

bool ClientOptions::debugLogOn() const
{
    const char* variable = getenv("LANTERN_DEBUG_LOG");
    // Only the exact text "1" turns the log on; "true" or "yes" do not.
    return debugLog || (variable && strcmp(variable, "1") == 0);
}
