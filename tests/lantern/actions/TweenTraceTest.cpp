// Property tweens run by the action manager on fixed frames: the property read after every
// frame against its closed form at that frame's progress. The first step of an interval
// action shows progress 0; progress then grows by dt / duration and ends at 1 exactly.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "actions/CCBezierBy.h"
#include "actions/CCBezierTo.h"
#include "actions/CCFadeIn.h"
#include "actions/CCFadeOut.h"
#include "actions/CCFadeTo.h"
#include "actions/CCJumpBy.h"
#include "actions/CCJumpTo.h"
#include "actions/CCMoveBy.h"
#include "actions/CCMoveTo.h"
#include "actions/CCRotateBy.h"
#include "actions/CCRotateTo.h"
#include "actions/CCScaleBy.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSkewBy.h"
#include "actions/CCSkewTo.h"
#include "actions/CCTintBy.h"
#include "actions/CCTintTo.h"
#include "base_nodes/CCNodeRGBA.h"
#include "support/CCPointExtension.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

// 36 frames of 1/30 second cover 1.2 seconds, so every action here, none longer than 1 second,
// finishes inside the loop, and the 0.5-second move is held at its end for the last frames.
const float kDt = 1.0f / 30.0f;
const int kFrames = 36;  // a little past one second

class TweenTrace : public lantern_test::SceneTest
{
};

CCNodeRGBA* rgbaNode()
{
    CCNodeRGBA* node = new CCNodeRGBA();
    node->init();
    node->autorelease();
    return node;
}

// One property read from the node, and what it should be at progress p.
struct Trace
{
    const char* name;
    // Runs before the action is made and started, so each action starts from this state.
    std::function<void(CCNodeRGBA*)> setUp;
    std::function<CCFiniteTimeAction*()> make;
    // Returns a float so positions, angles and byte-sized opacity or colour share one comparison.
    std::function<float(CCNodeRGBA*)> read;
    std::function<float(float)> closedForm;
    // Opacity and colour use 1, one step of a byte.
    float tolerance;
};

float jumpHeight(float p, float height, int jumps)
{
    // f is the progress within the current jump: with p = 0.5 and 3 jumps it is 0.5, giving 0.5 ·
    // 0.5 · 160 = 40, the full height, while each jump starts and ends at 0.
    const float f = fmodf(p * jumps, 1.0f);
    return (1 - f) * (f * (height * 4));
}

float cubic(float p, float b, float c, float d)
{
    // Cubic Bézier measured from the start point, whose own term adds 0; b, c and d are the two
    // control points and the end relative to the start, so bezier to y, starting at 10 with
    // control y 110, 110 and end 10, uses 100, 100, 0.
    return 3 * p * (1 - p) * (1 - p) * b + 3 * p * p * (1 - p) * c + p * p * p * d;
}

ccBezierConfig curve(CCPoint c1, CCPoint c2, CCPoint end)
{
    ccBezierConfig config;
    config.controlPoint_1 = c1;
    config.controlPoint_2 = c2;
    config.endPosition = end;
    return config;
}

TEST_F(TweenTrace, EachPropertyFollowsItsClosedFormFrameByFrame)
{
    const auto at = [](float x, float y) { return [=](CCNodeRGBA* n) { n->setPosition(ccp(x, y)); }; };
    const auto none = [](CCNodeRGBA*) {};
    const auto x = [](CCNodeRGBA* n) { return n->getPositionX(); };
    const auto y = [](CCNodeRGBA* n) { return n->getPositionY(); };
    // Rotate to goes from 350 through 360 to 370, the short 20-degree way, without wrapping; scale
    // by multiplies 1.5 by 3 in y, a rise of 3; fade in is checked at 0 on frame 1 whatever
    // opacity was set before it; scale to assumes a starting scale of 1.
    const Trace traces[] = {
        {"move by x", at(10, 20), [] { return CCMoveBy::create(1.0f, ccp(120, -60)); }, x,
         [](float p) { return 10 + 120 * p; }, 1e-3f},
        {"move by y", at(10, 20), [] { return CCMoveBy::create(1.0f, ccp(120, -60)); }, y,
         [](float p) { return 20 - 60 * p; }, 1e-3f},
        {"move to", at(10, 20), [] { return CCMoveTo::create(0.5f, ccp(100, 50)); }, x,
         [](float p) { return 10 + 90 * p; }, 1e-3f},
        {"jump by x", at(0, 0), [] { return CCJumpBy::create(1.0f, ccp(90, 30), 40, 3); }, x,
         [](float p) { return 90 * p; }, 1e-3f},
        {"jump by y", at(0, 0), [] { return CCJumpBy::create(1.0f, ccp(90, 30), 40, 3); }, y,
         [](float p) { return 30 * p + jumpHeight(p, 40, 3); }, 2e-3f},
        {"jump to y", at(5, 5), [] { return CCJumpTo::create(1.0f, ccp(50, 65), 20, 2); }, y,
         [](float p) { return 5 + 60 * p + jumpHeight(p, 20, 2); }, 2e-3f},
        {"bezier by x", at(10, 10), [] { return CCBezierBy::create(1.0f, curve(ccp(0, 100), ccp(100, 100), ccp(100, 0))); },
         x, [](float p) { return 10 + cubic(p, 0, 100, 100); }, 2e-3f},
        {"bezier to y", at(10, 10), [] { return CCBezierTo::create(1.0f, curve(ccp(10, 110), ccp(110, 110), ccp(110, 10))); },
         y, [](float p) { return 10 + cubic(p, 100, 100, 0); }, 2e-3f},
        {"rotate by", none, [] { return CCRotateBy::create(1.0f, 90); },
         [](CCNodeRGBA* n) { return n->getRotationX(); }, [](float p) { return 90 * p; }, 1e-3f},
        {"rotate to", [](CCNodeRGBA* n) { n->setRotation(350); }, [] { return CCRotateTo::create(1.0f, 10); },
         [](CCNodeRGBA* n) { return n->getRotationY(); }, [](float p) { return 350 + 20 * p; }, 1e-3f},
        {"skew by", none, [] { return CCSkewBy::create(1.0f, 30, -15); },
         [](CCNodeRGBA* n) { return n->getSkewY(); }, [](float p) { return -15 * p; }, 1e-3f},
        {"skew to", none, [] { return CCSkewTo::create(1.0f, 40, 20); },
         [](CCNodeRGBA* n) { return n->getSkewX(); }, [](float p) { return 40 * p; }, 1e-3f},
        {"scale by", [](CCNodeRGBA* n) { n->setScale(1.5f); }, [] { return CCScaleBy::create(1.0f, 2, 3); },
         [](CCNodeRGBA* n) { return n->getScaleY(); }, [](float p) { return 1.5f + 3 * p; }, 1e-4f},
        {"scale to", none, [] { return CCScaleTo::create(1.0f, 0.5f); },
         [](CCNodeRGBA* n) { return n->getScaleX(); }, [](float p) { return 1 - 0.5f * p; }, 1e-4f},
        // Opacity and colour are truncated toward zero.
        {"fade in", [](CCNodeRGBA* n) { n->setOpacity(100); }, [] { return CCFadeIn::create(1.0f); },
         [](CCNodeRGBA* n) { return float(n->getOpacity()); }, [](float p) { return std::trunc(255 * p); }, 1.0f},
        {"fade out", none, [] { return CCFadeOut::create(1.0f); },
         [](CCNodeRGBA* n) { return float(n->getOpacity()); }, [](float p) { return std::trunc(255 * (1 - p)); }, 1.0f},
        {"fade to", [](CCNodeRGBA* n) { n->setOpacity(100); }, [] { return CCFadeTo::create(1.0f, 200); },
         [](CCNodeRGBA* n) { return float(n->getOpacity()); }, [](float p) { return std::trunc(100 + 100 * p); }, 1.0f},
        {"tint to", [](CCNodeRGBA* n) { n->setColor(ccc3(0, 200, 0)); }, [] { return CCTintTo::create(1.0f, 0, 100, 0); },
         [](CCNodeRGBA* n) { return float(n->getColor().g); }, [](float p) { return std::trunc(200 - 100 * p); }, 1.0f},
        {"tint by", [](CCNodeRGBA* n) { n->setColor(ccc3(10, 0, 0)); }, [] { return CCTintBy::create(1.0f, 90, 0, 0); },
         [](CCNodeRGBA* n) { return float(n->getColor().r); }, [](float p) { return std::trunc(10 + 90 * p); }, 1.0f},
    };
    for (const Trace& trace : traces)
    {
        SCOPED_TRACE(trace.name);
        CCNodeRGBA* node = rgbaNode();
        trace.setUp(node);
        CCFiniteTimeAction* action = trace.make();
        // Read before running, for the progress below.
        const float duration = action->getDuration();
        node->runAction(action);
        node->onEnter();
        float elapsed = 0.0f;
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            tick(kDt);
            // Progress is taken before elapsed grows, so frame 1 is checked at 0 and frame n at (n
            // - 1)/30 over the duration, clamped at 1; the 0.5-second move reaches 1 at about
            // frame 16.
            const float p = std::min(1.0f, elapsed / duration);
            // ASSERT ends the whole test at the first frame off its closed form, so later traces
            // do not run.
            ASSERT_NEAR(trace.read(node), trace.closedForm(p), trace.tolerance) << "frame " << frame;
            elapsed += kDt;
        }
        // After the last frame the value must equal the end exactly, beyond any tolerance.
        EXPECT_EQ(trace.read(node), trace.closedForm(1.0f));
        // A finished action no longer counts as running on the node.
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->onExit();
    }
}

}
