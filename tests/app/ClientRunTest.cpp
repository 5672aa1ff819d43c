/*
 * Runs the built client as a child process against small bundles made in a fresh temporary folder.
 * The tests then check its exit code, its standard output and error, and the files it wrote:
 * screenshots compared with reference images, WAV recordings from OpenAL's wave writer, and marker
 * files written by Lua start scripts. The fixture makes the folder in SetUp and removes it in
 * TearDown. Its helpers write a bundle, copy the demo bundle with a plain Info.plist, and record a
 * run's audio. The client's own error lines are told apart from platform log lines by their
 * prefixes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "../LanternAudio/AudioFixtures.h"
#include "platform/linux/CCFileSystem.h"
#include "support/BinaryPropertyList.h"
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/GLPixels.h"

namespace {

// A run that takes longer than this is taken for a hang and killed.
const std::chrono::seconds kRunTimeout(120);
// The Info.plist written into every bundle here: a bundle version and nothing else.
const char* const kInfoPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>1.0</string></dict></plist>\n";

struct ClientRun
{
    // -1 until the child's real status is stored.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline and yields no empty line after a trailing one, so "a\n" gives one
    // line.
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The lines that start with one of the prefixes, in order.
std::vector<std::string> linesStartingWith(const std::string& text, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(text))
    {
        for (const char* prefix : prefixes)
        {
            if (line.rfind(prefix, 0) == 0)
            {
                lines.push_back(line);
                // break keeps a line that matches two prefixes from being added twice.
                break;
            }
        }
    }
    return lines;
}

// The client's own lines on standard error; the platform layers' log lines share it.
std::vector<std::string> clientLines(const std::string& err)
{
    // Lines starting "exception: " come from the launcher's catch-all, so they count as the
    // client's own.
    return linesStartingWith(err, {"client: ", "exception: "});
}

// Runs the client executable in a scratch folder of its own, with its output kept.
class ClientRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the name must be a writable array; each run gets a
        // folder of its own.
        char folder[] = "/tmp/lantern-client-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
    }

    void TearDown() override
    {
        // The path is quoted for the shell, and the whole tree goes, including the client's output
        // files.
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    // The client's environment is this process's with the changes: "NAME=VALUE" sets a
    // variable, "NAME" alone removes it.
    ClientRun run(const std::vector<std::string>& arguments, const std::vector<std::string>& changes = {})
    {
        // CLIENT_BINARY is supplied at build time and becomes argv[0] of the child.
        std::vector<std::string> all{CLIENT_BINARY};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // Standard output and error go to files in the scratch folder and are read back into the
        // result.
        const lantern_test::ChildRun child =
            lantern_test::runChild(all, changes, m_root + "/stdout.txt", m_root + "/stderr.txt", kRunTimeout);
        return ClientRun{child.exitCode, child.out, child.err};
    }

    // A bundle under the scratch folder with an Info.plist and the start script.
    std::string bundleWithStartScript(const std::string& script)
    {
        // Every call writes the same path, so a later call replaces the start script and keeps
        // other files in the bundle.
        const std::string bundle = m_root + "/bundle";
        // res/scripts is never created beforehand, so these writes rely on writeWholeFile making
        // parent folders.
        EXPECT_TRUE(lantern_test::writeWholeFile(bundle + "/Info.plist", kInfoPlist));
        EXPECT_TRUE(lantern_test::writeWholeFile(bundle + "/res/scripts/start.lua", script));
        return bundle;
    }

    std::string documents() const { return m_root + "/Documents"; }

    // The demo bundle as it runs without the platform layer: a copy whose Info.plist names
    // no platform delegate, so the game starts at once and no resource patch applies.
    std::string demoWithoutPlatform()
    {
        const std::string bundle = m_root + "/demo";
        // The old copy is removed first so that cp -R creates the folder instead of nesting the
        // demo inside an existing one.
        const std::string copy = "rm -rf '" + bundle + "' && cp -R '" DEMO_BUNDLE "' '" + bundle + "'";
        EXPECT_EQ(system(copy.c_str()), 0);
        EXPECT_TRUE(lantern_test::writeWholeFile(bundle + "/Info.plist", kInfoPlist));
        return bundle;
    }

    // The client run with the wave writer as OpenAL's device: what it recorded (mono, 16
    // bits at 44.1 kHz), empty when there is no recording.
    std::vector<short> recordedRun(const std::vector<std::string>& arguments)
    {
        const std::string recording = m_root + "/played.wav";
        const std::string conf = m_root + "/alsoft.conf";
        // The OpenAL Soft config asks for mono 16-bit output at 44100 Hz and names the wave file,
        // and ALSOFT_DRIVERS=wave picks the wave writer.
        EXPECT_TRUE(lantern_test::writeWholeFile(
            conf, "[general]\nchannels=mono\nsample-type=int16\nfrequency=44100\n[wave]\nfile=" + recording + "\n"));
        // Removing an earlier recording keeps a stale file from passing for this run's.
        std::remove(recording.c_str());
        ClientRun result = run(arguments, {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf});
        EXPECT_EQ(result.exitCode, 0) << result.err;

        // The writer completes its header when the device closes: unclosed, it reads as empty.
        int rate = 0;
        const std::vector<short> samples = lantern_test::readMono(recording, &rate);
        EXPECT_FALSE(samples.empty()) << "no recording at " << recording;
        EXPECT_EQ(rate, 44100);
        return samples;
    }

    // The demo run for 30 fixed frames, recorded, with the scripted input given (none when
    // empty); the peak of what it recorded.
    int demoRecordingPeak(const std::string& uiScript)
    {
        // Thirty fixed frames of 0.0333 s come to about one second of game time.
        std::vector<std::string> arguments = {"--bundle", demoWithoutPlatform(), "--documents", documents(), "--headless",
                                              "--frames", "30", "--fixed-dt", "0.0333"};
        if (!uiScript.empty())
        {
            const std::string script = m_root + "/ui.txt";
            EXPECT_TRUE(lantern_test::writeWholeFile(script, uiScript));
            arguments.insert(arguments.end(), {"--ui-script", script});
        }
        const std::vector<short> samples = recordedRun(arguments);
        // Peak over every sample; -1 marks a run with no recording.
        return samples.empty() ? -1 : lantern_test::peak(samples, 0, samples.size() - 1);
    }

    std::string m_root;
};

TEST_F(ClientRunTest, TheDemoRunsHeadlessAndItsLastFrameIsTheReviewedScene)
{
    const std::string shot = m_root + "/out.png";
    // Sixty fixed frames, then the last frame is saved as a PNG and compared with the stored
    // reference client_demo_frame_60.
    ClientRun result = run({"--bundle", demoWithoutPlatform(), "--documents", documents(), "--headless", "--frames", "60",
                            "--fixed-dt", "0.0333", "--screenshot", shot});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    // No client or exception line may appear; platform log lines are allowed.
    EXPECT_TRUE(clientLines(result.err).empty()) << result.err;
    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "client_demo_frame_60", 8));
}

TEST_F(ClientRunTest, TheDemoPlaysItsMusicAndATouchEffectIntoTheWaveWriterAndClosesTheDeviceAtExit)
{
    // The tune alone stays under 0.3 of full scale; the touch chirp reaches 0.5.
    const int musicOnly = demoRecordingPeak("");
    EXPECT_GT(musicOnly, 4000);  // the tune, not silence
    // 0.3 of 32767 is about 9830, so 10500 leaves a margin above the tune, and the chirp's 0.5,
    // about 16380, lies well above 12500.
    EXPECT_LT(musicOnly, 10500);
    // The tap comes after 5 frames, and the next 20 frames let the chirp sound within the 30-frame
    // run.
    const int touched = demoRecordingPeak("wait 5\ntap-at 100 100\nwait 20\n");
    EXPECT_GT(touched, 12500);  // the chirp over the tune
}

TEST_F(ClientRunTest, LoopedMusicPlaysOnWithoutAGapWhileTheScriptHoldsTheMainThread)
{
    // Ten frames in, the script holds the main thread for 0.8 s of its time: longer than the
    // music's queue lasts.
    const std::string script =
        "local audio = SimpleAudioEngine:sharedEngine()\n"
        "audio:playBackgroundMusic('res/sounds/tone.wav', true)\n"
        "local frames = 0\n"
        "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)\n"
        "  frames = frames + 1\n"
        "  if frames == 10 then\n"
        "    local start = os.clock()\n"
        "    while os.clock() - start < 0.8 do end\n"
        "  elseif frames == 40 then\n"
        "    CCDirector:sharedDirector():endToLua()\n"
        "  end\n"
        "end, 0, false)\n";
    const std::string bundle = bundleWithStartScript(script);
    ASSERT_EQ(mkdir((bundle + "/res/sounds").c_str(), 0755), 0);
    ASSERT_TRUE(lantern_test::writeTone(bundle + "/res/sounds/tone.wav",
                                        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.3, 500, 0.5}));
    // No frame limit: the script ends the run at frame 40.
    const std::vector<short> played = recordedRun({"--bundle", bundle, "--documents", documents(), "--headless"});

    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, 600, &first, &last));
    EXPECT_GT(static_cast<double>(last - first + 1) / 44100, 1.2);  // the hold and 30 frames after it
    // A gap of 2 ms or more would cut the music into bursts.
    EXPECT_EQ(lantern_test::quietRuns(played, first, last, 600, 44100 / 500), (std::vector<std::pair<size_t, size_t>>{}));
}

TEST_F(ClientRunTest, AMissingBundleEndsWithExitOneAndOneLine)
{
    const std::string noInfo = m_root + "/no-info";
    // A bundle folder with a start script but no Info.plist.
    ASSERT_TRUE(lantern_test::writeWholeFile(noInfo + "/res/scripts/start.lua", ""));
    const struct
    {
        std::string bundle;
        const char* reason;
    } cases[] = {
        {m_root + "/absent", "no such folder"},
        {noInfo, "it has no Info.plist"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        ClientRun result = run({"--bundle", c.bundle, "--documents", documents(), "--headless", "--frames", "1"});
        EXPECT_EQ(result.exitCode, 1);
        // The whole of standard error must be that one line.
        EXPECT_EQ(result.err, "client: no application bundle at " + c.bundle + ": " + c.reason + "\n");
    }
}

TEST_F(ClientRunTest, AWindowWithoutADisplayIsAStartUpFailure)
{
    // SDL would fall back to drawing off screen: only X11 is allowed, and no X display named.
    ClientRun result = run({"--bundle", bundleWithStartScript(""), "--documents", documents(), "--window",
                            "--frames", "1"},
                           {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"});

    EXPECT_EQ(result.exitCode, 1);
    // Only the client's own lines are compared; SDL may log beside them.
    EXPECT_EQ(clientLines(result.err), std::vector<std::string>{"client: no GL: can not open a window of 640x960"});
}

TEST_F(ClientRunTest, AWrongCommandLineEndsWithExitTwoAndOneLine)
{
    // One case for each kind of refusal: unknown option, bad value, conflict, missing value and
    // stray argument.
    const std::vector<std::vector<std::string>> cases = {
        {"--fullscreen"},
        {"--frames", "many"},
        {"--headless", "--window"},
        {"--screenshot"},
        {"start.lua"},
    };
    for (const auto& arguments : cases)
    {
        SCOPED_TRACE(arguments[0]);
        // No bundle is given, so exit code 2 rather than 1 shows the command line is judged before
        // any bundle is looked for.
        ClientRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("client: ", 0), 0u) << result.err;
    }
}

TEST_F(ClientRunTest, LuaErrorsGoThroughTheTracebackAndTheEngineKeepsRunning)
{
    const std::string trace = m_root + "/trace.txt";
    // The handler is looked up when a call into Lua starts: the start script's own error
    // comes before its definition counts, the scheduled function's goes through it.
    const std::string script =
        "local trace = io.open('" + trace + "', 'w')\n"
        "function __G__TRACKBACK__(message) trace:write('traceback: ', tostring(message), '\\n') trace:flush() end\n"
        "local calls = 0\n"
        "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)\n"
        "  calls = calls + 1\n"
        "  trace:write('call ', calls, '\\n') trace:flush()\n"
        "  if calls == 2 then error('broken on call 2') end\n"
        "end, 0, false)\n"
        "error('broken start')\n";
    // Six frames of 0.05 s give the scheduled function calls after its failing second one.
    ClientRun result = run({"--bundle", bundleWithStartScript(script), "--documents", documents(), "--headless",
                            "--frames", "6", "--fixed-dt", "0.05"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = linesOf(lantern_test::readWholeFile(trace));
    // At least "call 1", "call 2", the traceback and "call 3"; the last line must be another call,
    // so the handler ran only once.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "call 1");
    EXPECT_EQ(lines[1], "call 2");
    EXPECT_NE(lines[2].find("traceback: "), std::string::npos);
    EXPECT_NE(lines[2].find("broken on call 2"), std::string::npos);
    // Call 3 shows the scheduler kept the function after its error.
    EXPECT_EQ(lines[3], "call 3");
    EXPECT_EQ(lines.back().rfind("call ", 0), 0u);
}

TEST_F(ClientRunTest, TheScriptEndingTheDirectorEndsTheRunNormally)
{
    const std::string marker = m_root + "/frames.txt";
    const std::string script =
        "local frames = 0\n"
        "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)\n"
        "  frames = frames + 1\n"
        "  local f = io.open('" + marker + "', 'w') f:write(frames) f:close()\n"
        "  if frames == 3 then CCDirector:sharedDirector():endToLua() end\n"
        "end, 0, false)\n";
    // No frame limit: only the script ends the run.
    ClientRun result = run({"--bundle", bundleWithStartScript(script), "--documents", documents(), "--headless",
                            "--fixed-dt", "0.05"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The marker is rewritten on every call, so "3" shows no scheduled call ran after endToLua.
    EXPECT_EQ(lantern_test::readWholeFile(marker), "3");
}

TEST_F(ClientRunTest, AScreenshotThatCannotBeWrittenEndsWithExitOne)
{
    // The folder does not exist, so the PNG cannot be created.
    const std::string shot = m_root + "/no-such-folder/shot.png";
    ClientRun result = run({"--bundle", bundleWithStartScript(""), "--documents", documents(), "--headless",
                            "--size", "64x96", "--frames", "2", "--screenshot", shot});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(clientLines(result.err), std::vector<std::string>{"client: can not write the screenshot " + shot});
}

TEST_F(ClientRunTest, StartScriptErrorsAreLoggedAndTheClientRunsItsFrames)
{
    // LuaJIT's bytecode signature, then nothing it can read.
    static const char kGarbageBytecode[] = "\x1bLJ\x02\xff\xff\xff garbage";
    const struct
    {
        const char* name;
        std::string script;
        const char* logged;
    } cases[] = {
        {"syntax error", "local scene = CCScene:create(\nthis is not lua\n", "[LUA ERROR] error loading module"},
        {"error after a scene",
         "local scene = CCScene:create()\n"
         "CCDirector:sharedDirector():runWithScene(scene)\n"
         "error(\"boom\")\n",
         "boom"},
        {"garbage bytecode", std::string(kGarbageBytecode, sizeof(kGarbageBytecode) - 1), "[LUA ERROR] error loading module"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClientRun result = run({"--bundle", bundleWithStartScript(c.script), "--documents", documents(),
                                "--headless", "--size", "64x96", "--frames", "3", "--fixed-dt", "0.05"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Lua errors go to standard output with the "[LUA ERROR] " prefix, and each case must log
        // exactly one.
        const std::vector<std::string> errors = linesStartingWith(result.out, {"[LUA ERROR] "});
        ASSERT_EQ(errors.size(), 1u) << result.out;
        EXPECT_NE(result.out.find(c.logged), std::string::npos) << result.out;
    }
}

TEST_F(ClientRunTest, AnInfoListOfSharedReferencesIsRefusedWithALineAndTheClientStarts)
{
    const std::string bundle = bundleWithStartScript("CCDirector:sharedDirector():runWithScene(CCScene:create())\n");
    // Eleven levels of four references: four million texts once copied, in about a hundred bytes.
    ASSERT_TRUE(lantern_test::writeWholeFile(bundle + "/Info.plist", lantern_test::sharedReferencesList(11, 4, true)));
    ClientRun result = run({"--bundle", bundle, "--documents", documents(), "--headless", "--size", "64x96",
                            "--frames", "2", "--fixed-dt", "0.05"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The refusal is logged on standard output, and the client still runs its two frames and exits
    // with 0.
    EXPECT_NE(result.out.find(bundle + "/Info.plist: its shared values expand"), std::string::npos) << result.out;
}

TEST_F(ClientRunTest, TheDebugLogShowsPrintOnStandardError)
{
    const std::string script = "print('a', nil, true, 1)\n";
    const struct
    {
        std::vector<std::string> option;
        std::vector<std::string> environment;
        bool shown;
    } cases[] = {
        {{}, {"LANTERN_DEBUG_LOG"}, false},
        {{"--debug-log"}, {"LANTERN_DEBUG_LOG"}, true},
        {{}, {"LANTERN_DEBUG_LOG=1"}, true},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments{"--bundle", bundleWithStartScript(script), "--documents", documents(),
                                           "--headless", "--size", "64x96", "--frames", "1"};
        arguments.insert(arguments.end(), c.option.begin(), c.option.end());
        ClientRun result = run(arguments, c.environment);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> lines = linesOf(result.err);
        // Lua's print joins its arguments with tabs, which is the line looked for.
        const bool shown = std::find(lines.begin(), lines.end(), "a\tnil\ttrue\t1") != lines.end();
        EXPECT_EQ(shown, c.shown) << result.err;
        EXPECT_EQ(result.out.find("a\tnil"), std::string::npos) << result.out;
    }
}

}

TEST_F(ClientRunTest, AStartScriptShowsAPresetAndAnEffectReadFromAPropertyList)
{
    const std::string script =
        "local scene = CCScene:create()\n"
        "local fire = CCParticleFire:create()\n"
        "fire:setPosition(200, 120)\n"
        "scene:addChild(fire)\n"
        "local ring = CCParticleSystemQuad:create('res/fx/ring.plist')\n"
        "scene:addChild(ring)\n"
        "CCDirector:sharedDirector():runWithScene(scene)\n";
    const std::string bundle = bundleWithStartScript(script);
    // A radius-mode ring of blue dots around (400, 600), its texture beside the list.
    const char* const ring =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>120</integer>"
        "<key>duration</key><real>-1</real>"
        "<key>blendFuncSource</key><integer>1</integer>"
        "<key>blendFuncDestination</key><integer>771</integer>"
        "<key>startColorRed</key><real>0.3</real><key>startColorGreen</key><real>0.6</real>"
        "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
        "<key>finishColorRed</key><real>0.9</real><key>finishColorGreen</key><real>0.9</real>"
        "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>0.2</real>"
        "<key>startParticleSize</key><real>18</real><key>finishParticleSize</key><real>6</real>"
        "<key>sourcePositionx</key><real>400</real><key>sourcePositiony</key><real>600</real>"
        "<key>emitterType</key><integer>1</integer>"
        "<key>maxRadius</key><real>150</real><key>minRadius</key><real>40</real>"
        "<key>rotatePerSecond</key><real>90</real><key>rotatePerSecondVariance</key><real>20</real>"
        "<key>angleVariance</key><real>180</real>"
        "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0.5</real>"
        "<key>textureFileName</key><string>dot.png</string>"
        "</dict></plist>\n";
    EXPECT_TRUE(lantern_test::writeWholeFile(bundle + "/res/fx/ring.plist", ring));
    lantern_test::RGBAImage dot;
    dot.width = 16;
    dot.height = 16;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // Distance from the grid's centre at 7.5, scaled so the edge midpoints are at 1, with
            // alpha falling linearly to 0 there; corner (0,0) has d about 1.33 and alpha 0, and a
            // centre pixel has d about 0.09 and alpha 232.
            const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
            const uint8_t a = d < 1 ? static_cast<uint8_t>(255 * (1 - d)) : 0;
            // White in every pixel, with the computed alpha, row by row from the top.
            dot.pixels.insert(dot.pixels.end(), {255, 255, 255, a});
        }
    }
    ASSERT_TRUE(lantern_test::writePng(dot, bundle + "/res/fx/dot.png"));

    const std::string shot = m_root + "/particles.png";
    ClientRun result = run({"--bundle", bundle, "--documents", documents(), "--headless", "--frames", "60",
                            "--fixed-dt", "0.0333", "--screenshot", shot});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    // The last of 60 fixed frames must match the stored reference client_particles_frame_60.
    EXPECT_TRUE(lantern_test::matchesReference(frame, "client_particles_frame_60", 8));
}

// Whole start scripts that reach into the bindings by hand: tolua's own fields of the class
// tables, a class's collector, a finalizer that keeps an object's userdata, one that raises,
// one that runs at the end of the run on what the shutdown freed, and a script's own __gc call
// under a view. Each ends in Lua errors or runs to its end (its last mark), and the sanitized
// client exits normally.
TEST_F(ClientRunTest, ScriptsReachingIntoTheBindingsEndInLuaErrorsOrRunToTheirEnd)
{
    struct Case
    {
        const char* name;
        const char* script;  // calls mark(text) as it goes
        const char* marks;   // what it marked, each followed by a newline
    };
    // Reading the expected marks: a replaced tolua_ubox still yields a CCSprite; a child removed
    // with cleanup reports isnull true and its getTag call fails; with no collector the scene's
    // retain count of the label is 1; the finalizer run at the close finds both pcalls failing.
    const Case cases[] = {
        {"a class's box replaced",
         "CCSprite.tolua_ubox = 5\n"
         "mark(tolua.type(CCSprite:create()))\n",
         "CCSprite\n"},
        {"a point put in a box",
         "local parent = CCNode:create() parent:retain()\n"
         "local child = CCNode:create() child:setTag(7) parent:addChild(child)\n"
         "local box = rawget(CCNode, 'tolua_ubox') or {}\n"
         "for k, v in pairs(box) do if rawequal(v, child) then box[k] = CCPoint(1, 2) end end\n"
         "mark(tolua.type(parent:getChildByTag(7)) .. ' ' .. parent:getChildByTag(7):getTag())\n"
         "parent:release()\n",
         "CCNode 7\n"},
        {"a box entry taken out",
         "local parent = CCNode:create() parent:retain()\n"
         "local child = CCNode:create() child:setTag(7) parent:addChild(child)\n"
         "for k in pairs(rawget(CCNode, 'tolua_ubox') or {}) do rawget(CCNode, 'tolua_ubox')[k] = nil end\n"
         "local frames = 0\n"
         "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
         "  frames = frames + 1\n"
         "  if frames == 1 then parent:removeAllChildrenWithCleanup(true) end\n"
         "  if frames == 2 then mark(tostring(tolua.isnull(child)) .. ' ' .. tostring(pcall(child.getTag, child)))\n"
         "    parent:release() end\n"
         "end, 0, false)\n",
         "true false\n"},
        {"a collector taken away",
         "CCLabelTTF['.collector'] = nil\n"
         "local scene = CCScene:create() scene:retain()\n"
         "do local label = CCLabelTTF:new_local() label:setTag(3) scene:addChild(label) end\n"
         "collectgarbage() collectgarbage() collectgarbage()\n"
         "mark(scene:getChildByTag(3):retainCount())\n"
         "scene:release()\n",
         "1\n"},
        {"a finalizer keeps an object's userdata",
         "local parent = CCNode:create() parent:retain()\n"
         "do local child = CCNode:create() child:setTag(3) parent:addChild(child)\n"
         "  local p = newproxy(true) getmetatable(p).__gc = function() kept = child end end\n"
         "collectgarbage() collectgarbage()\n"
         "local frames = 0\n"
         "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
         "  frames = frames + 1\n"
         "  if frames == 1 then mark(kept:getTag()) parent:removeAllChildrenWithCleanup(true) end\n"
         "  if frames == 2 then mark(tostring(tolua.isnull(kept)) .. ' ' .. tostring(pcall(kept.getTag, kept)))\n"
         "    parent:release() end\n"
         "end, 0, false)\n",
         "3\ntrue false\n"},
        {"finalizers that raise",
         "local frames = 0\n"
         "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
         "  frames = frames + 1\n"
         "  for i = 1, 20 do local p = newproxy(true) getmetatable(p).__gc = function() error('raised') end end\n"
         "  junk = {} for i = 1, 3000 do junk[i] = {i, tostring(i)} end\n"
         "  for i = 1, 100 do CCNode:create():setTag(i) end\n"
         "  if frames == 5 then mark('frame 5') end\n"
         "end, 0, false)\n",
         "frame 5\n"},
        {"a finalizer run by the close",
         "local files = CCFileUtils:sharedFileUtils()\n"
         "local reader = GameManager:getMsgUsn()\n"
         "keep = newproxy(true)\n"
         "getmetatable(keep).__gc = function()\n"
         "  mark(tostring(pcall(files.getWritablePath, files)) .. ' ' .. tostring(pcall(reader.GetBufLen, reader)))\n"
         "end\n",
         "false false\n"},
        {"a script's own __gc call under a view",
         "local r = CCRect:new(0, 0, 10, 10)\n"
         "local size = r.size\n"
         "tolua.takeownership(r)\n"
         "pcall(CCRect.__gc, r)\n"
         "size.width = 5\n"
         "mark(r.size.width)\n",
         "5\n"},
    };
    // A Lua prelude appends the marks to one file, so several marks per case stay in order; the
    // file is deleted before each case.
    const std::string marks = m_root + "/marks.txt";
    const std::string prelude = "function mark(text) local f = io.open('" + marks +
                                "', 'a') f:write(tostring(text), '\\n') f:close() end\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(marks.c_str());
        // Six frames of 0.05 s are enough for the scripts that act on frames 1, 2 and 5.
        ClientRun result = run({"--bundle", bundleWithStartScript(prelude + c.script), "--documents", documents(),
                                "--headless", "--frames", "6", "--fixed-dt", "0.05"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // An AddressSanitizer report or an undefined-behaviour runtime error on standard error
        // fails the case, even with exit code 0.
        EXPECT_EQ(result.err.find("ERROR: AddressSanitizer"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("runtime error:"), std::string::npos) << result.err;
        // Exact match: a script that stops early leaves fewer marks and fails here.
        EXPECT_EQ(lantern_test::readWholeFile(marks), c.marks);
    }
}
