#include "PlatForm_Manager.h"

#include "BusinessManager.h"
#include "GameEngineHost.h"
#include "InfoPlist.h"
#include "MainQueue.h"
#include "NetUtils.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "ZVCommonData.h"

namespace {

const double kSplashSeconds = 2.0;

}

Platform_Manager* Platform_Manager::sharePlatformManager()
{
    static Platform_Manager s_manager;
    return &s_manager;
}

void Platform_Manager::didFinishLaunching()
{
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    PlatformServices::screens().setRootInteraction(false);
    if (delegate)
    {
        delegate->setGameInfoDataSource();
    }
    PlatformServices::statistics().onStart();
    if (InfoPlist::applicationPlist().flag("Login Logo"))
    {
        PlatformServices::screens().changeBgFrame("Login_Logo");
        MainQueue::sharedQueue()->postAfter(kSplashSeconds, [this] { Start(); });
        return;
    }
    Start();
}

void Platform_Manager::Start()
{
    ZVCommonData::sharedInstance()->initData();
    PlatformServices::statistics().didFinishLaunchingWithOptions();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->didFinishLaunchingWithOptions();
    }
    PlatformServices::statistics().onEventActionID("1");
    PlatformServices::statistics().onEventActionID("2");
    // Its presence counts, whatever its value.
    if (InfoPlist::applicationPlist().has("Show Talvok Splash"))
    {
        MainQueue::sharedQueue()->postAfter(kSplashSeconds, [this] { Init(); });
        return;
    }
    Init();
}

void Platform_Manager::Init()
{
    m_isInit = false;
    PlatformServices::screens().changeBgFrame("Login_Bg");
    PlatformServices::screens().enableLoginBtn(ZVCommonData::sharedInstance()->btnLoginAfterInit());
    if (!NetUtils::isConnectedToNetwork())
    {
        PlatformServices::screens().alertNetTip();
        return;
    }
    m_isInit = true;
    BusinessManager::shared()->Init();
}

void Platform_Manager::ExitAppliaction()
{
    PlatformServices::engine().exitApplication();
}
