#include "PlatformScreens.h"

#include "platform/CCCommon.h"

using lantern::CCLog;

void PlatformScreens::setRootInteraction(bool enabled)
{
    CCLog("platform: root view interaction %s", enabled ? "on" : "off");
}

void PlatformScreens::changeBgFrame(const std::string& name)
{
    CCLog("platform: login screen background %s", name.c_str());
}

void PlatformScreens::enableLoginBtn(bool show)
{
    CCLog("platform: login button %s", show ? "shown" : "hidden");
}

void PlatformScreens::disableLoginBtn()
{
    CCLog("platform: login button off");
}

void PlatformScreens::showProgress(const std::string& label)
{
    CCLog("platform: progress %s", label.c_str());
}

void PlatformScreens::closeProgress()
{
    CCLog("platform: progress closed");
}

void PlatformScreens::showTip(const std::string& tip)
{
    CCLog("platform: tip %s", tip.c_str());
}

void PlatformScreens::presentLoginForm()
{
    m_loginFormShown = true;
    CCLog("platform: login form shown");
}

void PlatformScreens::dismissLoginForm()
{
    m_loginFormShown = false;
    CCLog("platform: login form closed");
}

void PlatformScreens::alertNetTip()
{
    CCLog("platform: alert 网络连接错误");
}

void PlatformScreens::alertApplicationCloseTip(const std::string& message)
{
    CCLog("platform: alert %s", message.c_str());
}

void PlatformScreens::showWebView(const std::string& url, int x, int y, int width, int height, bool, bool)
{
    CCLog("platform: web view %s at %d,%d %dx%d", url.c_str(), x, y, width, height);
}

void PlatformScreens::closeWebView()
{
    CCLog("platform: web view closed");
}

void PlatformScreens::openWebpage(const std::string& url)
{
    CCLog("platform: web page %s", url.c_str());
}

void PlatformScreens::onShare(int type, const std::string& url, const std::string&, const std::string& title,
                              const std::string&)
{
    CCLog("platform: share %d %s %s", type, url.c_str(), title.c_str());
}

void PlatformScreens::playVideo()
{
    CCLog("platform: intro movie finished");
}

void PlatformScreens::showDownLoad()
{
    CCLog("platform: update view downloading");
}

void PlatformScreens::showUnZipRes()
{
    CCLog("platform: update view unpacking resources");
}

void PlatformScreens::showUpdateUnZip()
{
    CCLog("platform: update view unpacking patches");
}

void PlatformScreens::setDownTips(const std::string& tip)
{
    CCLog("platform: update tip %s", tip.c_str());
}

void PlatformScreens::setNumber(int percent)
{
    CCLog("platform: update %d%%", percent);
}

void PlatformScreens::hideUpdateView()
{
    CCLog("platform: update view hidden");
}

namespace
{
std::string joinButtons(const std::vector<std::string>& buttons)
{
    std::string joined;
    for (const std::string& button : buttons)
    {
        joined += joined.empty() ? "" : "|";
        joined += button;
    }
    return joined;
}
}

void PlatformScreens::showAlert(int, const std::string& message, const std::vector<std::string>& buttons, Answer)
{
    CCLog("alert: %s [%s]", message.c_str(), joinButtons(buttons).c_str());
}

void PlatformScreens::showActionSheet(int, const std::string& title, const std::vector<std::string>& buttons,
                                      Answer)
{
    CCLog("alert: %s [%s]", title.c_str(), joinButtons(buttons).c_str());
}

void PlatformScreens::presentWebPage(const std::string& url)
{
    CCLog("platform: web page %s", url.c_str());
}
