/*
 * Routes the store channel's account flow through the SDK. initConnection registers this object as
 * the SDK's delegate and asks for an update check, whose cancellation opens the login view. Each
 * SDK login token becomes an automatic login whose failure shows the login view again.
 */
#include "TalvokRQManager.h"

#include "PlatformServices.h"
#include "StatisticsDelegate.h"

const char* const TalvokRQManager::kClassName = "TalvokRQManager";

namespace {

const int kLoginOptionOn = 1;

}

TalvokRQManager::TalvokRQManager(std::unique_ptr<StoreChannelSdk> sdk)
    : m_sdk(sdk ? std::move(sdk) : std::make_unique<StoreChannelSdk>())
{
}

void TalvokRQManager::initConnection()
{
    m_sdk->setDelegate(this);
    m_sdk->checkUpdate();
}

void TalvokRQManager::login()
{
    m_sdk->setLoginOption(kLoginOptionOn);
    m_sdk->showLoginView();
}

void TalvokRQManager::PlatFormLoginout()
{
    m_sdk->logout();
    GameLoginout();
    login();
}

void TalvokRQManager::EnterPlatformCenter()
{
    m_sdk->showAccountSettings();
}

void TalvokRQManager::cancelUpdateCallBack()
{
    login();
}

void TalvokRQManager::loginCallBack(const std::string& token)
{
    PlatformServices::statistics().onEventActionID("5");
    m_appId.clear();
    // The app id is cleared first; success passes no task.
    autoLoginWithAuthValue("", kStoreChannelAuthValueType, token, nullptr, [this] { login(); });
}

void TalvokRQManager::quickLogCallBack(const std::string& token)
{
    loginCallBack(token);
}

void TalvokRQManager::logOutCallBack()
{
    GameLoginout();
    login();
}
