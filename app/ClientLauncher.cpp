#include "ClientLauncher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "AppController.h"
#include "AppDelegate.h"
#include "CCDirector.h"
#include "FrameCaptureSurface.h"
#include "BackgroundQueue.h"
#include "GameEngineHost.h"
#include "GameManager.h"
#include "IOSPlayVideo.h"
#include "InfoPlist.h"
#include "LauncherPlatform.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "OverlayScreens.h"
#include "PlatformOverlay.h"
#include "PlatformServices.h"
#include "ZVCommonData.h"
#include "ZVViewController.h"
#include "NativePlatform_Delegate.h"
#include "UIScript.h"
#include "UpdateStaging.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCFrameLoop.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "platform/linux/SDLWindowSurface.h"
#include "platform/linux/StatusBarOrientation.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

namespace {

#ifndef CLIENT_DEFAULT_BUNDLE
#define CLIENT_DEFAULT_BUNDLE "demo"
#endif

const char* const kWindowTitle = "Lantern";
const char* const kInfoPlistName = "/Info.plist";

// The full path of an existing folder; empty when there is none.
std::string existingFolder(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved) || !CCFileSystem::exists(std::string(resolved) + "/."))
    {
        return std::string();
    }
    return resolved;
}

// Ends the director when the frame limit left it running, then lets every engine singleton
// go, the script engine before the objects its scripts left in the pool.
void shutDownEngine()
{
    // The game manager lets go of its dispatcher (and the Lua handlers it holds), its
    // programs and its schedule while the script engine and the GL context still stand.
    GameManager::GetSingleton().end();
    if (CCDirectorCaller::existingDirectorCaller())
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCPoolManager::purgePoolManager();
    CCUserDefaultsStore::purgeStandardStore();
    CCFileUtils::purgeFileUtils();
    CCScriptEngineManager::purgeSharedManager();
}

// The engine as the platform layer starts it: the run of the application, touches, and
// the end of the frame loop.
class LauncherEngineHost : public GameEngineHost
{
public:
    void run() override { NativePlatform_Delegate::run(); }
    void setRootViewTouchEnable(bool enable) override { NativePlatform_Delegate::SetRootViewTouchEnable(enable); }
    void exitApplication() override { m_exitRequested = true; }

    bool exitRequested() const { return m_exitRequested; }

private:
    bool m_exitRequested = false;
};

// The platform layer's services go back to their stand-ins when the run ends, however it
// ends.
class ScopedPlatformServices
{
public:
    explicit ScopedPlatformServices(GameEngineHost* engine) { PlatformServices::install(nullptr, nullptr, nullptr, engine); }
    ~ScopedPlatformServices()
    {
        // Requests still in flight end before the process's own clean-up takes the HTTP
        // and TLS libraries down under them.
        BackgroundQueue::sharedQueue()->waitUntilIdle();
        MainQueue::sharedQueue()->reset();
        PlatformServices::reset();
    }
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;
};

// The clock goes back to the wall clock when the run ends, however it ends.
class ScopedFrameClock
{
public:
    explicit ScopedFrameClock(CCFrameClock* clock) : m_installed(clock != nullptr)
    {
        if (m_installed)
        {
            CCFrameClock::install(clock);
        }
    }
    ~ScopedFrameClock()
    {
        if (m_installed)
        {
            CCFrameClock::install(nullptr);
        }
    }
    ScopedFrameClock(const ScopedFrameClock&) = delete;
    ScopedFrameClock& operator=(const ScopedFrameClock&) = delete;

private:
    bool m_installed;
};

}

ClientLauncher::ClientLauncher(const ClientOptions& options) : m_options(options)
{
}

int ClientLauncher::fail(const std::string& message)
{
    fprintf(stderr, "client: %s\n", message.c_str());
    return kExitStartupFailure;
}

bool ClientLauncher::prepareFolders()
{
    const std::string bundle = m_options.bundle.empty() ? CLIENT_DEFAULT_BUNDLE : m_options.bundle;
    m_bundle = existingFolder(bundle);
    if (m_bundle.empty())
    {
        fail("no application bundle at " + bundle + ": no such folder");
        return false;
    }
    if (!CCFileSystem::exists(m_bundle + kInfoPlistName))
    {
        fail("no application bundle at " + bundle + ": it has no Info.plist");
        return false;
    }
    CCPlatformPaths::setBundleRoot(m_bundle);

    const std::string documents =
        m_options.documents.empty() ? CCPlatformPaths::getDocumentsRoot() : m_options.documents;
    if (!CCFileSystem::makeFolders(documents))
    {
        fail("can not make the Documents folder " + documents + ": " + strerror(errno));
        return false;
    }
    m_documents = existingFolder(documents);
    CCPlatformPaths::setDocumentsRoot(m_documents);
    // Before anything reads Documents: a resource update the last run was killed in the
    // middle of moving is finished (or rolled back) first.
    UpdateStaging::recover(m_documents);
    return true;
}

bool ClientLauncher::startsThroughPlatform() const
{
    return InfoPlist::fromFile(m_bundle + kInfoPlistName).has("Platform_Type");
}

std::unique_ptr<GLSurface> ClientLauncher::makeSurface()
{
    std::unique_ptr<GLSurface> surface;
    if (m_options.runsHeadless())
    {
        surface = EGLHeadlessSurface::create(m_options.width, m_options.height);
    }
    else
    {
        surface = SDLWindowSurface::create(kWindowTitle, m_options.width, m_options.height);
    }
    if (surface && !m_options.screenshot.empty())
    {
        surface.reset(new FrameCaptureSurface(std::move(surface)));
    }
    return surface;
}

int ClientLauncher::run()
{
    if (!prepareFolders())
    {
        return kExitStartupFailure;
    }
    if (!m_options.locale.empty())
    {
        CCDevice::setLocaleOverride(m_options.locale);
    }
    CCSetDebugLogEnabled(m_options.debugLogOn());

    std::unique_ptr<UIScript> uiScript;
    if (!m_options.uiScript.empty())
    {
        std::string error;
        uiScript = UIScript::load(m_options.uiScript, &error);
        if (!uiScript)
        {
            return fail("--ui-script: " + error);
        }
    }

    std::unique_ptr<GLSurface> surface = makeSurface();
    if (!surface)
    {
        const char* kind = m_options.runsHeadless() ? "headless EGL surface" : "window";
        return fail(std::string("no GL: can not open a ") + kind + " of " + std::to_string(m_options.width) +
                    "x" + std::to_string(m_options.height));
    }
    FrameCaptureSurface* capture = dynamic_cast<FrameCaptureSurface*>(surface.get());
    std::unique_ptr<EAGLView> view = NativePlatform_Delegate::GetView(std::move(surface));

    // In place before start-up, so the first frame measures one step too.
    std::unique_ptr<CCFixedStepClock> fixedClock;
    if (m_options.fixedDt > 0.0)
    {
        fixedClock.reset(new CCFixedStepClock(m_options.fixedDt));
    }
    ScopedFrameClock clockInstallation(fixedClock.get());

    const bool throughPlatform = startsThroughPlatform();
    LauncherEngineHost engineHost;
    // Outlives the services' reset, which lets go of it.
    std::unique_ptr<OverlayScreens> screens;
    ScopedPlatformServices services(&engineHost);
    if (!throughPlatform)
    {
        // Without the platform layer, the launcher answers what start-up asks.
        LauncherPlatform::fill();
    }
    AppDelegate application;
    // Headless too: the share answers come through it.
    std::unique_ptr<AppController> controller(new AppController());
    // The platform's own screens, over the engine and before it.
    std::unique_ptr<PlatformOverlay> overlay;
    if (throughPlatform)
    {
        StatusBarOrientation::set(ZVViewController::startOrientation());
        overlay.reset(new PlatformOverlay(view.get()));
        screens.reset(new OverlayScreens());
        PlatformServices::install(screens.get(), nullptr, nullptr, nullptr);
        // The login screen is up from launch, as the application delegate makes it.
        screens->loginScreens().loginFrame();
        ZVCommonData::setAccountServer(m_options.accountServer);
        Platform_Manager::sharePlatformManager()->didFinishLaunching();
    }
    else
    {
        NativePlatform_Delegate::run();
    }

    CCFrameLoop loop;
    loop.setFrameLimit(m_options.frames);
    loop.setFixedStepClock(fixedClock.get());
    loop.setEventSource(uiScript.get());
    // Fixed frames hold the update's worker to a step a frame and wait for a request in
    // flight, so the road takes the same frames on every machine; real time runs free.
    MainQueue::sharedQueue()->pace().setPaced(throughPlatform && m_options.fixedDt > 0.0);
    if (throughPlatform)
    {
        loop.setFrameTask([this, &engineHost, &overlay](double dt) {
            if (m_options.fixedDt > 0.0)
            {
                MainQueue::sharedQueue()->waitWhileBackgroundBusy();
            }
            MainQueue::sharedQueue()->runFrame(dt);
            if (engineHost.exitRequested())
            {
                return false;
            }
            overlay->runFrame();
            return true;
        });
    }
    loop.run();
    // What the worker does after the last frame no frame waits for.
    MainQueue::sharedQueue()->pace().setPaced(false);

    int code = kExitOk;
    if (capture && !capture->saveLastFrame(m_options.screenshot))
    {
        code = fail("can not write the screenshot " + m_options.screenshot);
    }
    controller.reset();
    // Its views go while the director that draws them still stands, the movie's too.
    IOSPlayVideo::purge();
    overlay.reset();
    shutDownEngine();
    return code;
}

int ClientLauncher::runCatchingExceptions(const std::function<int()>& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        fprintf(stderr, "exception: %s\n", e.what());
    }
    catch (...)
    {
        fprintf(stderr, "exception: of an unknown kind\n");
    }
    return kExitStartupFailure;
}
