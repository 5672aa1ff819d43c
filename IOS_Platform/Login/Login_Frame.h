#ifndef TALVOK_LOGIN_FRAME_H
#define TALVOK_LOGIN_FRAME_H

// The login screen shown before the game: the splash or login background picked by the
// surface size, a tap anywhere to log in, the optional login button and the update view on
// which the resource update shows its stage, tip and percentage. Built in code; main thread,
// except SetNumber.

#include <memory>
#include <string>
#include <thread>

#include "ZVViewController.h"

namespace lantern {
class CCLabelTTF;
class CCSprite;
}

class OverlayButton;

class Login_Frame : public ZVViewController
{
public:
    // The spinner's image in the bundle's resource folder.
    static const char* const kSpinnerImage;

    Login_Frame();
    ~Login_Frame() override;

    // The suffix of the background image for a surface of that many pixels.
    static std::string backgroundSuffix(int widthPixels, int heightPixels);

    void viewDidLoad() override;

    void ChangeBgFrame(const std::string& baseName);
    // The image shown in bgImgView, empty while there is none.
    const std::string& backgroundName() const { return m_backgroundName; }

    void bgViewClicked();
    void beginLogin();
    void enableLoginBtn();
    void disableLoginBtn();

    void ShowDownLoad();
    void ShowUnZipRes();
    void ShowUpdateUnZip();
    void SetDownTips(const std::string& text);
    // Any thread: the text reaches Update_label on the main thread, at once there and on a
    // later frame from elsewhere, without the caller waiting for it.
    void SetNumber(int number);
    void realUpdate(const std::string& text);
    void HideUpdateView();

    lantern::CCSprite* bgImgView() const { return m_bgImgView; }
    lantern::CCNode* Update_View() const { return m_updateView; }
    lantern::CCLabelTTF* Update_label() const { return m_updateLabel; }
    lantern::CCSprite* Update_Image() const { return m_updateImage; }
    lantern::CCLabelTTF* Update_Text1() const { return m_updateText1; }
    lantern::CCLabelTTF* Update_Text2() const { return m_updateText2; }
    OverlayButton* beginLoginBtn() const { return m_beginLoginBtn; }

protected:
    void backgroundTapped(const lantern::CCPoint& world) override;

private:
    static std::string stageText(int index);
    static void login();

    lantern::CCSprite* m_bgImgView = nullptr;
    lantern::CCNode* m_updateView = nullptr;
    lantern::CCLabelTTF* m_updateLabel = nullptr;
    lantern::CCSprite* m_updateImage = nullptr;
    lantern::CCLabelTTF* m_updateText1 = nullptr;
    lantern::CCLabelTTF* m_updateText2 = nullptr;
    OverlayButton* m_beginLoginBtn = nullptr;
    std::string m_backgroundName;
    std::thread::id m_mainThread;
    // Tasks posted for this screen run only while it lives.
    std::shared_ptr<bool> m_alive;
};

#endif
