#include "AppDelegate.h"

#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDevice.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCPlatformPaths.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

namespace {

// The folder of downloaded and unpacked resources. Until the platform layer reports it, this
// is the Documents folder it unpacks into.
std::string resourcePath()
{
    return CCPlatformPaths::getDocumentsRoot();
}

// "zh_CN" and the like; empty when the user has no locale.
std::string localeInfo()
{
    return CCDevice::getLocale();
}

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
}

bool AppDelegate::applicationDidFinishLaunching()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    // The interval is set with the statistics on, which then go off again.
    director->setDisplayStats(true);
    director->setAnimationInterval(kFrameInterval);
    director->setDisplayStats(false);

    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionFixedWidth);

    CCLuaEngine* engine = CCLuaEngine::defaultEngine();

    const std::string resPath = resourcePath();
    if (!resPath.empty())
    {
        putResourcePathFirst(engine, resPath);
    }
    const std::string locale = localeInfo();
    if (!locale.empty())
    {
        putLocaleFirst(locale);
    }

    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    director->setNeedEncrypt(descrambleMarkerExists());

    engine->executeString(kStartScriptChunk);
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
