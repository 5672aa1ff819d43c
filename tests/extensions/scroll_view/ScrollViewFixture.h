#ifndef LANTERN_TEST_SCROLLVIEWFIXTURE_H
#define LANTERN_TEST_SCROLLVIEWFIXTURE_H

// A running scene on the headless view, with touches sent through the engine's GL view in
// GL coordinates (origin bottom left, points) and frames stepped by the scheduler at a fixed
// step of 1/60 s.

#include <string>
#include <vector>

#include "CCDirector.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "support/HeadlessGL.h"

namespace lantern_test {

typedef std::vector<std::string> CallLog;

class ScrollViewScene : public GLTest
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene is running; nodes added to it enter at once.
    lantern::CCScene* scene() { return m_scene; }

    static void begin(int id, float x, float y);
    static void move(int id, float x, float y);
    static void end(int id, float x, float y);
    static void cancel(int id, float x, float y);
    static void frame();
    static void frames(int count);

private:
    lantern::CCScene* m_scene = nullptr;
};

// Counts the delegate calls and keeps the offset after each scroll.
class ScrollRecorder : public lantern::extension::CCScrollViewDelegate
{
public:
    void scrollViewDidScroll(lantern::extension::CCScrollView* view) override
    {
        offsets.push_back(view->getContentOffset());
        log.push_back("scroll");
    }
    void scrollViewDidZoom(lantern::extension::CCScrollView*) override { log.push_back("zoom"); }

    std::vector<lantern::CCPoint> offsets;
    CallLog log;
};

}

#endif
