/*
 * Web page screen. Construction names the layout and makes this the web view's delegate.
 * viewDidLoad builds a top bar with back, title and close over a plain page area, then loads
 * m_url, so setUrl must come before the view is first built. The delegate callbacks show the busy
 * tip while a page loads. When loading finishes they put the page title in the bar and enable back
 * only when the web view can go back.
 */
#include "ZVWebViewController.h"

#include "OverlayButton.h"
#include "OverlayStyle.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "platform/CCCommon.h"

USING_NS_CC;

namespace {

const float kBarHeight = 88.0f;
const float kBarButtonWidth = 120.0f;
const char* const kBackTitle = "返回";
const char* const kCloseTitle = "关闭";
const ccColor4B kBarColor = {248, 248, 248, 255};
const ccColor4B kPageColor = {255, 255, 255, 255};

}

const char* const ZVWebViewController::kLoadingText = "加载中";
const char* const ZVWebViewController::kLayoutName = "ZVWebViewController";

ZVWebViewController::ZVWebViewController() : m_webView(new LinuxWebView())
{
    initWithNibName(kLayoutName, std::string());
    m_webView->setDelegate(this);
}

ZVWebViewController::~ZVWebViewController()
{
    // The unique_ptr destroys the web view only after this body runs. Clearing the delegate first
    // means it holds no pointer to a controller being torn down.
    m_webView->setDelegate(nullptr);
}

void ZVWebViewController::viewDidLoad()
{
    ZVViewController::viewDidLoad();
    CCNode* root = view();
    const CCSize size = root->getContentSize();
    // The web view's place under the bar.
    root->addChild(CCLayerColor::create(kPageColor, size.width, size.height - kBarHeight));

    CCLayerColor* bar = CCLayerColor::create(kBarColor, size.width, kBarHeight);
    // The bar sits on the top edge, and the page area fills the rest from the origin.
    bar->setPosition(CCPoint(0, size.height - kBarHeight));
    root->addChild(bar);
    m_titleNavigationItem.title = CCLabelTTF::create("", OverlayStyle::kFontName, OverlayStyle::kTitleSize);
    m_titleNavigationItem.title->setColor(OverlayStyle::kText);
    m_titleNavigationItem.title->setPosition(CCPoint(size.width / 2, kBarHeight / 2));
    bar->addChild(m_titleNavigationItem.title);

    OverlayButton* back =
        OverlayButton::create("backBtn", kBackTitle, CCSize(kBarButtonWidth, kBarHeight), OverlayStyle::kTitleSize);
    back->setBackgroundColor(kBarColor);
    back->setAction([this] { backPressed(); });
    // The first page has nowhere to go back to.
    back->setEnabled(false);
    bar->addChild(back);
    // Added to the bar so it is drawn, and to the controller's list so taps reach it.
    addControl(back);
    m_titleNavigationItem.leftBarButtonItem = back;

    OverlayButton* close =
        OverlayButton::create("closeBtn", kCloseTitle, CCSize(kBarButtonWidth, kBarHeight), OverlayStyle::kTitleSize);
    close->setBackgroundColor(kBarColor);
    close->setPosition(CCPoint(size.width - kBarButtonWidth, 0));
    close->setAction([this] { closePressed(); });
    bar->addChild(close);
    addControl(close);

    // The busy tip is up before the single request. Later loads raise their own tip through
    // webViewDidStartLoad.
    showProgressTip(kLoadingText);
    m_webView->setScalesPageToFit(true);
    m_webView->loadRequest(m_url);
}

void ZVWebViewController::webViewDidStartLoad()
{
    CCLog("webViewDidStartLoad");
    // Replaces any tip already shown, a short one included.
    showProgressTip(kLoadingText);
}

void ZVWebViewController::webViewDidFinishLoad()
{
    CCLog("webViewDidFinishLoad");
    closeProgressTip();
    m_titleNavigationItem.title->setString(m_webView->pageTitle().c_str());
    // The back button follows the history of the page now shown.
    m_titleNavigationItem.leftBarButtonItem->setEnabled(m_webView->canGoBack());
}

void ZVWebViewController::didFailLoadWithError(const std::string&)
{
    CCLog("didFailLoadWithError");
    // The title and back button keep the state of the last page that finished loading.
    closeProgressTip();
}

void ZVWebViewController::backPressed()
{
    // Checked again because backPressed is public and can run without the button.
    if (m_webView->canGoBack())
    {
        m_webView->goBack();
    }
}

void ZVWebViewController::closePressed()
{
    dismiss();
}
