/*
 * Fakes page loads: loadRequest records and logs the URL, then posts a main-queue task that
 * reports the start and posts another that reports the failure a turn later.
 */
#include "LinuxWebView.h"

#include "MainQueue.h"
#include "platform/CCCommon.h"

const char* const LinuxWebView::kNoEngineError = "no web engine on this platform";

LinuxWebView::LinuxWebView() : m_alive(std::make_shared<bool>(true))
{
}

LinuxWebView::~LinuxWebView() = default;

void LinuxWebView::loadRequest(const std::string& url)
{
    m_url = url;
    ++m_loads;
    lantern::CCLog("webview: %s", url.c_str());
    // The queued tasks capture this as a raw pointer, so they check a weak copy of m_alive to
    // detect a view that has been destroyed.
    std::weak_ptr<bool> alive = m_alive;
    MainQueue::sharedQueue()->post([this, alive]() {
        if (!alive.lock() || !m_delegate)
        {
            return;
        }
        m_delegate->webViewDidStartLoad();
        MainQueue::sharedQueue()->post([this, alive]() {
            if (alive.lock() && m_delegate)
            {
                m_delegate->didFailLoadWithError(kNoEngineError);
            }
        });
    });
}
