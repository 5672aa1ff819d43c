/*
 * viewDidLoad builds the whole screen in code and sizes every node by OverlayStyle::layoutScale of
 * the root's size. It creates a background sprite, an update view with a spinner, two text lines
 * and a percentage label, and a login button. ChangeBgFrame picks the bundle image whose suffix
 * matches the main screen's pixel mode. A tap on the background and the button both end in the
 * current delegate's login. The update view's texts come from Platform_Manager by stage index;
 * SetNumber alone may be called from another thread and is passed onto MainQueue, guarded by
 * m_alive.
 */
#include "Login_Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "InfoPlist.h"
#include "PlatForm_Manager.h"
#include "MainQueue.h"
#include "OverlayButton.h"
#include "OverlayStyle.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "TalvokDelegate.h"
#include "ZVCommonData.h"
#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

const char* const Login_Frame::kSpinnerImage = "Update_Spinner.png";

namespace {

// The key's presence in the application's Info plist, not its value, makes viewDidLoad show the
// splash.
const char* const kShowSplashKey = "Show Talvok Splash";
const char* const kSplashImage = "Talvok_Splash";
const char* const kDefaultSuffix = "320.png";
// "%d" followed by the full-width percent sign.
const char* const kPercentFormat = "%d\xEF\xBC\x85";
const char* const kLoginCaption = "登录游戏";

// The stage texts by index, as the update display names them.
const int kStageUnzipResources = 0;
const int kStageUnzipResourcesTip = 1;
const int kStageDownload = 2;
const int kStagePatchUnzip = 3;

// One half turn of the spinner per step, in seconds of the frame clock.
const double kSpinnerStepSeconds = 0.3;
const float kHalfTurnDegrees = 180.0f;

// Layout in points of the reference phone screen (OverlayStyle::layoutScale).
const float kFontSize = 13.0f;
const float kUpdateViewBottom = 24.0f;
const float kUpdateViewHeight = 56.0f;
const float kSpinnerSize = 20.0f;
const float kMargin = 16.0f;
const float kButtonWidth = 140.0f;
const float kButtonHeight = 40.0f;
const float kButtonCentreFromBottom = 130.0f;
const ccColor4B kButtonColour = {40, 110, 200, 230};

// A screen mode in pixels, with its sides sorted, and the image suffix it selects.
struct Mode
{
    int shortSide;
    int longSide;
    const char* suffix;
};

// Screen modes in pixels that have an image of their own, by their sides: a device reports
// its mode in portrait, whichever way the surface is turned. Others take the default.
const Mode kModes[] = {
    {640, 960, "640.png"}, {640, 1136, "1136.png"}, {768, 1024, "1024.png"}, {1536, 2048, "2048.png"},
};

std::string percentText(int number)
{
    // Large enough for any int plus the three-byte sign.
    char text[32];
    snprintf(text, sizeof(text), kPercentFormat, number);
    return text;
}

// The spinner turns on the frame clock, so a run of fixed frames draws the same angles.
class SpinnerSprite : public CCSprite
{
public:
    static SpinnerSprite* create()
    {
        SpinnerSprite* sprite = new SpinnerSprite();
        sprite->init();
        // The returned sprite is autoreleased, so a caller keeps it by adding it to a parent.
        sprite->autorelease();
        return sprite;
    }

    void visit() override
    {
        // The angle follows elapsed clock time, not frame count: 0.45 s after creation gives 1.5
        // steps, or 270 degrees, and fmod keeps the angle below 360.
        const double steps = (MainQueue::sharedQueue()->clock() - m_start) / kSpinnerStepSeconds;
        setRotation(static_cast<float>(std::fmod(steps * kHalfTurnDegrees, 2.0 * kHalfTurnDegrees)));
        CCSprite::visit();
    }

private:
    // Taken when the sprite is constructed, so each spinner starts at 0 degrees.
    double m_start = MainQueue::sharedQueue()->clock();
};

// Blank until an operation of the update display writes it.
CCLabelTTF* makeLabel(float scale)
{
    return CCLabelTTF::create(" ", OverlayStyle::kFontName, kFontSize * scale);
}

// Stretches the sprite's whole texture over size, as an image view scaled to fill.
void fillWithTexture(CCSprite* sprite, CCTexture2D* texture, const CCSize& size)
{
    sprite->setTexture(texture);
    const CCSize textureSize = texture->getContentSize();
    sprite->setTextureRect(CCRect(0, 0, textureSize.width, textureSize.height));
    // An empty texture would divide by zero, so the scale is left unchanged.
    if (textureSize.width > 0 && textureSize.height > 0)
    {
        sprite->setScaleX(size.width / textureSize.width);
        sprite->setScaleY(size.height / textureSize.height);
    }
}

}

// The constructing thread is taken as the main thread for SetNumber's check; m_alive dies with
// this object, which tells posted tasks that the frame is gone.
Login_Frame::Login_Frame() : m_mainThread(std::this_thread::get_id()), m_alive(std::make_shared<bool>(true))
{
    initWithNibName(isIPAD() ? "Login_Frame-iPad" : "Login_Frame-iPhone", "");
    view();
}

Login_Frame::~Login_Frame()
{
}

std::string Login_Frame::backgroundSuffix(int widthPixels, int heightPixels)
{
    // Sorting the sides makes orientation irrelevant: 1136 by 640 and 640 by 1136 both give
    // "1136.png", while 750 by 1334 falls to the default.
    const int shortSide = std::min(widthPixels, heightPixels);
    const int longSide = std::max(widthPixels, heightPixels);
    for (const Mode& mode : kModes)
    {
        if (mode.shortSide == shortSide && mode.longSide == longSide)
        {
            return mode.suffix;
        }
    }
    return kDefaultSuffix;
}

void Login_Frame::viewDidLoad()
{
    CCNode* root = view();
    const CCSize size = root->getContentSize();
    // Every size below is a reference-screen point value times this scale.
    const float scale = OverlayStyle::layoutScale(size);

    m_bgImgView = CCSprite::create();
    m_bgImgView->setAnchorPoint(CCPointZero);
    m_bgImgView->setVisible(false);
    root->addChild(m_bgImgView);

    m_updateView = CCNode::create();
    m_updateView->setContentSize(CCSize(size.width, kUpdateViewHeight * scale));
    m_updateView->setPosition(ccp(0, kUpdateViewBottom * scale));
    m_updateView->setVisible(false);
    root->addChild(m_updateView);

    // The update view has two rows: the spinner, stage text and percentage centre at 1.5 line
    // heights and the tip at 0.5; with scale 1 that is 42 and 14.
    const float lineHeight = kUpdateViewHeight * scale / 2;
    m_updateImage = SpinnerSprite::create();
    m_updateImage->setPosition(ccp(kMargin * scale + kSpinnerSize * scale / 2, lineHeight * 1.5f));
    m_updateView->addChild(m_updateImage);

    m_updateText1 = makeLabel(scale);
    m_updateText1->setAnchorPoint(ccp(0, 0.5f));
    m_updateText1->setPosition(ccp((kMargin + kSpinnerSize + kMargin / 2) * scale, lineHeight * 1.5f));
    m_updateView->addChild(m_updateText1);

    m_updateLabel = makeLabel(scale);
    m_updateLabel->setAnchorPoint(ccp(1, 0.5f));
    m_updateLabel->setPosition(ccp(size.width - kMargin * scale, lineHeight * 1.5f));
    m_updateView->addChild(m_updateLabel);

    m_updateText2 = makeLabel(scale);
    m_updateText2->setAnchorPoint(ccp(0, 0.5f));
    m_updateText2->setPosition(ccp(kMargin * scale, lineHeight * 0.5f));
    m_updateView->addChild(m_updateText2);

    m_beginLoginBtn = OverlayButton::create("beginLoginBtn", kLoginCaption,
                                            CCSize(kButtonWidth * scale, kButtonHeight * scale), kFontSize * 1.3f * scale);
    m_beginLoginBtn->setBackgroundColor(kButtonColour);
    m_beginLoginBtn->setTitleColor(ccWHITE);
    m_beginLoginBtn->ignoreAnchorPointForPosition(false);
    m_beginLoginBtn->setAnchorPoint(ccp(0.5f, 0.5f));
    m_beginLoginBtn->setPosition(ccp(size.width / 2, kButtonCentreFromBottom * scale));
    m_beginLoginBtn->setVisible(false);
    m_beginLoginBtn->setAction([this] { beginLogin(); });
    root->addChild(m_beginLoginBtn);
    addControl(m_beginLoginBtn);

    const std::string spinnerPath = CCPlatformPaths::getBundleRoot() + "/" + kSpinnerImage;
    // The file is checked first, so a missing spinner image leaves the sprite without a texture
    // instead of reaching the cache.
    CCTexture2D* spinner = CCFileSystem::exists(spinnerPath)
                               ? CCTextureCache::sharedTextureCache()->addImage(spinnerPath.c_str())
                               : nullptr;
    if (spinner)
    {
        const float side = kSpinnerSize * scale;
        fillWithTexture(m_updateImage, spinner, CCSize(side, side));
    }
    if (InfoPlist::applicationPlist().has(kShowSplashKey))
    {
        ChangeBgFrame(kSplashImage);
    }
}

void Login_Frame::ChangeBgFrame(const std::string& baseName)
{
    const MainScreen screen = PlatformServices::screens().mainScreen();
    const std::string suffix = backgroundSuffix(screen.pixelWidth(), screen.pixelHeight());
    const std::string name = baseName + suffix;
    const std::string path = CCPlatformPaths::getBundleRoot() + "/" + name;
    // A missing image leaves the previous background and backgroundName as they were.
    if (!CCFileSystem::exists(path))
    {
        return;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    if (!texture)
    {
        // A file that exists but fails to load is logged and likewise changes nothing.
        CCLog("Login_Frame: can not load the background %s", path.c_str());
        return;
    }
    fillWithTexture(m_bgImgView, texture, view()->getContentSize());
    m_bgImgView->setVisible(true);
    // The stored name includes the suffix, so it is the file actually shown.
    m_backgroundName = name;
}

void Login_Frame::backgroundTapped(const CCPoint&)
{
    bgViewClicked();
}

void Login_Frame::login()
{
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->login();
    }
}

void Login_Frame::bgViewClicked()
{
    login();
}

void Login_Frame::beginLogin()
{
    login();
}

void Login_Frame::enableLoginBtn()
{
    // The button appears only when common data asks for it after init; otherwise this does
    // nothing.
    if (ZVCommonData::sharedInstance()->btnLoginAfterInit())
    {
        m_beginLoginBtn->setVisible(true);
    }
}

void Login_Frame::disableLoginBtn()
{
    m_beginLoginBtn->setVisible(false);
}

std::string Login_Frame::stageText(int index)
{
    // A stage without text yields an empty string.
    return Platform_Manager::sharePlatformManager()->GetInfoTextByIndex(index).value_or(std::string());
}

void Login_Frame::ShowDownLoad()
{
    m_updateView->setVisible(true);
    m_updateText1->setString(stageText(kStageDownload).c_str());
    // The tip line stays hidden until SetDownTips writes it.
    m_updateText2->setVisible(false);
    realUpdate(percentText(0));
}

void Login_Frame::SetDownTips(const std::string& text)
{
    m_updateText2->setString(text.c_str());
    m_updateText2->setVisible(true);
}

void Login_Frame::ShowUpdateUnZip()
{
    // Unlike the other two stage methods, this does not make the update view visible, so it relies
    // on an earlier one having done so.
    m_updateText1->setString(stageText(kStagePatchUnzip).c_str());
    realUpdate(percentText(0));
}

void Login_Frame::ShowUnZipRes()
{
    m_updateView->setVisible(true);
    m_updateText1->setString(stageText(kStageUnzipResources).c_str());
    m_updateText2->setString(stageText(kStageUnzipResourcesTip).c_str());
    m_updateText2->setVisible(true);
    realUpdate(percentText(0));
}

void Login_Frame::HideUpdateView()
{
    m_updateView->setVisible(false);
}

void Login_Frame::SetNumber(int number)
{
    const std::string text = percentText(number);
    // On the main thread the label changes at once.
    if (std::this_thread::get_id() == m_mainThread)
    {
        realUpdate(text);
        return;
    }
    // Shown on a later frame; the caller does not wait for it.
    std::weak_ptr<bool> alive = m_alive;
    // this is dereferenced only while the weak pointer still locks, which stops once the frame and
    // its m_alive are destroyed.
    MainQueue::sharedQueue()->post([this, alive, text] {
        if (alive.lock())
        {
            realUpdate(text);
        }
    });
}

void Login_Frame::realUpdate(const std::string& text)
{
    // Only the percentage label changes; the stage texts are left to the Show methods.
    m_updateLabel->setString(text.c_str());
}
