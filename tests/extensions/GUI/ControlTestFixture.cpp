/*
 * Implements the control fixture that runs real frames. SetUp installs the hand-stepped clock,
 * gives the director the shared headless view, runs a new scene and renders one frame. TearDown
 * undoes this in reverse after cancelling any touches. The touch helpers flip scene points to view
 * points and pass them to the view's touch handlers. EventRecorder turns single control-event bits
 * into names.
 */
#include "ControlTestFixture.h"

#include "CCDirector.h"
#include "actions/CCActionManager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/HeadlessGL.h"

using namespace lantern;
using namespace lantern::extension;

namespace lantern_test {

namespace {

// Bit i of an event maps to name i; the nine names cover mask 0x1ff.
const char* const kEventNames[] = {"down",  "drag-inside", "drag-outside", "drag-enter", "drag-exit",
                                   "up-inside", "up-outside", "cancel",  "value"};

// Member pointer to a view touch handler taking a count and arrays of ids, xs and ys.
typedef void (CCEGLViewProtocol::*TouchPhase)(int, int[], float[], float[]);

// Scene points to view points: the view's origin is its top left.
void touch(TouchPhase phase, float x, float y, int id)
{
    // The view's origin is top left: scene y 10 becomes kHeadlessHeight - 10.
    float viewY = kHeadlessHeight - y;
    (CCEGLView::sharedOpenGLView()->*phase)(1, &id, &x, &viewY);
}

}

void EventRecorder::onEvent(CCObject*, CCControlEvent event)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i)
    {
        // Only an event with a single bit matches; a combined mask or a higher bit falls through
        // to "unknown:" with its value.
        if (event == (1u << i))
        {
            events.push_back(kEventNames[i]);
            return;
        }
    }
    events.push_back("unknown:" + std::to_string(event));
}

void EventRecorder::listenTo(CCControl* control)
{
    // 0x1ff sets the nine low bits, subscribing to every event in kEventNames.
    control->addTargetWithActionForControlEvents(this, cccontrol_selector(EventRecorder::onEvent), 0x1ff);
}

void ControlTest::SetUp()
{
    TextureTest::SetUp();
    CCFrameClock::install(&m_clock);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    director->setProjection(kCCDirectorProjection2D);
    m_scene = CCScene::create();
    director->runWithScene(m_scene);
    m_recorder = new EventRecorder();
    // Renders a first frame before any case code runs.
    frame();
}

void ControlTest::TearDown()
{
    // The view outlives the case: no touch may stay down in it.
    int ids[] = {1, 2, 3, 4, 5};
    float zeros[] = {0, 0, 0, 0, 0};
    // Ends touches 1 to 5 at the origin, whether or not they are down.
    CCEGLView::sharedOpenGLView()->handleTouchesCancel(5, ids, zeros, zeros);
    CCDirector* director = CCDirector::sharedDirector();
    // Actions are cleared before the director is purged.
    director->getActionManager()->removeAllActions();
    director->purgeDirector();
    m_recorder->release();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // The clock is removed only after the director that reads it is gone.
    CCFrameClock::install(nullptr);
    TextureTest::TearDown();
}

void ControlTest::frame(double seconds)
{
    // Advanced before mainLoop so the frame sees the new time.
    m_clock.seconds += seconds;
    CCDirector::sharedDirector()->mainLoop();
}

void ControlTest::frames(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
    {
        frame(seconds);
    }
}

void ControlTest::solidImage(const std::string& relativePath, int width, int height, uint8_t r, uint8_t g,
                             uint8_t b, uint8_t a)
{
    // Computed in size_t so a large width times height does not overflow int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    writePngFile(relativePath, width, height, pixels);
}

void ControlTest::touchBegin(float x, float y, int id)
{
    touch(&CCEGLViewProtocol::handleTouchesBegin, x, y, id);
}

void ControlTest::touchMove(float x, float y, int id)
{
    touch(&CCEGLViewProtocol::handleTouchesMove, x, y, id);
}

void ControlTest::touchEnd(float x, float y, int id)
{
    touch(&CCEGLViewProtocol::handleTouchesEnd, x, y, id);
}

void ControlTest::touchCancel(float x, float y, int id)
{
    touch(&CCEGLViewProtocol::handleTouchesCancel, x, y, id);
}

}
