/*
 * Keeps one shared support object, made on the first Shared call and dropped by Purge, that
 * records a web view's address, size and placement. ShowWebView stores the start and adjust
 * offsets and places the view as for landscape left. It then applies the current status bar
 * orientation, which moves and turns the view from those stored offsets.
 */
#include "NetConnect_ios_support.h"

#include "platform/linux/StatusBarOrientation.h"

namespace
{
const float kQuarterTurn = 1.57079632679f;

std::unique_ptr<NetConnect_ios_support>& sharedSupport()
{
    static std::unique_ptr<NetConnect_ios_support> s_support;
    return s_support;
}
}

NetConnect_ios_support* NetConnect_ios_support::Shared()
{
    std::unique_ptr<NetConnect_ios_support>& support = sharedSupport();
    if (!support)
    {
        support.reset(new NetConnect_ios_support());
    }
    return support.get();
}

void NetConnect_ios_support::Purge()
{
    sharedSupport().reset();
}

void NetConnect_ios_support::ShowWebView(const std::string& url, int startX, int startY, int adjustX, int width,
                                         int height, bool, bool)
{
    // Closing first keeps at most one view, and its offsets, at a time.
    CloseWebView();
    m_startX = startX;
    m_startY = startY;
    m_adjustX = adjustX;
    m_webView.reset(new WebView());
    m_webView->url = url;
    m_webView->width = width;
    m_webView->height = height;
    // Placed as for landscape left before the orientation is read: with startX 10 and adjustX 4,
    // translateX is 14. Landscape right would then move it to 6 and turn it the other way.
    m_webView->translateX = static_cast<float>(adjustX + startX);
    m_webView->translateY = static_cast<float>(startY);
    m_webView->rotation = -kQuarterTurn;
    setWebViewRotationToInterfaceOrientation(lantern::StatusBarOrientation::get());
}

void NetConnect_ios_support::CloseWebView()
{
    m_webView.reset();
}

void NetConnect_ios_support::setWebViewRotationToInterfaceOrientation(int orientation)
{
    if (!m_webView)
    {
        return;
    }
    if (orientation == lantern::kStatusBarOrientationLandscapeRight)
    {
        m_webView->translateX = static_cast<float>(m_startX - m_adjustX);
        m_webView->translateY = static_cast<float>(m_startY);
        m_webView->rotation = kQuarterTurn;
        return;
    }
    if (orientation == lantern::kStatusBarOrientationLandscapeLeft)
    {
        m_webView->translateX = static_cast<float>(m_startX + m_adjustX);
        m_webView->translateY = static_cast<float>(m_startY);
        m_webView->rotation = -kQuarterTurn;
    }
}
