#ifndef TALVOK_NETCONNECT_IOS_SUPPORT_H
#define TALVOK_NETCONNECT_IOS_SUPPORT_H

// A web view turned a quarter turn over the window, for a game drawn in landscape on a
// portrait window. There is no web engine here: the view is a record of what would be
// shown (address, frame, turn), which its users and tests read. Main thread.

#include <memory>
#include <string>

class NetConnect_ios_support
{
public:
    // What the window would show: a frame at the origin, moved then turned.
    struct WebView
    {
        std::string url;
        int width = 0;
        int height = 0;
        float translateX = 0.0f;
        float translateY = 0.0f;
        float rotation = 0.0f;  // radians
    };

    // Made on first use.
    static NetConnect_ios_support* Shared();
    // Drops the shared one (and its view).
    static void Purge();

    // Replaces an open view. The scroll flags have no meaning here.
    void ShowWebView(const std::string& url, int startX, int startY, int adjustX, int width, int height,
                     bool showVerticalScroll, bool showHorizonalScroll);
    void CloseWebView();
    // The status bar's turn: landscape right and left each turn the view their way; other
    // orientations, or no view, change nothing.
    void setWebViewRotationToInterfaceOrientation(int orientation);

    // Null when none is open.
    const WebView* webView() const { return m_webView.get(); }

private:
    std::unique_ptr<WebView> m_webView;
    int m_startX = 0;
    int m_startY = 0;
    int m_adjustX = 0;
};

#endif
