#ifndef LANTERN_TEST_LOGINSCREENFIXTURE_H
#define LANTERN_TEST_LOGINSCREENFIXTURE_H

// The platform road with the overlay over the shared headless view (640 x 960 pixels, a
// phone screen of 320 x 480 points): the overlay's screens installed with the road's
// recording stand-ins, touches entering where the window's input does, and the textures of
// a case purged after it.

#include <memory>
#include <string>
#include <vector>

#include "OverlayScreens.h"
#include "PlatformOverlay.h"
#include "PlatformRoadFixture.h"
#include "platform/linux/SDLInput.h"

class ZVLoginViewController;

namespace lantern_test {

// The four stage texts of the update view, as Info.plist gives them.
const char* const kStageTexts = "<key>Text_Set</key><array>"
                                "<string>正在解压资源</string>"
                                "<string>首次解压不消耗流量</string>"
                                "<string>正在下载更新</string>"
                                "<string>正在解压更新</string>"
                                "</array>\n";

class LoginScreenTest : public PlatformRoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The road up to the login form: the bundle, the server (with serverArguments) holding the
    // accounts (password "pw"), start-up with no stored session, until the road asks for the
    // form.
    void launchUntilTheForm(const std::vector<std::string>& accounts,
                            const std::vector<std::string>& serverArguments = {});
    // A new account form shown in the overlay, as form.
    void showForm();

    // Window coordinates, origin top left.
    void tap(float x, float y);
    // Taps the control of the topmost modal view; fails the case when there is none.
    void tapControl(const std::string& name);
    // SDL text and key events into the field holding the keyboard.
    void type(const std::string& text);
    void key(int sym);
    // Frames of 1/60 s until at least seconds passed on the frame clock.
    void wait(double seconds);
    // Draws a frame of the overlay.
    void drawFrame();

    std::unique_ptr<PlatformOverlay> overlay;
    std::unique_ptr<lantern::SDLInput> input;
    std::shared_ptr<ZVLoginViewController> form;
};

}

#endif
