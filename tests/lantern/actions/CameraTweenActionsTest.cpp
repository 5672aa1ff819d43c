// The orbit camera, which moves a node's camera eye over a sphere, and the tween, which feeds
// a named value to a delegate target.

#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCActionTween.h"
#include "actions/CCOrbitCamera.h"
#include "actions/CCReverseTime.h"
#include "base_nodes/CCCamera.h"
#include "base_nodes/CCNode.h"
#include "support/CCPointExtension.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::framesUntilFinished;

namespace {

class CameraTweenActions : public lantern_test::SceneTest
{
};

// Eye position of a node's camera, as read by eyeOf.
struct Eye
{
    float x, y, z;
};

Eye eyeOf(CCNode* node)
{
    Eye eye{};
    node->getCamera()->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    return eye;
}

// A node that records the values its tweens give it.
class TweenedNode : public CCNode, public CCActionTweenDelegate
{
public:
    // Built with new, init and autorelease, so the autorelease pool holds the only reference.
    static TweenedNode* create()
    {
        TweenedNode* node = new TweenedNode();
        node->init();
        node->autorelease();
        return node;
    }

    // Called by the tween with each value; records key and value in call order.
    void updateTweenAction(float value, const char* key) override { values.emplace_back(key, value); }

    std::vector<std::pair<std::string, float>> values;
};

}

TEST_F(CameraTweenActions, OrbitFromTheCamerasOwnPositionTurnsAQuarterCircle)
{
    const float nan = std::nanf("");
    CCNode* node = CCNode::create();
    // The NaN arguments make the orbit take its start values from the camera, whose eye is at (0,
    // 0, zEye): radius 1 in units of zEye, zenith 0 and azimuth 0.
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, nan, 0, nan, 90, nan, 0);
    orbit->startWithTarget(node);

    // Seeded with 9, so the checks show that sphericalRadius wrote every output.
    float radius = 0, zenith = 9, azimuth = 9;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_FLOAT_EQ(zenith, 0);
    EXPECT_FLOAT_EQ(azimuth, 0);

    const float zEye = CCCamera::getZEye();
    struct Case
    {
        float t;
        Eye want;
    };
    // The quarter turn puts the eye at 45 degrees at t = 0.5, where x and z are both zEye × √0.5.
    const float half = std::sqrt(0.5f) * zEye;
    const Case cases[] = {
        {0.0f, {0, 0, zEye}},
        {0.5f, {half, 0, half}},
        {1.0f, {zEye, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        orbit->update(c.t);
        const Eye eye = eyeOf(node);
        EXPECT_NEAR(eye.x, c.want.x, zEye * 1e-5f);
        EXPECT_NEAR(eye.y, c.want.y, zEye * 1e-5f);
        EXPECT_NEAR(eye.z, c.want.z, zEye * 1e-5f);
    }
    float cx, cy, cz;
    node->getCamera()->getCenterXYZ(&cx, &cy, &cz);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cz, 0);
}

TEST_F(CameraTweenActions, OrbitGivenItsValuesIgnoresTheCamerasAndTurnsAboutTheOrigin)
{
    CCNode* node = CCNode::create();
    node->getCamera()->setEyeXYZ(5, 5, 5);
    // The camera's (5, 5, 5) is not used; the eye ends on the y axis at 4 × zEye.
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, 2, 2, 90, 0, 180, -90);
    orbit->startWithTarget(node);
    orbit->update(1);
    const float r = 4 * CCCamera::getZEye();
    const Eye eye = eyeOf(node);
    EXPECT_NEAR(eye.x, 0, r * 1e-5f);
    EXPECT_NEAR(eye.y, r, r * 1e-5f);
    EXPECT_NEAR(eye.z, 0, r * 1e-5f);

    // Spherical values of an eye off the axes, with the azimuth past a quarter turn.
    node->getCamera()->setEyeXYZ(-3 * CCCamera::getZEye(), 4 * CCCamera::getZEye(), 0);
    float radius = 0, zenith = 0, azimuth = 0;
    // (−3, 4, 0) × zEye has radius 5. It lies in the z = 0 plane, so the zenith is π/2, and with
    // negative x and positive y the azimuth is π − asin(4/5).
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 5);
    EXPECT_FLOAT_EQ(zenith, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(azimuth, 3.1415927f - std::asin(0.8f), 1e-6f);
}

TEST_F(CameraTweenActions, OrbitCopiesKeepTheirValuesAndReverseRunsBackwards)
{
    CCOrbitCamera* orbit = CCOrbitCamera::create(2, 1, 0, 0, 90, 0, 0);
    orbit->setTag(4);
    // The copy keeps the duration and tag, and the same progress moves both cameras alike.
    CCOrbitCamera* copy = static_cast<CCOrbitCamera*>(orbit->copy());
    EXPECT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getTag(), 4);
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    orbit->startWithTarget(a);
    copy->startWithTarget(b);
    orbit->update(0.3f);
    copy->update(0.3f);
    EXPECT_EQ(eyeOf(a).x, eyeOf(b).x);
    EXPECT_EQ(eyeOf(a).z, eyeOf(b).z);
    copy->release();

    CCActionInterval* back = orbit->reverse();
    // The orbit's reverse is a CCReverseTime.
    ASSERT_NE(dynamic_cast<CCReverseTime*>(back), nullptr);
    CCNode* c = CCNode::create();
    back->startWithTarget(c);
    back->update(0.3f);  // the orbit at 0.7: 63 degrees from the axis
    const float zEye = CCCamera::getZEye();
    const float angle = static_cast<float>(63 * M_PI / 180);
    EXPECT_NEAR(eyeOf(c).x, zEye * std::sin(angle), zEye * 1e-5f);
    EXPECT_NEAR(eyeOf(c).z, zEye * std::cos(angle), zEye * 1e-5f);
}

TEST_F(CameraTweenActions, TweenReportsFromThenValuesTowardsToThenToItself)
{
    TweenedNode* node = TweenedNode::create();
    node->runAction(CCActionTween::create(1, "zoomScale", 1, 3));
    node->onEnter();
    // Runs 1 s in steps of 0.25 s.
    EXPECT_GT(framesUntilFinished(node, 0.25f, 20), 0);
    node->onExit();

    ASSERT_GE(node->values.size(), 3u);
    // The first report is the start value 1 and the last is the end value 3. The second, one step
    // in, is 1 + (3 − 1) × 0.25 = 1.5.
    EXPECT_EQ(node->values.front().second, 1.0f);
    EXPECT_EQ(node->values.back().second, 3.0f);
    for (size_t i = 1; i < node->values.size(); ++i) {
        EXPECT_EQ(node->values[i].first, "zoomScale");
        EXPECT_GT(node->values[i].second, node->values[i - 1].second);
    }
    EXPECT_FLOAT_EQ(node->values[1].second, 1.5f);
}

TEST_F(CameraTweenActions, TweenCopiesKeepTheirClassAndReverseSwapsTheEnds)
{
    CCActionTween* tween = CCActionTween::create(2, "width", 10, 20);
    CCActionTween* copy = dynamic_cast<CCActionTween*>(tween->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 2);
    TweenedNode* node = TweenedNode::create();
    copy->startWithTarget(node);
    // Half way from 10 to 20 reports 15 to the node.
    copy->update(0.5f);
    copy->release();

    // The reverse is a tween from 20 back to 10. It reports 20 at 0 and 10 at 1, into the same
    // list after the copy's 15.
    CCActionInterval* back = tween->reverse();
    ASSERT_NE(dynamic_cast<CCActionTween*>(back), nullptr);
    back->startWithTarget(node);
    back->update(0);
    back->update(1);
    const std::vector<std::pair<std::string, float>> want = {{"width", 15}, {"width", 20}, {"width", 10}};
    EXPECT_EQ(node->values, want);
}

TEST_F(CameraTweenActions, TweenOnATargetThatIsNoDelegateChangesNothingAndEndsOnTime)
{
    CCNode* node = CCNode::create();
    node->setPosition(ccp(3, 4));
    node->runAction(CCActionTween::create(0.5f, "x", 0, 100));
    node->onEnter();
    EXPECT_EQ(framesUntilFinished(node, 0.25f, 20), 3);  // the first step shows progress 0
    node->onExit();
    // With no delegate to receive the values, the tween leaves the position as it was set.
    EXPECT_EQ(node->getPositionX(), 3);
}
