#ifndef TALVOK_ZVWEBVIEWCONTROLLER_H
#define TALVOK_ZVWEBVIEWCONTROLLER_H

// The modal web page screen: a bar with the back button (enabled only when the page can go
// back), the page title and a close button, over the web view that loads url once when the
// view is built. The busy tip "加载中" shows while a page loads.

#include <memory>
#include <string>

#include "LinuxWebView.h"
#include "ZVViewController.h"

class OverlayButton;

namespace lantern {
class CCLabelTTF;
}

// The bar of the screen: its title and its left (back) button.
struct ZVNavigationItem
{
    lantern::CCLabelTTF* title = nullptr;
    OverlayButton* leftBarButtonItem = nullptr;
};

class ZVWebViewController : public ZVViewController, public LinuxWebViewDelegate
{
public:
    static const char* const kLoadingText;
    static const char* const kLayoutName;

    ZVWebViewController();
    ~ZVWebViewController() override;

    const std::string& url() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    LinuxWebView* webView() const { return m_webView.get(); }
    const ZVNavigationItem& titleNavigationItem() const { return m_titleNavigationItem; }

    void viewDidLoad() override;

    void webViewDidStartLoad() override;
    void webViewDidFinishLoad() override;
    void didFailLoadWithError(const std::string& error) override;

    void backPressed();
    void closePressed();

private:
    std::string m_url;
    std::unique_ptr<LinuxWebView> m_webView;
    ZVNavigationItem m_titleNavigationItem;
};

#endif
