#include "AppDelegate.h"

#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCScheduler.h"
#include "GameManager.h"
#include "LuaProxy.h"
#include "TalvokPlatform.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

namespace {

// The resource folder ahead of every search path, so unpacked patches override the bundle.
void putResourcePathFirst(CCLuaEngine* engine, const std::string& path)
{
    engine->addSearchPath(path.c_str());
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    std::vector<std::string> searchPaths{path};
    const std::vector<std::string>& current = fileUtils->getSearchPaths();
    searchPaths.insert(searchPaths.end(), current.begin(), current.end());
    fileUtils->setSearchPaths(searchPaths);
}

// "zh_CN", then "zh", then the resolution order there was.
void putLocaleFirst(const std::string& locale)
{
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    std::vector<std::string> order{locale};
    const size_t underscore = locale.find('_');
    if (underscore != std::string::npos && underscore > 0)
    {
        order.push_back(locale.substr(0, underscore));
    }
    const std::vector<std::string>& current = fileUtils->getSearchResolutionsOrder();
    order.insert(order.end(), current.begin(), current.end());
    fileUtils->setSearchResolutionsOrder(order);
}

bool descrambleMarkerExists()
{
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    return fileUtils->isFileExist(fileUtils->fullPathForFilename(AppDelegate::kDescrambleMarkerFile));
}

}

const char* const AppDelegate::kDescrambleMarkerFile = "res/nd";
const char* const AppDelegate::kStartScriptChunk = "require \"res/scripts/start.lua\"";

AppDelegate::AppDelegate()
{
}

AppDelegate::~AppDelegate()
{
    // Closes the audio device, so a recording or a sound server sees a clean end.
    LanternAudio::SimpleAudioEngine::end();
    TalvokPlatform::Destroy();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    TalvokPlatform::Init();

    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    // The interval is set with the statistics on, which then go off again.
    director->setDisplayStats(true);
    director->setAnimationInterval(kFrameInterval);
    director->setDisplayStats(false);

    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionFixedWidth);

    CCLuaEngine* engine = CCLuaEngine::defaultEngine();

    // The folder of downloaded and unpacked resources and the locale, as the platform layer
    // reports them.
    const std::string resPath = TalvokPlatform::getResPath();
    if (!resPath.empty())
    {
        putResourcePathFirst(engine, resPath);
    }
    const std::string locale = TalvokPlatform::getLocaleInfo();
    if (!locale.empty())
    {
        putLocaleFirst(locale);
    }

    lua_State* state = engine->getScriptStack()->getLuaState();
    // Layouts reach scripts only through the proxy module, ready before the first script.
    luaopen_LuaProxy(state);
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    director->setNeedEncrypt(descrambleMarkerExists());

    GameManager& manager = GameManager::GetSingleton();
    manager.setLuaState(state);
    manager.initlize();

    engine->executeString(kStartScriptChunk);

    director->getScheduler()->scheduleSelector(schedule_selector(GameManager::update), &manager, 0, false);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    CCDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    CCDirector::sharedDirector()->startAnimation();
}
