#ifndef LANTERN_TEST_CONTROLTESTFIXTURE_H
#define LANTERN_TEST_CONTROLTESTFIXTURE_H

// Control cases that run real frames: the shared headless view is the director's, a scene
// runs, a hand-set clock steps every frame by a fixed time, and touches enter through the
// GL view and the director's touch dispatcher in scene points (origin bottom left).

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/CCControlExtension/CCControl.h"
#include "support/FixedFrameClock.h"
#include "support/TextureTestFixture.h"

namespace lantern {
class CCScene;
}

namespace lantern_test {

// Records every event a control sends, as "name:value".
class EventRecorder : public lantern::CCObject
{
public:
    void onEvent(lantern::CCObject* sender, lantern::extension::CCControlEvent event);
    // Listens to all nine events of the control.
    void listenTo(lantern::extension::CCControl* control);

    std::vector<std::string> events;
};

class ControlTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame, a fixed step after the previous one.
    void frame(double seconds = 1.0 / 60);
    void frames(int count, double seconds = 1.0 / 60);

    // A one-colour RGBA PNG under the bundle folder.
    void solidImage(const std::string& relativePath, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                    uint8_t a = 255);

    static void touchBegin(float x, float y, int id = 1);
    static void touchMove(float x, float y, int id = 1);
    static void touchEnd(float x, float y, int id = 1);
    static void touchCancel(float x, float y, int id = 1);

    lantern::CCScene* m_scene = nullptr;
    EventRecorder* m_recorder = nullptr;

private:
    FixedFrameClock m_clock;
};

}

#endif
