/*
 * Tests the application delegate's launch and shutdown against folders and a headless view of each
 * case's own. launch writes res/scripts/start.lua into the bundle and calls
 * applicationDidFinishLaunching; luaText then reads globals back out of the Lua engine's state.
 * Cases that launch more than once take the game manager, the script engine and the director down
 * between launches themselves, since TearDown runs only once per case. The checks cover the
 * director and view settings, the order of search paths and resolutions, the descrambling switch,
 * the platform bridge calls, the engine replacement, a failing start script, background drawing
 * and the delegate's destruction.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include "lauxlib.h"
}

#include <AL/alc.h>

#include "AppDelegate.h"
#include "FakePlatform.h"
#include "GameManager.h"
#include "LauncherPlatform.h"
#include "Platform_CallBack.h"
#include "TalvokPlatform.h"
#include "CCScheduler.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/FileTestFolders.h"
#include "support/HeadlessGL.h"
#include "support/RecordingScriptEngine.h"

using namespace lantern;

namespace {

typedef std::vector<std::string> Texts;

// A bundle and a Documents folder of the case's own over the headless view; every launch is
// taken down again with the director and the Lua engine.
class AppDelegateLaunch : public lantern_test::FileTestFolders
{
protected:
    void SetUp() override
    {
        FileTestFolders::SetUp();
        ASSERT_TRUE(lantern_test::HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
        // Locale C adds no folders to the resolution order, which the C case below relies on.
        CCDevice::setLocaleOverride("C");
        writeBundleFile("Info.plist", "<plist version=\"1.0\"><dict/></plist>");
        LauncherPlatform::fill();
    }

    void TearDown() override
    {
        GameManager::GetSingleton().end();
        Platform_CallBack::Clear();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        CCDirector::sharedDirector()->purgeDirector();
        CCDevice::setLocaleOverride("");
        FileTestFolders::TearDown();
    }

    // Launches with the start script (written to the bundle unless empty).
    bool launch(const std::string& startScript = "started = 'bundle'")
    {
        // An empty script writes nothing, so whichever start script the case put elsewhere, or
        // none, is the one launching finds.
        if (!startScript.empty())
        {
            writeBundleFile("res/scripts/start.lua", startScript);
        }
        return m_application.applicationDidFinishLaunching();
    }

    lua_State* L() { return CCLuaEngine::defaultEngine()->getScriptStack()->getLuaState(); }

    // Evaluates the expression as return tostring(...) with one result and pops it, leaving the
    // stack as it was; a load or runtime error comes back as the text error: plus Lua's message,
    // so a failing expression shows up in the assertion rather than as a crash.
    std::string luaText(const char* expression)
    {
        lua_State* state = L();
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
        {
            std::string error = lua_tostring(state, -1);
            lua_pop(state, 1);
            return "error: " + error;
        }
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

    AppDelegate m_application;
};

TEST_F(AppDelegateLaunch, BindsTheViewAtThirtyFramesASecondWithTheFixedWidthDesign)
{
    ASSERT_TRUE(launch());

    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_FALSE(director->isDisplayStats());
    ASSERT_NE(CCDirectorCaller::existingDirectorCaller(), nullptr);
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller()->getInterval(), 2);
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionFixedWidth);
    EXPECT_TRUE(view->getDesignResolutionSize().equals(CCSize(640, 960)));
    EXPECT_TRUE(director->getWinSize().equals(CCSize(640, 960)));
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), CCLuaEngine::defaultEngine());
    EXPECT_EQ(luaText("started"), "bundle");
}

TEST_F(AppDelegateLaunch, DocumentsComeFirstForFilesAndLastForLuaModules)
{
    const Texts before = fileUtils()->getSearchPaths();
    writeDocumentsFile("res/scripts/start.lua", "started = 'documents'");

    ASSERT_TRUE(launch());

    // Documents, with a trailing slash, is put in front of every search path that was there before
    // launching.
    Texts expected{m_documents + "/"};
    expected.insert(expected.end(), before.begin(), before.end());
    EXPECT_EQ(fileUtils()->getSearchPaths(), expected);
    // An unpacked patch of start.lua wins over the bundle's.
    EXPECT_EQ(luaText("started"), "documents");
    const std::string packagePath = luaText("package.path");
    // The Documents pattern must be the very last entry of package.path, after the ; separator.
    const std::string tail = ";" + m_documents + "/?.lua";
    ASSERT_GE(packagePath.size(), tail.size());
    EXPECT_EQ(packagePath.substr(packagePath.size() - tail.size()), tail);
}

TEST_F(AppDelegateLaunch, TheLocaleAndItsLanguageLeadTheResolutionOrder)
{
    const struct
    {
        const char* locale;
        Texts leading;
    } cases[] = {
        {"zh_CN.UTF-8", {"zh_CN/", "zh/"}},
        {"fr", {"fr/"}},
        {"C", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // Purged so that before is read from a fresh file utils, not one a previous launch already
        // changed.
        CCFileUtils::purgeFileUtils();
        const Texts before = fileUtils()->getSearchResolutionsOrder();
        CCDevice::setLocaleOverride(c.locale);

        ASSERT_TRUE(launch());

        // zh_CN.UTF-8 leads with zh_CN/ then zh/: the encoding suffix is dropped and the language
        // alone follows the full locale.
        Texts expected = c.leading;
        expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), expected);
        GameManager::GetSingleton().end();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        CCDirector::sharedDirector()->purgeDirector();
    }
}

TEST_F(AppDelegateLaunch, DescramblingIsOnExactlyWhenTheMarkerFileResolves)
{
    const struct
    {
        const char* title;
        bool inBundle;
        bool inDocuments;
        bool on;
    } cases[] = {
        {"no marker", false, false, false},
        {"marker in the bundle", true, false, true},
        {"marker in Documents", false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Fresh folders for each case, so a marker written by an earlier case cannot resolve in
        // this one.
        FileTestFolders::TearDown();
        FileTestFolders::SetUp();
        writeBundleFile("Info.plist", "<plist version=\"1.0\"><dict/></plist>");
        if (c.inBundle)
        {
            writeBundleFile("res/nd", "");
        }
        if (c.inDocuments)
        {
            writeDocumentsFile("res/nd", "");
        }
        // Set to the opposite of the expected value, so the check below can only pass if launching
        // set it.
        CCDirector::sharedDirector()->setNeedEncrypt(!c.on);

        // The start script is left out: with the switch on it would be read descrambled.
        ASSERT_TRUE(launch(""));

        EXPECT_EQ(CCDirector::sharedDirector()->isNeedEncrypt(), c.on);
        GameManager::GetSingleton().end();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        CCDirector::sharedDirector()->purgeDirector();
    }
}

// Start-up in its order: the bridge first, the resource folder and the locale from the
// platform layer, the game manager's globals before the start script, and the manager's
// update scheduled for every frame after it.
TEST_F(AppDelegateLaunch, StartUpRunsInItsOrderThroughThePlatformBridge)
{
    lantern_test::FakePlatform platform;
    // The fake's answers: getResPath gives the Documents folder and getLocaleInfo a locale, both
    // read back through the bridge during launch.
    lantern_test::FakePlatform::texts()["getResPath"] = m_documents;
    lantern_test::FakePlatform::texts()["getLocaleInfo"] = "fr_CA";
    // Destroyed first so that IsInitialised below proves launching initialised the bridge.
    TalvokPlatform::Destroy();
    writeDocumentsFile("res/scripts/start.lua",
                       "seen = table.concat({tolua.type(GameManager), type(GetGlobal), type(vector_int_),"
                       " type(TimeTickAction), tostring(CCDirector:sharedDirector():getOpenGLView() ~= nil)}, ',')"
                       " count = 0 function RequestLogin() count = count + 1 end");
    const Texts before = fileUtils()->getSearchResolutionsOrder();

    ASSERT_TRUE(launch(""));

    EXPECT_TRUE(TalvokPlatform::IsInitialised());
    // Exactly these two bridge calls, in this order: the resource folder before the locale.
    EXPECT_EQ(lantern_test::FakePlatform::calls(), (Texts{"getResPath()", "getLocaleInfo()"}));
    EXPECT_EQ(fileUtils()->getSearchPaths().front(), m_documents + "/");
    Texts order{"fr_CA/", "fr/"};
    order.insert(order.end(), before.begin(), before.end());
    EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), order);
    // The start script ran with the manager, its globals and the bound view already present; each
    // element of seen is one of those checks.
    EXPECT_EQ(luaText("seen"), "GameManager,function,table,table,true");

    // Interval 0: every scheduler step runs the manager, however short (a timer's first
    // step only starts its clock).
    CCDirector::sharedDirector()->getScheduler()->update(0.001f);
    // Each request is followed by a scheduler step before count is read, so each read shows one
    // more call of the script's RequestLogin.
    GameManager::GetSingleton().requestLogin("a", "b", "c");
    CCDirector::sharedDirector()->getScheduler()->update(0.001f);
    EXPECT_EQ(luaText("count"), "1");
    GameManager::GetSingleton().requestLogin("a", "b", "c");
    CCDirector::sharedDirector()->getScheduler()->update(0.001f);
    EXPECT_EQ(luaText("count"), "2");
}

// The engine that start-up replaces looks, as it goes, at what the Lua state holds.
class ReplacedEngine : public lantern_test::RecordingScriptEngine
{
public:
    // proxyAtInstall must outlive the engine, since the destructor writes to it.
    ReplacedEngine(Record* record, std::string* proxyAtInstall)
        : RecordingScriptEngine(record), m_proxyAtInstall(proxyAtInstall)
    {
    }

    // Runs when launching replaces this engine, so it reads the Lua engine's state at the moment
    // of replacement; the type name of CCBProxy goes into the test's string.
    ~ReplacedEngine() override
    {
        lua_State* state = CCLuaEngine::defaultEngine()->getScriptStack()->getLuaState();
        lua_getglobal(state, "CCBProxy");
        *m_proxyAtInstall = luaL_typename(state, -1);
        lua_pop(state, 1);
    }

private:
    std::string* m_proxyAtInstall;
};

TEST_F(AppDelegateLaunch, TheProxyModuleOpensBeforeTheEngineIsInstalledAndTheStartScriptRuns)
{
    lantern_test::RecordingScriptEngine::Record record;
    // Stays at this text unless the engine's destructor ran.
    std::string proxyAtInstall = "engine not replaced";
    CCScriptEngineManager::sharedManager()->setScriptEngine(new ReplacedEngine(&record, &proxyAtInstall));

    ASSERT_TRUE(launch("seen = type(CCBProxy) .. ',' .. CC_TARGET_PLATFORM"));

    EXPECT_TRUE(record.destroyed);
    EXPECT_EQ(proxyAtInstall, "table");
    // CCBProxy is still a table when the start script runs, and CC_TARGET_PLATFORM is set as a
    // global by then.
    EXPECT_EQ(luaText("seen"), "table,1");
}

TEST_F(AppDelegateLaunch, AnEmptyPlatformAnswerLeavesPathsAsTheyWere)
{
    // Cleared so the platform answers come back empty; launch must then keep both lists exactly as
    // read here.
    Platform_CallBack::Clear();
    const Texts paths = fileUtils()->getSearchPaths();
    const Texts order = fileUtils()->getSearchResolutionsOrder();
    ASSERT_TRUE(launch());
    EXPECT_EQ(fileUtils()->getSearchPaths(), paths);
    EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), order);
    EXPECT_EQ(luaText("started"), "bundle");
}

TEST_F(AppDelegateLaunch, AFailingStartScriptStillLaunches)
{
    // The error stops the chunk partway: assignments before it stay, those after it never run, and
    // launch still returns true.
    ASSERT_TRUE(launch("before = 1; error('start failed'); after = 1"));
    EXPECT_EQ(luaText("before"), "1");
    EXPECT_EQ(luaText("after"), "nil");
    // The engine goes on serving scripts.
    EXPECT_EQ(CCLuaEngine::defaultEngine()->executeString("return 5"), 5);
}

TEST_F(AppDelegateLaunch, TheBackgroundStopsDrawingAndTheForegroundStartsItAgain)
{
    ASSERT_TRUE(launch());
    CCDirector* director = CCDirector::sharedDirector();
    // One frame drawn before going to the background gives the count to compare against.
    director->mainLoop();
    const unsigned int drawn = director->getTotalFrames();

    m_application.applicationDidEnterBackground();
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), drawn);

    m_application.applicationWillEnterForeground();
    director->mainLoop();
    // Back in the foreground, one main loop draws exactly one frame.
    EXPECT_EQ(director->getTotalFrames(), drawn + 1);
}

}

TEST(AppDelegateEnd, DestroyingTheDelegateEndsTheAudioEngineAndThePlatformBridge)
{
    // The last argument 0 keeps a value already set in the environment; otherwise OpenAL Soft uses
    // its null driver, so no sound device is needed.
    setenv("ALSOFT_DRIVERS", "null", 0);
    {
        // Scoped so the delegate's destructor runs before the checks below.
        AppDelegate application;
        TalvokPlatform::Init();
        LanternAudio::SimpleAudioEngine::sharedEngine()->setEffectsVolume(0.25f);
        // A current context must exist here, opened by the audio engine's first use.
        ASSERT_NE(alcGetCurrentContext(), nullptr);
    }
    // The device and its context closed with the delegate; the next use starts afresh.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(TalvokPlatform::IsInitialised());
    // A volume of 1 shows the shared engine was made anew rather than kept with the 0.25 set
    // above.
    EXPECT_FLOAT_EQ(LanternAudio::SimpleAudioEngine::sharedEngine()->getEffectsVolume(), 1.0f);
    // Ends the engine that sharedEngine just created again, and purges the director, so no later
    // case inherits them.
    LanternAudio::SimpleAudioEngine::end();
    CCDirector::sharedDirector()->purgeDirector();
}
