#ifndef TALVOK_LINUXWEBVIEW_H
#define TALVOK_LINUXWEBVIEW_H

// The web view of this platform: there is no web engine, so a page is recorded and logged
// ("webview: URL") and never loads. Its delegate hears, on later main-queue turns, that the
// load started and then that it failed; there is no history to go back in and no title.

#include <memory>
#include <string>

class LinuxWebViewDelegate
{
public:
    virtual ~LinuxWebViewDelegate() = default;
    virtual void webViewDidStartLoad() = 0;
    virtual void webViewDidFinishLoad() = 0;
    virtual void didFailLoadWithError(const std::string& error) = 0;
};

class LinuxWebView
{
public:
    static const char* const kNoEngineError;

    LinuxWebView();
    ~LinuxWebView();
    LinuxWebView(const LinuxWebView&) = delete;
    LinuxWebView& operator=(const LinuxWebView&) = delete;

    // Not owned; a delegate that goes before the view sets null first.
    void setDelegate(LinuxWebViewDelegate* delegate) { m_delegate = delegate; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }

    void loadRequest(const std::string& url);
    // Every address asked for, the last one current.
    const std::string& url() const { return m_url; }
    int loads() const { return m_loads; }

    bool canGoBack() const { return false; }
    void goBack() {}
    // The page's "document.title": none without a page.
    std::string pageTitle() const { return std::string(); }

private:
    LinuxWebViewDelegate* m_delegate = nullptr;
    bool m_scalesPageToFit = false;
    std::string m_url;
    int m_loads = 0;
    // Lets the load's later turns know the view is gone.
    std::shared_ptr<bool> m_alive;
};

#endif
