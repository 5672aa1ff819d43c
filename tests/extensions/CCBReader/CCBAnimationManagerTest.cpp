// Timelines played over fixed-step frames: easing per segment, each animated property, the
// tween into a sequence, completion with its delegate and chained sequence, autoplay rules,
// and callback and sound keyframes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBEaseInstant.h"
#include "CCBReader/CCBRotateXTo.h"
#include "CCBReader/CCBRotateYTo.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "CCBReader/CCBSetSpriteFrame.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCBSoundEffect.h"
#include "CCBReader/CCNodeLoader.h"
#include "actions/CCEaseBackIn.h"
#include "actions/CCEaseBackInOut.h"
#include "actions/CCEaseBackOut.h"
#include "actions/CCEaseBounceIn.h"
#include "actions/CCEaseBounceInOut.h"
#include "actions/CCEaseBounceOut.h"
#include "actions/CCEaseElasticIn.h"
#include "actions/CCEaseElasticInOut.h"
#include "actions/CCEaseElasticOut.h"
#include "actions/CCEaseInOut.h"
#include "actions/CCActionManager.h"
#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCMoveTo.h"
#include "actions/CCSequence.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "label_nodes/CCLabelBMFont.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCSet.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"
#include "support/TimeTable.h"
#include "LanternAudio/SimpleAudioEngine.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

const float kFrame = 0.25f;

CCBKeyframeSpec key(float time, CCBValueWriter value, int easing = 1, float option = 0)
{
    return CCBKeyframeSpec{time, easing, option, std::move(value)};
}

CCBSequenceSpec sequence(float duration, const std::string& name, int id, int chainedId = -1)
{
    return CCBSequenceSpec{duration, name, id, chainedId, {}, {}};
}

// A 200 x 100 root holding the animated node.
std::vector<uint8_t> timelineDocument(const CCBNodeSpec& animated, const std::vector<CCBSequenceSpec>& sequences,
                                      int autoPlayId, bool controlled = false)
{
    CCBWriter writer(controlled);
    writer.writeSequences(sequences, autoPlayId);
    CCBNodeSpec root{"CCNode", {{kCCBPropTypeSize, "contentSize", size(200, 100, kCCBSizeTypeAbsolute)}}};
    root.children = {animated};
    writer.writeNode(root);
    return writer.document();
}

CCBNodeSpec animatedNode(const char* className, std::vector<CCBPropertySpec> properties,
                         std::vector<CCBTimelineSpec> timelines)
{
    CCBNodeSpec node{className, std::move(properties)};
    node.timelines = std::move(timelines);
    return node;
}

CCNode* firstChild(CCNode* node)
{
    return static_cast<CCNode*>(node->getChildren()->objectAtIndex(0));
}

CCBAnimationManager* managerOf(CCNode* root)
{
    return dynamic_cast<CCBAnimationManager*>(root->getUserObject());
}

std::string runningName(CCNode* root)
{
    CCBSequence* running = managerOf(root)->getRunningSequence();
    return running ? running->getName() : "";
}

// The values read after each of n frames.
std::vector<float> trace(int frames, const std::function<float()>& read)
{
    std::vector<float> values;
    for (int i = 0; i < frames; ++i)
    {
        tick(kFrame);
        values.push_back(read());
    }
    return values;
}

void expectTrace(const std::vector<float>& expected, const std::vector<float>& actual, const std::string& label)
{
    ASSERT_EQ(expected.size(), actual.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], 1e-3f) << label << " frame " << i;
    }
}

class TimelineTest : public LayoutTest
{
protected:
    // Reads the document and puts its root on stage, so that its actions run.
    CCNode* start(const std::vector<uint8_t>& bytes)
    {
        CCNode* root = read(bytes);
        if (root)
        {
            root->onEnter();
        }
        return root;
    }
};

// The share of a move that an engine ease gives at progress p.
std::function<float(float)> easeCurve(std::function<CCActionInterval*(CCActionInterval*)> ease)
{
    return [ease](float p) {
        CCNode* probe = CCNode::create();
        CCActionInterval* action = ease(CCMoveTo::create(1, CCPoint(1, 0)));
        action->startWithTarget(probe);
        action->update(p);
        return probe->getPositionX();
    };
}

TEST_F(TimelineTest, EachEasingCodeShapesItsSegment)
{
    struct Case
    {
        int code;
        float option;
        std::function<float(float)> curve;
    };
    const Case cases[] = {
        {0, 0, [](float) { return 1.0f; }},
        {1, 0, [](float p) { return p; }},
        {2, 3, [](float p) { return p * p * p; }},
        {3, 3, [](float p) { return std::pow(p, 1.0f / 3); }},
        {4, 3, easeCurve([](CCActionInterval* a) { return CCEaseInOut::create(a, 3); })},
        {5, 0.4f, easeCurve([](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.4f); })},
        {6, 0.4f, easeCurve([](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.4f); })},
        {7, 0.4f, easeCurve([](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.4f); })},
        {8, 0, easeCurve([](CCActionInterval* a) { return CCEaseBounceIn::create(a); })},
        {9, 0, easeCurve([](CCActionInterval* a) { return CCEaseBounceOut::create(a); })},
        {10, 0, easeCurve([](CCActionInterval* a) { return CCEaseBounceInOut::create(a); })},
        {11, 0, easeCurve([](CCActionInterval* a) { return CCEaseBackIn::create(a); })},
        {12, 0, easeCurve([](CCActionInterval* a) { return CCEaseBackOut::create(a); })},
        {13, 0, easeCurve([](CCActionInterval* a) { return CCEaseBackInOut::create(a); })},
        // Unknown: logged, and the segment runs linearly.
        {14, 0, [](float p) { return p; }},
    };
    for (const Case& c : cases)
    {
        const std::string label = "easing " + std::to_string(c.code);
        LogLines log;
        CCBNodeSpec node = animatedNode(
            "CCNode", {{kCCBPropTypePosition, "position", position(7, 7, kCCBPositionTypeRelativeBottomLeft)}},
            {CCBTimelineSpec{0,
                             {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition,
                                                      {key(0, floatPair(0, 0), c.code, c.option),
                                                       key(1, floatPair(100, 0))}}}}});
        CCNode* root = start(timelineDocument(node, {sequence(1, "move", 0)}, 0));
        ASSERT_NE(nullptr, root) << label;
        CCNode* moved = firstChild(root);
        // The first keyframe's value is set at once.
        EXPECT_EQ(0, moved->getPositionX()) << label;

        std::vector<float> expected;
        for (int frame = 0; frame < 6; ++frame)
        {
            expected.push_back(100 * c.curve(std::min(1.0f, frame * kFrame)));
        }
        expectTrace(expected, trace(6, [moved] { return moved->getPositionX(); }), label);
        EXPECT_EQ(c.code == 14, anyLineHas(log.lines(), "CCBReader: Unkown easing type 14")) << label;
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    }
}

TEST_F(TimelineTest, VisibleChangesAtTheEndOfEachSegmentWhateverItsEasing)
{
    CCBNodeSpec node = animatedNode(
        "CCNode", {{kCCBPropTypeCheck, "visible", check(true)}},
        {CCBTimelineSpec{0,
                         {CCBAnimatedPropertySpec{"visible", kCCBPropTypeCheck,
                                                  {key(0, check(false), 2, 3), key(0.5f, check(true), 0),
                                                   key(1, check(false))}}}}});
    CCNode* root = start(timelineDocument(node, {sequence(1, "blink", 0)}, 0));
    ASSERT_NE(nullptr, root);
    CCNode* blinking = firstChild(root);
    EXPECT_FALSE(blinking->isVisible());
    expectTrace({0, 0, 1, 1, 0, 0}, trace(6, [blinking] { return blinking->isVisible() ? 1.0f : 0.0f; }),
                "visible");
}

TEST_F(TimelineTest, EachPropertyFollowsItsKeyframes)
{
    struct Case
    {
        const char* label;
        std::vector<CCBPropertySpec> properties;
        std::vector<CCBAnimatedPropertySpec> animated;
        std::function<std::vector<float>(CCNode*)> read;
        std::vector<float> atHalf;
        std::vector<float> atEnd;
        const char* logLine;
    };
    auto rotation = [](CCNode* n) { return std::vector<float>{n->getRotation()}; };
    auto positionOf = [](CCNode* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
    auto degrees = [](const char* name, float from, float to) {
        return CCBAnimatedPropertySpec{name, kCCBPropTypeDegrees, {key(0, floatValue(from)), key(1, floatValue(to))}};
    };
    const CCBValueWriter noValue = [](CCBWriter&) {};
    auto pair = [](const char* name, int type, float x0, float y0, float x1, float y1) {
        return CCBAnimatedPropertySpec{name, type, {key(0, floatPair(x0, y0)), key(1, floatPair(x1, y1))}};
    };
    const Case cases[] = {
        // The long way: 340 degrees back, never 20 forward.
        {"rotation", {}, {degrees("rotation", 350, 10)}, rotation, {180}, {10}, nullptr},
        {"rotationX",
         {},
         {degrees("rotationX", 350, 10)},
         [](CCNode* n) { return std::vector<float>{n->getRotationX()}; },
         {180},
         {10},
         nullptr},
        {"rotationY",
         {},
         {degrees("rotationY", -90, 90)},
         [](CCNode* n) { return std::vector<float>{n->getRotationY()}; },
         {0},
         {90},
         nullptr},
        {"scale",
         {{kCCBPropTypeScaleLock, "scale", scaleLock(1, 1, kCCBScaleTypeMultiplyResolution)}},
         {pair("scale", kCCBPropTypeScaleLock, 1, 1, 3, 5)},
         [](CCNode* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; },
         {2, 3},
         {3, 5},
         nullptr},
        {"scale without a scale of the node's own",
         {},
         {pair("scale", kCCBPropTypeScaleLock, 1, 1, 3, 5)},
         [](CCNode* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; },
         {2, 3},
         {3, 5},
         nullptr},
        {"skew",
         {},
         {pair("skew", kCCBPropTypeFloatXY, 0, 0, 10, 20)},
         [](CCNode* n) { return std::vector<float>{n->getSkewX(), n->getSkewY()}; },
         {5, 10},
         {10, 20},
         nullptr},
        // Keyframe positions take the type of the node's own position against the 200 x 100 root.
        {"position from the top left",
         {{kCCBPropTypePosition, "position", position(0, 0, kCCBPositionTypeRelativeTopLeft)}},
         {pair("position", kCCBPropTypePosition, 10, 20, 30, 40)},
         positionOf,
         {20, 70},
         {30, 60},
         nullptr},
        {"position without a position of the node's own",
         {},
         {pair("position", kCCBPropTypePosition, 10, 20, 30, 40)},
         positionOf,
         {20, 30},
         {30, 40},
         nullptr},
        {"a property no action is made for, beside one that animates",
         {},
         // Point keyframes carry no value in the format.
         {CCBAnimatedPropertySpec{"anchorPoint", kCCBPropTypePoint, {key(0, noValue), key(1, noValue)}},
          degrees("rotation", 0, 90)},
         rotation,
         {45},
         {90},
         "CCBReader: Failed to create animation for property: anchorPoint"},
        {"one keyframe sets the value and runs nothing",
         {},
         {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees, {key(0.5f, floatValue(45))}}},
         rotation,
         {45},
         {45},
         nullptr},
        // Values of the wrong shape for their name change nothing.
        {"rotation given as a pair",
         {{kCCBPropTypeDegrees, "rotation", floatValue(12)}},
         {pair("rotation", kCCBPropTypePosition, 1, 2, 3, 4)},
         rotation,
         {12},
         {12},
         nullptr},
        {"position given as degrees",
         {{kCCBPropTypePosition, "position", position(5, 6, kCCBPositionTypeRelativeBottomLeft)}},
         {degrees("position", 1, 2)},
         positionOf,
         {5, 6},
         {5, 6},
         nullptr},
        // A plain node has no opacity: nothing runs and nothing fails.
        {"opacity of a plain node",
         {},
         {CCBAnimatedPropertySpec{"opacity", kCCBPropTypeByte, {key(0, byte(0)), key(1, byte(200))}},
          degrees("rotation", 0, 40)},
         rotation,
         {20},
         {40},
         nullptr},
        {"colour of a plain node",
         {},
         {CCBAnimatedPropertySpec{"color", kCCBPropTypeColor3, {key(0, color3(0, 0, 0)), key(1, color3(9, 9, 9))}},
          degrees("rotation", 0, 40)},
         rotation,
         {20},
         {40},
         nullptr},
    };
    for (const Case& c : cases)
    {
        LogLines log;
        CCBNodeSpec node = animatedNode("CCNode", c.properties, {CCBTimelineSpec{0, c.animated}});
        CCNode* root = start(timelineDocument(node, {sequence(1, "one", 0)}, 0));
        ASSERT_NE(nullptr, root) << c.label;
        CCNode* animated = firstChild(root);
        trace(3, [] { return 0.0f; });
        EXPECT_EQ(c.atHalf, c.read(animated)) << c.label;
        trace(2, [] { return 0.0f; });
        EXPECT_EQ(c.atEnd, c.read(animated)) << c.label;
        if (c.logLine)
        {
            EXPECT_TRUE(anyLineHas(log.lines(), c.logLine)) << c.label;
        }
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    }
}

TEST_F(TimelineTest, ATweenLeadsIntoTheFirstKeyframeAndDelaysTheRest)
{
    CCBNodeSpec node = animatedNode(
        "CCNode", {{kCCBPropTypePosition, "position", position(0, 0, kCCBPositionTypeRelativeBottomLeft)}},
        {CCBTimelineSpec{0,
                         {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition,
                                                  {key(1, floatPair(100, 0)), key(2, floatPair(200, 0))}}}}});
    CCNode* root = start(timelineDocument(node, {sequence(2, "late", 0)}, -1));
    ASSERT_NE(nullptr, root);
    CCNode* moved = firstChild(root);
    EXPECT_EQ(0, moved->getPositionX());

    managerOf(root)->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    expectTrace({0, 50, 100, 100, 100, 100, 100, 125, 150, 175, 200, 200},
                trace(12, [moved] { return moved->getPositionX(); }), "tween 0.5");
}

TEST_F(TimelineTest, PropertiesOfOtherSequencesReturnToTheDocumentValues)
{
    CCBNodeSpec node = animatedNode(
        "CCNode", {{kCCBPropTypeDegrees, "rotation", floatValue(30)}},
        {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees, {key(0, floatValue(90))}}}},
         CCBTimelineSpec{1,
                         {CCBAnimatedPropertySpec{"skew", kCCBPropTypeFloatXY, {key(0, floatPair(4, 5))}}}}});
    CCNode* root = start(timelineDocument(node, {sequence(1, "turned", 0), sequence(1, "skewed", 1)}, 0));
    ASSERT_NE(nullptr, root);
    CCNode* animated = firstChild(root);
    EXPECT_EQ(90, animated->getRotation());

    managerOf(root)->runAnimationsForSequenceIdTweenDuration(1, 0);
    EXPECT_EQ(30, animated->getRotation());
    EXPECT_EQ(4, animated->getSkewX());
}

class RecordingDelegate : public CCObject, public CCBAnimationManagerDelegate
{
public:
    void completedAnimationSequenceNamed(const char* name) override
    {
        calls.push_back(std::string(name) + "@" + std::to_string(frame));
        runningDuringCall.push_back(manager->getRunningSequence() != nullptr);
        if (std::strcmp(name, "intro") == 0)
        {
            // The chained sequence starts after this one and stops it.
            manager->runAnimationsForSequenceIdTweenDuration(2, 0);
        }
    }

    CCBAnimationManager* manager = nullptr;
    int frame = 0;
    std::vector<std::string> calls;
    std::vector<bool> runningDuringCall;
};

TEST_F(TimelineTest, CompletionTellsTheDelegateThenStartsTheChainedSequence)
{
    CCBNodeSpec node = animatedNode(
        "CCNode", {},
        {CCBTimelineSpec{2, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                                     {key(0, floatValue(0)), key(0.5f, floatValue(90))}}}}});
    // The tween of 0.5 comes on top of intro's 1 second.
    CCNode* root = start(timelineDocument(node,
                                          {sequence(1, "intro", 0, 1), sequence(0.5f, "loop", 1, 9),
                                           sequence(0.5f, "other", 2)},
                                          -1));
    ASSERT_NE(nullptr, root);
    CCNode* animated = firstChild(root);
    CCBAnimationManager* manager = managerOf(root);
    RecordingDelegate* delegate = new RecordingDelegate();
    delegate->manager = manager;
    manager->setDelegate(delegate);
    delegate->release();

    LogLines log;
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    for (delegate->frame = 0; delegate->frame < 12; ++delegate->frame)
    {
        tick(kFrame);
        if (delegate->frame == 6)
        {
            EXPECT_EQ("loop", runningName(root));
            // "other", started by the delegate, was stopped by "loop".
            EXPECT_EQ(0, animated->numberOfRunningActions());
        }
    }
    // Each sequence's first frame shows its start, as every action's does; the chained one
    // starts in the frame the first ended.
    EXPECT_EQ((std::vector<std::string>{"intro@6", "loop@8"}), delegate->calls);
    EXPECT_EQ((std::vector<bool>{false, false}), delegate->runningDuringCall);
    // loop's chained id names no sequence: logged, nothing plays.
    EXPECT_TRUE(anyLineHas(log.lines(), "no sequence 9"));
    EXPECT_EQ("", runningName(root));
    EXPECT_EQ(0, root->numberOfRunningActions());
}

TEST_F(TimelineTest, AutoplayRules)
{
    struct Case
    {
        const char* label;
        int autoPlayId;
        bool controlled;
        const char* running;
    };
    const Case cases[] = {
        {"no autoplay", -1, false, ""},
        {"autoplay", 1, false, "second"},
        {"a controlled document leaves it to its caller", 1, true, ""},
        {"an id naming no sequence", 5, false, ""},
    };
    for (const Case& c : cases)
    {
        LogLines log;
        CCBNodeSpec node{"CCNode"};
        node.controllerName = "Controller";
        CCNode* root = start(timelineDocument(
            node, {sequence(1, "first", 0), sequence(1, "second", 1)}, c.autoPlayId, c.controlled));
        ASSERT_NE(nullptr, root) << c.label;
        EXPECT_EQ(c.running, runningName(root)) << c.label;
        EXPECT_EQ(c.autoPlayId == 5, anyLineHas(log.lines(), "no sequence 5")) << c.label;
    }
}

TEST_F(TimelineTest, ASubDocumentStartsItsOwnAutoplayEvenWhenControlled)
{
    CCBWriter sub(true);
    sub.writeSequences({sequence(1, "spin", 3)}, 3);
    CCBNodeSpec subRoot{"CCNode"};
    subRoot.controllerName = "SubController";
    subRoot.timelines = {CCBTimelineSpec{
        3, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees, {key(0, floatValue(0)), key(1, floatValue(60))}}}}};
    sub.writeNode(subRoot);
    writeLayout("res/spinner.ccbi", sub.document());

    CCBNodeSpec placeholder{"CCBFile", {{kCCBPropTypeCCBFile, "ccbFile", cachedString("res/spinner.ccb")}}};
    CCNode* root = start(timelineDocument(placeholder, {}, -1));
    ASSERT_NE(nullptr, root);
    CCNode* embedded = firstChild(root);
    ASSERT_NE(nullptr, managerOf(embedded));
    EXPECT_EQ("spin", runningName(embedded));
    trace(3, [] { return 0.0f; });
    EXPECT_FLOAT_EQ(30, embedded->getRotation());
}

// What the callbacks and sounds of a timeline did, frame by frame.
struct ChannelLog
{
    int frame = 0;
    CCNode* root = nullptr;
    std::vector<std::string> events;

    void add(const std::string& what, CCNode* sender)
    {
        events.push_back(what + "@" + std::to_string(frame) + (sender == root ? "" : " (wrong sender)"));
    }
};
ChannelLog* s_channelLog = nullptr;

void recordEffect(const char* file)
{
    s_channelLog->add(std::string("sound ") + file, s_channelLog->root);
}

// Resolves callback names to handlers that record their name.
class CallbackTarget : public CCBSelectorResolver
{
public:
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(CCObject*, const char* name) override
    {
        const struct
        {
            const char* name;
            SEL_CallFuncN handler;
        } handlers[] = {{"first", callfuncN_selector(CallbackTarget::onFirst)},
                        {"second", callfuncN_selector(CallbackTarget::onSecond)},
                        {"third", callfuncN_selector(CallbackTarget::onThird)},
                        {"fromRoot", callfuncN_selector(CallbackTarget::onFromRoot)}};
        for (const auto& h : handlers)
        {
            if (std::strcmp(name, h.name) == 0)
            {
                return h.handler;
            }
        }
        return nullptr;
    }

private:
    void onFirst(CCNode* sender) { s_channelLog->add("first", sender); }
    void onSecond(CCNode* sender) { s_channelLog->add("second", sender); }
    void onThird(CCNode* sender) { s_channelLog->add("third", sender); }
    void onFromRoot(CCNode* sender) { s_channelLog->add("fromRoot", sender); }
};

class CallbackOwner : public CCObject, public CallbackTarget
{
};

class CallbackRootNode : public CCNode, public CallbackTarget
{
};

class CallbackRootNodeLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CallbackRootNodeLoader)

protected:
    CCNode* createCCNode(CCNode*, CCBReader*) override
    {
        CallbackRootNode* node = new CallbackRootNode();
        node->init();
        node->autorelease();
        return node;
    }
};

class ScopedEffectPlayer
{
public:
    explicit ScopedEffectPlayer(CCBSoundEffect::EffectPlayer player)
        : m_previous(CCBSoundEffect::setEffectPlayer(player))
    {
    }
    ~ScopedEffectPlayer() { CCBSoundEffect::setEffectPlayer(m_previous); }

private:
    CCBSoundEffect::EffectPlayer m_previous;
};

TEST_F(TimelineTest, CallbackAndSoundKeyframesRunInOrderOnTime)
{
    ChannelLog channelLog;
    s_channelLog = &channelLog;
    ScopedEffectPlayer player(recordEffect);
    CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->registerCCNodeLoader("CallbackRootNode",
                                                                          CallbackRootNodeLoader::loader());

    CCBWriter writer;
    writer.writeSequences(
        {CCBSequenceSpec{1,
                         "cues",
                         0,
                         -1,
                         {{0.25f, "first", kCCBTargetTypeOwner},
                          {0.5f, "second", kCCBTargetTypeOwner},
                          {0.5f, "third", kCCBTargetTypeOwner},
                          {0.5f, "", kCCBTargetTypeOwner},
                          {0.75f, "fromRoot", kCCBTargetTypeDocumentRoot},
                          {0.75f, "first", kCCBTargetTypeNone},
                          {1, "unresolved", kCCBTargetTypeOwner}},
                         {{0, "start.wav", 1, 0, 1}, {0.5f, "mid.wav", 2, -1, 0.5f}}}},
        0);
    writer.writeNode(CCBNodeSpec{"CallbackRootNode"});
    CallbackOwner* owner = new CallbackOwner();
    CCNode* root = read(writer.document(), owner);
    owner->release();
    ASSERT_NE(nullptr, root);
    root->onEnter();
    channelLog.root = root;

    for (channelLog.frame = 0; channelLog.frame < 6; ++channelLog.frame)
    {
        tick(kFrame);
    }
    // Within a frame the callbacks come before the sounds.
    EXPECT_EQ((std::vector<std::string>{"sound start.wav@0", "first@1", "second@2", "third@2", "sound mid.wav@2",
                                        "fromRoot@3"}),
              channelLog.events);
    s_channelLog = nullptr;
}

// Counts the root's callbacks and notes the frame of completion.
class BeatDelegate : public CCObject, public CCBAnimationManagerDelegate
{
public:
    void completedAnimationSequenceNamed(const char*) override
    {
        ++completions;
        callbacksAtCompletion = s_channelLog->events.size();
        completedAt = clock->time();
        completedStep = clock->lastStep();
        rotationAtCompletion = animated->getRotation();
    }

    const FrameStepper* clock = nullptr;
    CCNode* animated = nullptr;
    int completions = 0;
    size_t callbacksAtCompletion = 0;
    double completedAt = 0;
    float completedStep = 0;
    float rotationAtCompletion = 0;
};

// n keyframes splitting a timeline of d seconds: each callback fires once, all before the
// completion, the rotation has reached its last keyframe by then, and the completion comes
// within a frame of the timeline's end, although the keyframe gaps add up in floats to a
// little more or less than it.
TEST_F(TimelineTest, EveryKeyframeComesOnceBeforeTheCompletionWhichEndsOnTime)
{
    ChannelLog channelLog;
    s_channelLog = &channelLog;
    CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->registerCCNodeLoader("CallbackRootNode",
                                                                          CallbackRootNodeLoader::loader());
    forEachTimeCase([&](float duration, unsigned int count, const FrameSteps& steps) {
        std::vector<CCBCallbackKeyframeSpec> callbacks;
        std::vector<CCBKeyframeSpec> turns{key(0, floatValue(0))};
        for (unsigned int i = 1; i <= count; ++i)
        {
            const float time = duration * i / count;
            callbacks.push_back({time, "fromRoot", kCCBTargetTypeDocumentRoot});
            turns.push_back(key(time, floatValue(static_cast<float>(i))));
        }
        CCBWriter writer;
        writer.writeSequences({CCBSequenceSpec{duration, "beats", 0, -1, callbacks, {}}}, -1);
        CCBNodeSpec root{"CallbackRootNode"};
        root.children = {animatedNode(
            "CCNode", {}, {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees, turns}}}})};
        writer.writeNode(root);
        CCNode* node = start(writer.document());
        ASSERT_NE(nullptr, node);
        channelLog.root = node;
        channelLog.events.clear();

        FrameStepper stepper(steps);
        BeatDelegate* delegate = new BeatDelegate();
        delegate->clock = &stepper;
        delegate->animated = firstChild(node);
        managerOf(node)->setDelegate(delegate);
        delegate->release();
        managerOf(node)->runAnimationsForSequenceIdTweenDuration(0, 0);
        tick(stepper.next());
        const double start = stepper.time();
        const double expected = duration;
        while (delegate->completions == 0 && stepper.time() - start < expected + 1.0)
        {
            tick(stepper.next());
        }
        EXPECT_EQ(delegate->completions, 1);
        EXPECT_EQ(channelLog.events.size(), count);
        EXPECT_EQ(delegate->callbacksAtCompletion, count);
        EXPECT_FLOAT_EQ(delegate->rotationAtCompletion, static_cast<float>(count));
        EXPECT_TRUE(endedWithinOneFrame(delegate->completedAt - start, delegate->completedStep, expected));
        managerOf(node)->setDelegate(nullptr);
        node->onExit();
    });
    s_channelLog = nullptr;
}

// Notes each completion among the callbacks, with the animated rotation it found.
class LoopDelegate : public CCObject, public CCBAnimationManagerDelegate
{
public:
    void completedAnimationSequenceNamed(const char* name) override
    {
        s_channelLog->add(std::string("end ") + name, s_channelLog->root);
        rotations.push_back(animated->getRotation());
    }

    CCNode* animated = nullptr;
    std::vector<float> rotations;
};

// A 1 s sequence chained to itself, restarted from its own completion inside the frame step:
// every loop lasts the frames one play of it takes, fires its callback once before its end,
// and ends with the animated property at its last keyframe; over more than 100 loops.
TEST_F(TimelineTest, AChainedLoopKeepsItsBeatAndItsEndAtEveryFrameStep)
{
    struct Step
    {
        const char* name;
        float dt;
        // The frames a second takes, and those a callback at 0.99 s takes.
        int loopFrames;
        int framesTo099;
    };
    const Step steps[] = {{"1/60", 1.0f / 60.0f, 60, 60}, {"1/30", 1.0f / 30.0f, 30, 30}, {"0.0333", 0.0333f, 31, 30}};
    struct Channels
    {
        const char* name;
        float callbackAt;  // 0 for none
        bool rotation;
        bool rootTurns;
    };
    const Channels channelCases[] = {{"completion alone", 0, false, false},
                                     {"callback at the end", 1.0f, false, false},
                                     {"callback at 0.99", 0.99f, false, false},
                                     {"rotation", 0, true, false},
                                     {"callback at the end and rotation", 1.0f, true, false},
                                     {"rotation of the root and its child", 0, true, true}};
    const int kLoops = 120;

    ChannelLog channelLog;
    s_channelLog = &channelLog;
    CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->registerCCNodeLoader("CallbackRootNode",
                                                                          CallbackRootNodeLoader::loader());
    for (const Step& step : steps)
    {
        for (const Channels& channels : channelCases)
        {
            SCOPED_TRACE(std::string(step.name) + ", " + channels.name);
            CCBSequenceSpec loop = sequence(1, "loop", 0, 0);
            if (channels.callbackAt > 0)
            {
                loop.callbacks = {{channels.callbackAt, "fromRoot", kCCBTargetTypeDocumentRoot}};
            }
            const std::vector<CCBTimelineSpec> turns{CCBTimelineSpec{
                0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                            {key(0, floatValue(0)), key(0.5f, floatValue(4)), key(1, floatValue(10))}}}}};
            CCBNodeSpec child{"CCNode"};
            if (channels.rotation)
            {
                child.timelines = turns;
            }
            CCBWriter writer;
            writer.writeSequences({loop}, -1);
            CCBNodeSpec root{"CallbackRootNode"};
            root.children = {child};
            if (channels.rootTurns)
            {
                root.timelines = turns;
            }
            writer.writeNode(root);
            CCNode* node = start(writer.document());
            ASSERT_NE(nullptr, node);
            channelLog.root = node;
            channelLog.events.clear();
            LoopDelegate* delegate = new LoopDelegate();
            delegate->animated = firstChild(node);
            managerOf(node)->setDelegate(delegate);
            delegate->release();

            // Frame 1 shows the start; loop i starts at frame 1 + i * loopFrames.
            managerOf(node)->runAnimationsForSequenceIdTweenDuration(0, 0);
            std::vector<std::string> expected;
            for (int i = 0; i < kLoops; ++i)
            {
                const int loopStart = 1 + i * step.loopFrames;
                if (channels.callbackAt == 1.0f)
                {
                    expected.push_back("fromRoot@" + std::to_string(loopStart + step.loopFrames));
                }
                else if (channels.callbackAt > 0)
                {
                    expected.push_back("fromRoot@" + std::to_string(loopStart + step.framesTo099));
                }
                expected.push_back("end loop@" + std::to_string(loopStart + step.loopFrames));
            }
            for (channelLog.frame = 1; channelLog.frame <= 1 + kLoops * step.loopFrames; ++channelLog.frame)
            {
                tick(step.dt);
            }
            EXPECT_EQ(expected, channelLog.events);
            ASSERT_EQ(delegate->rotations.size(), static_cast<size_t>(kLoops));
            for (int i = 0; i < kLoops; ++i)
            {
                EXPECT_FLOAT_EQ(delegate->rotations[i], channels.rotation ? 10.0f : 0.0f) << "loop " << i;
            }
            managerOf(node)->setDelegate(nullptr);
            node->onExit();
        }
    }
    s_channelLog = nullptr;
}

// Runs a function when its action calls it.
class FrameHook : public CCObject
{
public:
    void call() { run(); }

    std::function<void()> run;
};

// Another target starts a second sequence in the frame the running one's time is up, as a
// game's own action of the same length may: before the root in the walk it cuts the first one
// short; after the root the first one still completes, and the second one, not the first's
// chained loop, goes on. Started by the root's own action right after the first's time is up,
// a second one of no length ends in the next frame, as any start shows first: the delegate
// hears both ends, in order.
TEST_F(TimelineTest, ASequenceStartedInTheFrameTheRunningOneEndsTakesOverFromIt)
{
    enum Starter
    {
        kBeforeRoot,
        kAfterRoot,
        kOnRoot
    };
    struct Case
    {
        const char* name;
        Starter starter;
        float secondLength;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{"a target before the root", kBeforeRoot, 0.5f, {"second@7"}},
                          {"a target after the root", kAfterRoot, 0.5f, {"first@5", "second@7"}},
                          {"the root, a second of no length", kOnRoot, 0, {"first@5", "second@6"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCBNodeSpec turning = animatedNode(
            "CCNode", {},
            {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                                         {key(0, floatValue(0)), key(1, floatValue(10))}}}}});
        CCNode* root = start(
            timelineDocument(turning, {sequence(1, "first", 0, 0), sequence(c.secondLength, "second", 1)}, -1));
        ASSERT_NE(nullptr, root);
        CCBAnimationManager* manager = managerOf(root);
        RecordingDelegate* delegate = new RecordingDelegate();
        delegate->manager = manager;
        manager->setDelegate(delegate);
        delegate->release();

        CCNode* other = CCNode::create();
        other->onEnter();
        FrameHook* hook = new FrameHook();
        hook->autorelease();
        hook->run = [manager] { manager->runAnimationsForSequenceIdTweenDuration(1, 0); };
        CCAction* startsSecond = CCSequence::createWithTwoActions(
            CCDelayTime::create(1), CCCallFunc::create(hook, callfunc_selector(FrameHook::call)));
        if (c.starter == kBeforeRoot)
        {
            other->runAction(startsSecond);
        }
        manager->runAnimationsForSequenceIdTweenDuration(0, 0);
        if (c.starter != kBeforeRoot)
        {
            (c.starter == kOnRoot ? root : other)->runAction(startsSecond);
        }

        // The first frame shows the start: the first sequence's time is up at frame 5.
        for (delegate->frame = 1; delegate->frame <= 12; ++delegate->frame)
        {
            tick(kFrame);
            if (delegate->frame == 5 && c.secondLength > 0)
            {
                EXPECT_EQ("second", runningName(root));
            }
        }
        EXPECT_EQ(c.heard, delegate->calls);
        EXPECT_EQ("", runningName(root));
        other->onExit();
        manager->setDelegate(nullptr);
        root->onExit();
    }
}

// Hears each end with its frame, and may act on the first.
class ActingDelegate : public CCObject, public CCBAnimationManagerDelegate
{
public:
    void completedAnimationSequenceNamed(const char* name) override
    {
        calls.push_back(std::string(name) + "@" + std::to_string(frame));
        if (onFirst && calls.size() == 1)
        {
            onFirst();
        }
    }

    int frame = 0;
    std::vector<std::string> calls;
    std::function<void()> onFirst;
};

// A 1 s loop, chained to itself and turning the root's child, read into stage > holder > root,
// with a node of the game on stage beside it; frames of 1/60 s, the autorelease pool drained
// after each as the director does.
class LoopOnStageTest : public TimelineTest
{
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    // The first frame shows the start: the loop's time is up at frame 61, then every 60 frames.
    static constexpr int kFirstEnd = 61;
    static constexpr int kLoopFrames = 60;

    void TearDown() override
    {
        dropLoop();
        TimelineTest::TearDown();
    }

    // A new document on a new stage, for each case; chained to nothing with -1.
    void buildLoop(int chainedId = 0)
    {
        dropLoop();
        CCBNodeSpec turning = animatedNode(
            "CCNode", {},
            {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                                         {key(0, floatValue(0)), key(1, floatValue(10))}}}}});
        m_root = read(timelineDocument(turning, {sequence(1, "loop", 0, chainedId)}, -1));
        ASSERT_NE(nullptr, m_root);
        m_root->retain();
        // Only the tree and the case hold the document from here on.
        m_reader = nullptr;
        m_stage = CCNode::create();
        m_stage->retain();
        m_stage->onEnter();
        m_holder = CCNode::create();
        m_stage->addChild(m_holder);
        m_holder->addChild(m_root);
        m_other = CCNode::create();
        m_stage->addChild(m_other);
        m_manager = managerOf(m_root);
        m_delegate = new ActingDelegate();
        m_manager->setDelegate(m_delegate);
        m_delegate->release();
    }

    void dropLoop()
    {
        if (m_stage)
        {
            m_stage->onExit();
            m_stage->release();
            m_stage = nullptr;
        }
        CC_SAFE_RELEASE_NULL(m_root);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // The game's node calls the function when the loop's time is up, as a CCCallFunc timed on
    // the loop's length does; started before the loop, it comes before the root in the walk.
    void callAtTheLoopsEnd(const std::function<void()>& run)
    {
        FrameHook* hook = new FrameHook();
        hook->autorelease();
        hook->run = run;
        m_other->runAction(CCSequence::createWithTwoActions(
            CCDelayTime::create(1), CCCallFunc::create(hook, callfunc_selector(FrameHook::call))));
    }

    void playLoop() { m_manager->runAnimationsForSequenceIdTweenDuration(0, 0); }

    void frames(int last, const std::function<void(int)>& beforeFrame = nullptr)
    {
        for (m_delegate->frame = m_delegate->frame + 1; m_delegate->frame <= last; ++m_delegate->frame)
        {
            if (beforeFrame)
            {
                beforeFrame(m_delegate->frame);
            }
            tick(kStep);
            CCPoolManager::sharedPoolManager()->pop();
        }
        --m_delegate->frame;
    }

    CCNode* m_root = nullptr;
    CCNode* m_stage = nullptr;
    CCNode* m_holder = nullptr;
    CCNode* m_other = nullptr;
    CCBAnimationManager* m_manager = nullptr;
    ActingDelegate* m_delegate = nullptr;
};

// A game that closes the panel (removes its root, or the node above it, with clean-up) or stops
// its actions in the frame its loop ends, from a node walked before the root, after it, or from
// the delegate hearing the end. Before the root, the stop cuts the loop short, which the delegate
// never hears; after it, the loop had ended, and the delegate hears that end, as it did when the
// chained loop started inside the root's turn and the stop removed it; a removal of every action
// there takes the waiting completion too, which the delegate then never hears. Either way the
// loop ends there for good, and so it does when the delegate closes the panel: nothing keeps the
// root or its document. A stop the delegate makes comes before the chained loop, which starts
// after it as it does after anything the delegate does, and the loop goes on.
TEST_F(LoopOnStageTest, AStopOrCleanUpAsALoopEndsEndsItSaveTheDelegatesOwnStop)
{
    enum Actor
    {
        kBeforeRoot,
        kAfterRoot,
        kDelegate
    };
    enum Act
    {
        kCleanUpRoot,
        kCleanUpParent,
        kCleanUpInPlace,
        kStopRoot,
        kRemoveRootActions,
        kRemoveEveryAction
    };
    const char* actorNames[] = {"a node before the root", "a node after the root", "the delegate"};
    const char* actNames[] = {"removes the root with clean-up", "removes its parent with clean-up",
                              "cleans the root up where it stands", "stops the root's actions",
                              "removes the root's actions from the action manager",
                              "removes every action from the action manager"};
    const int kLastFrame = kFirstEnd + 4 * kLoopFrames;
    for (Actor actor : {kBeforeRoot, kAfterRoot, kDelegate})
    {
        for (Act act : {kCleanUpRoot, kCleanUpParent, kCleanUpInPlace, kStopRoot, kRemoveRootActions, kRemoveEveryAction})
        {
            SCOPED_TRACE(std::string(actorNames[actor]) + " " + actNames[act]);
            buildLoop();
            CCNode* root = m_root;
            CCNode* holder = m_holder;
            CCNode* turning = firstChild(root);
            const std::function<void()> run = [root, holder, act] {
                switch (act)
                {
                case kCleanUpRoot:
                    root->removeFromParentAndCleanup(true);
                    break;
                case kCleanUpParent:
                    holder->removeFromParentAndCleanup(true);
                    break;
                case kCleanUpInPlace:
                    root->cleanup();
                    break;
                case kStopRoot:
                    root->stopAllActions();
                    break;
                case kRemoveRootActions:
                    root->getActionManager()->removeAllActionsFromTarget(root);
                    break;
                case kRemoveEveryAction:
                    root->getActionManager()->removeAllActions();
                    break;
                }
            };
            if (actor == kBeforeRoot)
            {
                callAtTheLoopsEnd(run);
            }
            playLoop();
            if (actor == kAfterRoot)
            {
                callAtTheLoopsEnd(run);
            }
            if (actor == kDelegate)
            {
                m_delegate->onFirst = run;
            }

            frames(kLastFrame);
            const bool takenOut = act == kCleanUpRoot || act == kCleanUpParent;
            const bool cleanUp = takenOut || act == kCleanUpInPlace;
            if (actor == kDelegate && !cleanUp)
            {
                std::vector<std::string> beat;
                for (int end = kFirstEnd; end <= kLastFrame; end += kLoopFrames)
                {
                    beat.push_back("loop@" + std::to_string(end));
                }
                EXPECT_EQ(beat, m_delegate->calls);
                EXPECT_EQ("loop", runningName(root));
                EXPECT_EQ(1u, turning->numberOfRunningActions());
                continue;
            }
            const bool completionRemoved = actor == kAfterRoot && act == kRemoveEveryAction;
            const std::vector<std::string> heard = actor == kBeforeRoot || completionRemoved
                                                       ? std::vector<std::string>{}
                                                       : std::vector<std::string>{"loop@61"};
            EXPECT_EQ(heard, m_delegate->calls);
            EXPECT_EQ(0u, root->numberOfRunningActions());
            EXPECT_EQ(0u, turning->numberOfRunningActions());
            // The case's own reference, and the tree's while the root is in it.
            EXPECT_EQ(takenOut ? 1u : 2u, root->retainCount());
            EXPECT_EQ(1u, m_manager->retainCount());
        }
    }
}

// The honest side of the same frame: a loop nobody stops keeps its beat over thousands of
// frames, and one taken out of the tree without clean-up in the frame it ends goes on when put
// back, the frames out counting for nothing. A pause of the root alone then finds no action on
// it (the loop's end left it in its turn) and, as a pause of any node without actions, holds
// back nothing started after it: the chained loop keeps its beat. Either way every action of
// the chained loop goes alike, so its turning node never waits at its last keyframe.
TEST_F(LoopOnStageTest, ALoopTakenOutWithoutCleanUpOrPausedGoesOnWhenPutBack)
{
    enum Out
    {
        kNothing,
        kTakenOut,
        kPaused
    };
    struct Case
    {
        const char* name;
        Out out;
        int framesOut;
    };
    const Case cases[] = {{"nobody stops it", kNothing, 0},
                          {"taken out and put back in the same frame", kTakenOut, 0},
                          {"taken out for 30 frames", kTakenOut, 30},
                          {"its root alone paused for 30 frames", kPaused, 30}};
    const int kLastFrame = 1 + 50 * kLoopFrames;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        buildLoop();
        CCNode* root = m_root;
        CCNode* holder = m_holder;
        CCNode* turning = firstChild(root);
        playLoop();
        callAtTheLoopsEnd([root, holder, c] {
            if (c.out == kPaused)
            {
                root->pauseSchedulerAndActions();
                return;
            }
            if (c.out == kTakenOut)
            {
                root->removeFromParentAndCleanup(false);
                if (c.framesOut == 0)
                {
                    holder->addChild(root);
                }
            }
        });
        m_delegate->onFirst = nullptr;
        // Back in the frame after the last one out.
        const int backAt = c.framesOut == 0 ? kFirstEnd : kFirstEnd + c.framesOut + 1;
        std::vector<int> waiting;
        frames(kLastFrame, [&](int frame) {
            // The rotation the frame before left.
            if (turning->getRotation() >= 10)
            {
                waiting.push_back(frame - 1);
            }
            if (frame != backAt || c.framesOut == 0)
            {
                return;
            }
            if (c.out == kPaused)
            {
                root->resumeSchedulerAndActions();
            }
            else
            {
                holder->addChild(root);
            }
        });
        // The chained loop, started while the root was out, shows its start in the first frame
        // back, as any action started on a node out of the tree does.
        const int beatFrom = c.out == kTakenOut ? backAt : kFirstEnd;
        std::vector<std::string> expected{"loop@61"};
        for (int end = beatFrom + kLoopFrames; end <= kLastFrame; end += kLoopFrames)
        {
            expected.push_back("loop@" + std::to_string(end));
        }
        EXPECT_EQ(expected, m_delegate->calls);
        EXPECT_EQ("loop", runningName(root));
        EXPECT_EQ(std::vector<int>{}, waiting) << "frames after which the node waited at its last keyframe";
    }
}

// The game takes the loop's turning node in the middle of the first play and turns it to 45
// degrees: with clean-up into a box of its own inside the layout, onto the stage, or nowhere (the
// case alone holding it, or a box the game keeps off stage), cleaned up where it stands, or with
// the whole layout cleaned up, put back and started again by the game. A node still on stage or
// in the layout's tree turns again from the next loop; one that neither is gets nothing from any
// later loop (its 45 degrees stand) and no paused action, and the document lets go of it.
TEST_F(LoopOnStageTest, ANodeTheGameCleansUpTurnsAgainOnlyWhereTheLayoutOrTheStageStillHoldsIt)
{
    enum Place
    {
        kBoxInTheLayout,
        kOntoTheStage,
        kWhereItStands,
        kWholeLayoutStartedAgain,
        kNowhere,
        kBoxOffStage
    };
    struct Case
    {
        const char* name;
        Place place;
        bool turnsAgain;
    };
    const Case cases[] = {{"moved with clean-up into a box of the layout", kBoxInTheLayout, true},
                          {"moved with clean-up onto the stage", kOntoTheStage, true},
                          {"cleaned up where it stands", kWhereItStands, true},
                          {"the whole layout cleaned up, put back and started again", kWholeLayoutStartedAgain, true},
                          {"removed with clean-up, held by the case alone", kNowhere, false},
                          {"moved with clean-up into a box the game keeps off stage", kBoxOffStage, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Half-way through the third play: a node that turns shows 5 degrees.
        const int lastFrame = c.place == kWholeLayoutStartedAgain ? 30 + 2 * kLoopFrames + kLoopFrames / 2
                                                                   : kFirstEnd + kLoopFrames + kLoopFrames / 2;
        buildLoop();
        CCNode* root = m_root;
        CCNode* holder = m_holder;
        CCNode* stage = m_stage;
        CCBAnimationManager* manager = m_manager;
        CCNode* turning = firstChild(root);
        turning->retain();
        CCNode* box = CCNode::create();
        box->retain();
        if (c.place == kBoxInTheLayout)
        {
            root->addChild(box);
        }
        playLoop();
        const Place place = c.place;
        frames(lastFrame, [&](int frame) {
            if (frame != 30)
            {
                return;
            }
            switch (place)
            {
            case kBoxInTheLayout:
            case kBoxOffStage:
                turning->removeFromParentAndCleanup(true);
                box->addChild(turning);
                break;
            case kOntoTheStage:
                turning->removeFromParentAndCleanup(true);
                stage->addChild(turning);
                break;
            case kWhereItStands:
                turning->cleanup();
                break;
            case kWholeLayoutStartedAgain:
                root->removeFromParentAndCleanup(true);
                holder->addChild(root);
                manager->runAnimationsForSequenceIdTweenDuration(0, 0);
                break;
            case kNowhere:
                turning->removeFromParentAndCleanup(true);
                break;
            }
            turning->setRotation(45);
        });
        if (c.turnsAgain)
        {
            EXPECT_NEAR(5, turning->getRotation(), 0.5f);
            EXPECT_EQ(1u, turning->numberOfRunningActions());
        }
        else
        {
            EXPECT_EQ(45, turning->getRotation());
            EXPECT_EQ(0u, turning->numberOfRunningActions());
            // The case's reference, and the box's where one holds it.
            EXPECT_EQ(c.place == kBoxOffStage ? 2u : 1u, turning->retainCount());
        }
        EXPECT_EQ("loop", runningName(root));
        turning->release();
        box->release();
    }
}

// The game moves the loop's turning node with clean-up into a scene it does not show yet and
// starts the loop again: the scene it builds and then shows (as a fade shows it a frame later), or
// the scene below a pushed one, popped back. The scene holds the node, so it turns once shown.
TEST_F(LoopOnStageTest, ANodeMovedIntoASceneNotYetShownTurnsOnceTheSceneIsShown)
{
    struct Case
    {
        const char* name;
        bool shownBefore;
    };
    const Case cases[] = {{"a scene built, then shown", false}, {"a scene pushed below, then popped", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        buildLoop();
        CCNode* turning = firstChild(m_root);
        turning->retain();
        CCScene* scene = CCScene::create();
        scene->retain();
        CCNode* hud = CCNode::create();
        scene->addChild(hud);
        if (c.shownBefore)
        {
            scene->onEnter();
        }
        playLoop();
        CCNode* stage = m_stage;
        CCBAnimationManager* manager = m_manager;
        const bool shownBefore = c.shownBefore;
        frames(30 + kLoopFrames / 2, [&](int frame) {
            if (frame != 30)
            {
                return;
            }
            if (shownBefore)
            {
                scene->onExit();
            }
            turning->removeFromParentAndCleanup(true);
            hud->addChild(turning);
            turning->setRotation(45);
            manager->runAnimationsForSequenceIdTweenDuration(0, 0);
            if (shownBefore)
            {
                scene->onEnter();
            }
            else
            {
                stage->addChild(scene);
            }
        });
        EXPECT_NEAR(5, turning->getRotation(), 0.5f);
        EXPECT_EQ(1u, turning->numberOfRunningActions());
        if (c.shownBefore)
        {
            scene->onExit();
        }
        turning->release();
        scene->release();
    }
}

// What a game hands the root when a one-shot timeline ends, from the delegate hearing the end or
// from its own node's call timed on the timeline's length walked after the root: a call runs in
// that frame and a move starts there, as an action added to a node in the frame step does when
// that node's turn is still to come; the root holds nothing else by then.
TEST_F(LoopOnStageTest, AnActionTheGameRunsOnTheRootAsATimelineEndsStartsInThatFrame)
{
    enum Actor
    {
        kDelegate,
        kAfterRoot
    };
    for (Actor actor : {kDelegate, kAfterRoot})
    {
        SCOPED_TRACE(actor == kDelegate ? "from the delegate" : "from a node after the root");
        buildLoop(-1);
        CCNode* root = m_root;
        ActingDelegate* delegate = m_delegate;
        std::vector<std::string> seen;
        // Held by the case: the pool is drained after each frame.
        FrameHook* hook = new FrameHook();
        hook->run = [&seen, delegate] { seen.push_back("call@" + std::to_string(delegate->frame)); };
        const std::function<void()> handOver = [root, hook, &seen, delegate] {
            seen.push_back("actions@" + std::to_string(delegate->frame) + ":" +
                           std::to_string(root->numberOfRunningActions()));
            root->runAction(CCCallFunc::create(hook, callfunc_selector(FrameHook::call)));
            root->runAction(CCMoveTo::create(4 * kStep, CCPoint(40, 0)));
        };
        playLoop();
        if (actor == kAfterRoot)
        {
            callAtTheLoopsEnd(handOver);
        }
        else
        {
            m_delegate->onFirst = handOver;
        }
        std::vector<float> xs;
        frames(kFirstEnd + 5, [&](int frame) {
            if (frame > kFirstEnd)
            {
                xs.push_back(root->getPositionX());
            }
        });
        xs.push_back(root->getPositionX());
        EXPECT_EQ((std::vector<std::string>{"actions@61:0", "call@61"}), seen);
        // Frame 61 shows the move's start; it reaches its end four frames later.
        expectTrace({0, 10, 20, 30, 40, 40}, xs, "root x after frames 61..66");
        EXPECT_EQ((std::vector<std::string>{"loop@61"}), m_delegate->calls);
        hook->release();
    }
}

// The whole game paused (every running action, as a pause menu does) in the frame a loop ends,
// by a node walked after the root or by the delegate hearing the end, and resumed 30 frames
// later: the loop goes on, its turning node in step with its end as before the pause. Outside
// the pause the node never waits at its last keyframe: the end comes in the frame it gets
// there, and the next loop turns it back at once.
TEST_F(LoopOnStageTest, ALoopPausedWithEveryActionInTheFrameItEndsStaysInStep)
{
    for (bool byDelegate : {false, true})
    {
        SCOPED_TRACE(byDelegate ? "the delegate pauses" : "a node after the root pauses");
        buildLoop();
        CCNode* turning = firstChild(m_root);
        CCActionManager* actions = m_root->getActionManager();
        CCSet* paused = nullptr;
        const std::function<void()> pause = [actions, &paused] {
            paused = actions->pauseAllRunningActions();
            paused->retain();
        };
        playLoop();
        if (byDelegate)
        {
            m_delegate->onFirst = pause;
        }
        else
        {
            callAtTheLoopsEnd(pause);
        }
        const int resumeAt = kFirstEnd + 31;
        std::vector<int> waiting;
        frames(resumeAt + 3 * kLoopFrames, [&](int frame) {
            // The rotation the frame before left.
            if ((frame <= kFirstEnd || frame > resumeAt) && turning->getRotation() >= 10)
            {
                waiting.push_back(frame - 1);
            }
            if (frame == resumeAt)
            {
                actions->resumeTargets(paused);
                paused->release();
            }
        });
        EXPECT_EQ(std::vector<int>{}, waiting) << "frames after which the node waited at its last keyframe";
        EXPECT_GE(m_delegate->calls.size(), 3u);
    }
}

// Hundreds of panels, each a document of its own looping a 1 s timeline, started in one frame:
// every delegate hears every end on the beat, and once the stage is closed with clean-up
// nothing but the case holds a root or its manager.
TEST_F(TimelineTest, HundredsOfLoopingDocumentsKeepTheirBeatAndLetGoWhenClosed)
{
    const int kDocuments = 300;
    const int kLoops = 5;
    const float kStep = 1.0f / 60.0f;
    CCBNodeSpec turning = animatedNode(
        "CCNode", {},
        {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                                     {key(0, floatValue(0)), key(1, floatValue(10))}}}}});
    const std::vector<uint8_t> bytes = timelineDocument(turning, {sequence(1, "loop", 0, 0)}, 0);
    CCNode* stage = CCNode::create();
    stage->retain();
    stage->onEnter();
    std::vector<CCNode*> roots;
    std::vector<ActingDelegate*> delegates;
    for (int i = 0; i < kDocuments; ++i)
    {
        CCNode* root = read(bytes);
        ASSERT_NE(nullptr, root);
        root->retain();
        stage->addChild(root);
        ActingDelegate* delegate = new ActingDelegate();
        managerOf(root)->setDelegate(delegate);
        delegate->release();
        roots.push_back(root);
        delegates.push_back(delegate);
    }
    m_reader = nullptr;
    CCPoolManager::sharedPoolManager()->pop();
    std::vector<std::string> expected;
    for (int loop = 1; loop <= kLoops; ++loop)
    {
        expected.push_back("loop@" + std::to_string(1 + loop * 60));
    }
    for (int frame = 1; frame <= 1 + kLoops * 60; ++frame)
    {
        for (ActingDelegate* delegate : delegates)
        {
            delegate->frame = frame;
        }
        tick(kStep);
        CCPoolManager::sharedPoolManager()->pop();
    }
    for (int i = 0; i < kDocuments; ++i)
    {
        ASSERT_EQ(expected, delegates[i]->calls) << "document " << i;
    }
    stage->removeAllChildrenWithCleanup(true);
    stage->onExit();
    stage->release();
    CCPoolManager::sharedPoolManager()->pop();
    for (int i = 0; i < kDocuments; ++i)
    {
        EXPECT_EQ(1u, roots[i]->retainCount()) << "document " << i;
        EXPECT_EQ(1u, managerOf(roots[i])->retainCount()) << "document " << i;
        roots[i]->release();
    }
}

// A timeline of no length chained to itself, as a placeholder "idle" state may be: each play
// ends in the frame after its first, and the next, started from that end, shows its start in
// the same frame: it ends every frame, never twice in one.
TEST_F(TimelineTest, ALoopOfNoLengthEndsOnceEveryFrame)
{
    CCBNodeSpec node{"CCNode"};
    CCNode* root = start(timelineDocument(node, {sequence(0, "idle", 0, 0)}, -1));
    ASSERT_NE(nullptr, root);
    ActingDelegate* delegate = new ActingDelegate();
    managerOf(root)->setDelegate(delegate);
    delegate->release();
    managerOf(root)->runAnimationsForSequenceIdTweenDuration(0, 0);
    for (delegate->frame = 1; delegate->frame <= 7; ++delegate->frame)
    {
        tick(kFrame);
    }
    EXPECT_EQ((std::vector<std::string>{"idle@2", "idle@3", "idle@4", "idle@5", "idle@6", "idle@7"}), delegate->calls);
    managerOf(root)->setDelegate(nullptr);
    root->onExit();
}

// A panel whose sub-document (a placeholder) loops a timeline of its own while the panel loops
// one on a node above the placeholder, both 1 s and chained to themselves, so that they end in
// the same frames: each manager's delegate hears each of its ends, and closing the panel with
// clean-up stops both loops and lets go of both documents.
TEST_F(TimelineTest, ASubDocumentLoopsInsideItsPanelsLoop)
{
    CCBWriter sub;
    sub.writeSequences({sequence(1, "spin", 0, 0)}, 0);
    CCBNodeSpec subRoot{"CCNode"};
    subRoot.children = {animatedNode(
        "CCNode", {},
        {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                                     {key(0, floatValue(0)), key(1, floatValue(60))}}}}})};
    sub.writeNode(subRoot);
    writeLayout("res/spinner.ccbi", sub.document());
    CCBNodeSpec placeholder{"CCBFile", {{kCCBPropTypeCCBFile, "ccbFile", cachedString("res/spinner.ccb")}}};
    CCBNodeSpec container = animatedNode(
        "CCNode", {},
        {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition,
                                                     {key(0, floatPair(0, 0)), key(1, floatPair(0, 9))}}}}});
    container.children = {placeholder};
    CCNode* root = read(timelineDocument(container, {sequence(1, "bob", 0, 0)}, 0));
    ASSERT_NE(nullptr, root);
    root->retain();
    m_reader = nullptr;
    CCNode* stage = CCNode::create();
    stage->retain();
    stage->onEnter();
    stage->addChild(root);
    CCNode* embedded = firstChild(firstChild(root));
    CCBAnimationManager* spinnerManager = managerOf(embedded);
    ASSERT_NE(nullptr, spinnerManager);
    spinnerManager->retain();
    ActingDelegate* panel = new ActingDelegate();
    ActingDelegate* spinner = new ActingDelegate();
    managerOf(root)->setDelegate(panel);
    spinnerManager->setDelegate(spinner);
    panel->release();
    spinner->release();
    for (int frame = 1; frame <= 1 + 3 * 60; ++frame)
    {
        panel->frame = spinner->frame = frame;
        tick(1.0f / 60.0f);
        CCPoolManager::sharedPoolManager()->pop();
    }
    EXPECT_EQ((std::vector<std::string>{"bob@61", "bob@121", "bob@181"}), panel->calls);
    EXPECT_EQ((std::vector<std::string>{"spin@61", "spin@121", "spin@181"}), spinner->calls);

    stage->removeAllChildrenWithCleanup(true);
    for (int frame = 0; frame < 120; ++frame)
    {
        tick(1.0f / 60.0f);
    }
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(3u, spinner->calls.size());
    EXPECT_EQ(1u, root->retainCount());
    stage->onExit();
    stage->release();
    // The sub-document's root keeps its manager; freed with the panel.
    root->release();
    EXPECT_EQ(1u, spinnerManager->retainCount());
    spinnerManager->release();
}

// A mono 16-bit PCM WAV of a tenth of a second of silence.
std::string silentWav()
{
    const uint32_t rate = 22050;
    const uint32_t dataSize = rate / 10 * 2;
    std::string wav;
    auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
        {
            wav.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    wav += "RIFF";
    put(36 + dataSize, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(dataSize, 4);
    wav.append(dataSize, '\0');
    return wav;
}

// The default player: each sound keyframe reaches the audio facade's playEffect on its frame,
// which loads the file into a buffer as it plays it.
TEST_F(TimelineTest, SoundKeyframesPlayThroughTheAudioFacade)
{
    ScopedEnvironment driver("ALSOFT_DRIVERS", "null");
    writeBundleFile("res/start.wav", silentWav());
    writeBundleFile("res/later.wav", silentWav());
    CCBWriter writer;
    writer.writeSequences(
        {CCBSequenceSpec{1, "sounds", 0, -1, {}, {{0, "res/start.wav", 1, 0, 1}, {0.5f, "res/later.wav", 1, 0, 1}}}},
        0);
    writer.writeNode(CCBNodeSpec{"CCNode"});
    CCNode* root = start(writer.document());
    ASSERT_NE(nullptr, root);

    std::vector<std::string> loaded;
    for (int frame = 0; frame < 4; ++frame)
    {
        std::vector<std::string> lines;
        {
            LogLines log;
            tick(kFrame);
            lines = log.lines();
        }
        for (const std::string& line : lines)
        {
            const size_t at = line.find("Loading openAL buffer");
            if (at != std::string::npos)
            {
                loaded.push_back(line.substr(line.rfind('/') + 1) + "@" + std::to_string(frame));
            }
        }
    }
    EXPECT_EQ((std::vector<std::string>{"start.wav@0", "later.wav@2"}), loaded);
    LanternAudio::SimpleAudioEngine::end();
}

void playNothing(const char*)
{
}

std::vector<std::string> s_played;

void recordPlayed(const char* file)
{
    s_played.push_back(file);
}

// A copy is of its original's class and does what the original does.
TEST_F(TimelineTest, TimelineActionsCopyAsTheirOwnClass)
{
    ScopedEffectPlayer player(recordPlayed);
    s_played.clear();
    struct Case
    {
        const char* label;
        CCFiniteTimeAction* action;
        std::function<float(CCNode*)> read;
        float expected;
    };
    const Case cases[] = {
        {"rotate", CCBRotateTo::create(1, -30), [](CCNode* n) { return n->getRotation(); }, -30},
        {"rotate x", CCBRotateXTo::create(1, 400), [](CCNode* n) { return n->getRotationX(); }, 400},
        {"rotate y", CCBRotateYTo::create(1, 12), [](CCNode* n) { return n->getRotationY(); }, 12},
        {"instant ease", CCBEaseInstant::create(CCMoveTo::create(2, CCPoint(8, 0))),
         [](CCNode* n) { return n->getPositionX(); }, 8},
        {"sound", CCBSoundEffect::actionWithSoundFile("hit.wav", 1, 0, 1),
         [](CCNode*) { return static_cast<float>(s_played.size()); }, 1},
        // No frame: the sprite keeps its own, and nothing fails.
        {"sprite frame", CCBSetSpriteFrame::create(nullptr), [](CCNode*) { return 0.0f; }, 0},
    };
    for (const Case& c : cases)
    {
        s_played.clear();
        CCFiniteTimeAction* copy = static_cast<CCFiniteTimeAction*>(c.action->copy()->autorelease());
        EXPECT_EQ(typeid(*c.action), typeid(*copy)) << c.label;
        CCNode* node = CCNode::create();
        copy->startWithTarget(node);
        copy->update(1);
        EXPECT_FLOAT_EQ(c.expected, c.read(node)) << c.label;
    }
}

// Flipped bits give keyframes of the wrong shape, odd times and easings, unknown chained ids.
TEST_F(TimelineTest, EverySingleBitFlipOfARichDocumentPlaysWithoutFailing)
{
    ScopedEffectPlayer player(playNothing);
    const std::vector<uint8_t> rich = richLayoutDocument();
    for (size_t bit = 0; bit < rich.size() * 8; ++bit)
    {
        std::vector<uint8_t> flipped = rich;
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        LogLines log;
        CCNode* root = start(flipped);
        for (int frame = 0; root && frame < 4; ++frame)
        {
            tick(1);
        }
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        if (bit % 512 == 0)
        {
            CCPoolManager::sharedPoolManager()->pop();
        }
    }
}

TEST_F(LayoutTextureTest, DisplayFrameChangesAtTheEndOfEachSegment)
{
    writeSolidPng("res/small.png", 2, 2, 0xff0000ff);
    writeSolidPng("res/wide.png", 8, 2, 0x00ff00ff);
    CCBNodeSpec sprite = animatedNode(
        "CCSprite", {{kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/wide.png")}},
        {CCBTimelineSpec{0,
                         {CCBAnimatedPropertySpec{"displayFrame", kCCBPropTypeSpriteFrame,
                                                  {key(0, cachedStrings("", "res/small.png"), 0),
                                                   key(0.5f, cachedStrings("", "res/wide.png"), 2, 3),
                                                   key(1, cachedStrings("", "res/small.png"))}}}}});
    CCNode* root = read(timelineDocument(sprite, {sequence(1, "frames", 0)}, 0));
    ASSERT_NE(nullptr, root);
    root->onEnter();
    CCSprite* animated = dynamic_cast<CCSprite*>(firstChild(root));
    ASSERT_NE(nullptr, animated);
    EXPECT_EQ(2, animated->getTextureRect().size.width);
    expectTrace({2, 2, 8, 8, 2, 2}, trace(6, [animated] { return animated->getTextureRect().size.width; }),
                "displayFrame");
}

TEST_F(LayoutTextureTest, OpacityAndColourFollowTheirKeyframes)
{
    CCBNodeSpec layer = animatedNode(
        "CCLayerColor", {{kCCBPropTypeByte, "opacity", byte(255)}},
        {CCBTimelineSpec{0,
                         {CCBAnimatedPropertySpec{"opacity", kCCBPropTypeByte, {key(0, byte(0)), key(1, byte(200))}},
                          CCBAnimatedPropertySpec{"color", kCCBPropTypeColor3,
                                                  {key(0, color3(0, 0, 0)), key(1, color3(200, 100, 50))}}}}});
    CCNode* root = read(timelineDocument(layer, {sequence(1, "fade", 0)}, 0));
    ASSERT_NE(nullptr, root);
    root->onEnter();
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(firstChild(root));
    ASSERT_NE(nullptr, rgba);
    EXPECT_EQ(0, rgba->getOpacity());
    trace(3, [] { return 0.0f; });
    EXPECT_EQ(100, rgba->getOpacity());
    EXPECT_EQ(100, rgba->getColor().r);
    EXPECT_EQ(50, rgba->getColor().g);
    EXPECT_EQ(25, rgba->getColor().b);
    trace(2, [] { return 0.0f; });
    EXPECT_EQ(200, rgba->getOpacity());
    EXPECT_EQ(200, rgba->getColor().r);
}

}
}

namespace lantern_test {
namespace {

// Timelines on nodes with many nodes below them: a one-glyph bitmap font for labels.
class KeyframeCost : public LayoutTextureTest
{
protected:
    void SetUp() override
    {
        LayoutTextureTest::SetUp();
        writeSolidPng("res/frame.png", 6, 4, 0xff0000ff);
        writeBundleFile("res/font.fnt", "common lineHeight=32 base=26 scaleW=6 scaleH=4 pages=1\n"
                                        "page id=0 file=\"frame.png\"\n"
                                        "char id=65 x=0 y=0 width=6 height=4 xoffset=0 yoffset=0 xadvance=6 page=0\n");
    }

    void TearDown() override
    {
        CCLabelBMFont::purgeCachedData();
        LayoutTextureTest::TearDown();
    }

    // Reads the bundle's document; one line naming it when it is refused.
    CCNode* readRefusedOrNot(const char* file, const std::vector<uint8_t>& bytes, bool read)
    {
        writeLayout(std::string(file) + ".ccbi", bytes);
        std::vector<std::string> lines;
        CCNode* node = readFile(file, &lines);
        EXPECT_EQ(read, node != nullptr);
        if (!read)
        {
            EXPECT_EQ(1u, lines.size());
            EXPECT_TRUE(anyLineHas(lines, m_bundle + "/" + file + ".ccbi costs more than"));
        }
        return node;
    }
};

// A menu passing its colour and opacity on, holding that many nodes, whose opacity timeline
// has that many keyframes a frame apart.
CCBNodeSpec fadingMenu(int children, int keyframes)
{
    std::vector<CCBKeyframeSpec> fades;
    for (int i = 0; i < keyframes; ++i)
    {
        fades.push_back(key(static_cast<float>(i) * kFrame, byte(static_cast<uint8_t>(i % 2 ? 64 : 192))));
    }
    CCBNodeSpec menu{"CCMenu", {}, std::vector<CCBNodeSpec>(static_cast<size_t>(children), CCBNodeSpec{"CCSprite"})};
    menu.timelines = {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"opacity", kCCBPropTypeByte, fades}}}};
    return menu;
}

// Every keyframe of a colour, an opacity or a bitmap-font label's scale touches the nodes
// below its node when it is applied, and keyframes at the same time are all applied in one
// frame: the read charges them all before anything plays. A label timeline of a hundred
// keyframes reads and plays.
TEST_F(KeyframeCost, KeyframesPayForTheNodesTheyTouch)
{
    const std::string glyphs(8000, 'A');
    // Colour keyframes touching every glyph that the budget holds.
    const int held = static_cast<int>(CCBReader::kMaxNodeCostBytes / (glyphs.size() * CCBReader::kColourBytesPerChild));
    // Keyframes of an opacity passing to 2,000 sprites that pass it.
    const int menuFades = static_cast<int>(CCBReader::kMaxNodeCostBytes / (2000 * CCBReader::kPropertyBytesPerChild)) + 1;
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        bool read;
    } cases[] = {
        {"a colour timeline at time 0", bitmapFontTimelineDocument("res/font.fnt", glyphs, "color", 11000, 0), false},
        {"an opacity timeline at time 0", bitmapFontTimelineDocument("res/font.fnt", glyphs, "opacity", 18000, 0), false},
        {"a scale timeline at time 0", bitmapFontTimelineDocument("res/font.fnt", glyphs, "scale", 11000, 0), false},
        {"a colour timeline the budget holds", bitmapFontTimelineDocument("res/font.fnt", glyphs, "color", held / 2, 0),
         true},
        {"a colour timeline past it", bitmapFontTimelineDocument("res/font.fnt", glyphs, "color", held + 1, 0), false},
        {"an opacity timeline on a menu of many nodes",
         timelineDocument(fadingMenu(2000, menuFades), {sequence(30, "fade", 0)}, 0), false},
        {"an opacity timeline on a menu of a few nodes", timelineDocument(fadingMenu(20, 100), {sequence(30, "fade", 0)}, 0),
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        readRefusedOrNot("timeline", c.document, c.read);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// The charge as a count: each keyframe once over the nodes below its node.
TEST_F(KeyframeCost, ALabelTimelineOfAHundredKeyframesReadsAndPlays)
{
    CCNode* node = readRefusedOrNot(
        "timeline", bitmapFontTimelineDocument("res/font.fnt", std::string(20, 'A'), "color", 100, kFrame), true);
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(node);
    ASSERT_NE(nullptr, label);
    const CCBAnimationManager::KeyframeWork work = managerOf(label)->keyframeWorkOfChains().at(0);
    EXPECT_EQ(100u * 20u, work.coloursTouched);
    EXPECT_EQ(100u, work.keyframesPlayed);
    EXPECT_EQ(0u, work.opacitiesTouched);
    EXPECT_EQ(0u, work.charactersLaidOut);
    label->onEnter();
    CCRGBAProtocol* glyph = dynamic_cast<CCRGBAProtocol*>(label->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, glyph);
    // The keyframes alternate blue and red a frame apart, blue first; the first frame shows
    // the first keyframe, each later one the next (a tint may end a rounding short), and the
    // last, red, stays.
    std::vector<float> expected;
    for (int frame = 0; frame < 101; ++frame)
    {
        expected.push_back(frame % 2 == 1 || frame == 100 ? 1 : 0);
    }
    expectTrace(expected, trace(101, [glyph] { return glyph->getDisplayedColor().r > 127 ? 1.0f : 0.0f; }),
                "the first glyph is red");
    label->onExit();
}

// A manager plays one sequence at a time: every keyframe read pays its read, and those of the
// sequences that may play at once, callback and sound keyframes included, the action each is
// made into when its sequence starts. Eight timelines of 100 position keyframes, the fourth
// with ten callbacks and five sounds, pay 815 reads (a callback's or a sound's twice a
// property keyframe's) and 115 actions, whichever plays or none.
TEST_F(KeyframeCost, OnlyTheKeyframesOfTheSequenceThatPlaysPayForTheirActions)
{
    CCBNodeSpec mover{"CCNode"};
    std::vector<CCBSequenceSpec> sequences;
    for (int s = 0; s < 8; ++s)
    {
        std::vector<CCBKeyframeSpec> moves;
        for (int i = 0; i < 100; ++i)
        {
            moves.push_back(key(static_cast<float>(i) * kFrame, floatPair(static_cast<float>(i), 1)));
        }
        mover.timelines.push_back(CCBTimelineSpec{s, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition, moves}}});
        sequences.push_back(sequence(30, "path" + std::to_string(s), s));
    }
    for (int i = 0; i < 10; ++i)
    {
        sequences[3].callbacks.push_back(CCBCallbackKeyframeSpec{static_cast<float>(i), "tick", 1});
    }
    for (int i = 0; i < 5; ++i)
    {
        sequences[3].sounds.push_back(CCBSoundKeyframeSpec{static_cast<float>(i), "res/step.wav", 1, 0, 1});
    }
    // Eight sequences, the node's timeline in each and its property's in each are records.
    const unsigned long long expected = 24 * CCBReader::kTimelineReadBytes + 800 * CCBReader::kKeyframeReadBytes +
                                        15 * CCBReader::kChannelKeyframeReadBytes +
                                        115 * CCBReader::kKeyframePlayedBytes;
    for (int autoPlay : {-1, 0, 3})
    {
        SCOPED_TRACE("autoplayed: " + std::to_string(autoPlay));
        CCNode* root = readRefusedOrNot("timeline", timelineDocument(mover, sequences, autoPlay), true);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(expected, lastReader()->getCostBytes());
        const std::map<int, CCBAnimationManager::KeyframeWork> chains = managerOf(root)->keyframeWorkOfChains();
        EXPECT_EQ(100u, chains.at(0).keyframesPlayed);
        EXPECT_EQ(115u, chains.at(3).keyframesPlayed);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Labels of 2,000 and 8,000 glyphs with timelines of 100 keyframes a frame apart, as a game
// ships them, read: a colour or an opacity touches every glyph at each keyframe, a scale lays
// the text out again along each axis. One past what the budget holds is refused.
TEST_F(KeyframeCost, HonestLabelTimelinesOfAHundredKeyframesRead)
{
    const struct
    {
        const char* property;
        int glyphs;
    } labels[] = {{"color", 2000}, {"color", 8000}, {"opacity", 2000}, {"opacity", 8000}, {"scale", 2000}, {"scale", 8000}};
    for (const auto& l : labels)
    {
        SCOPED_TRACE(std::string(l.property) + " of " + std::to_string(l.glyphs) + " glyphs");
        const std::string text(static_cast<size_t>(l.glyphs), 'A');
        CCNode* node = readRefusedOrNot("timeline", bitmapFontTimelineDocument("res/font.fnt", text, l.property, 100, kFrame), true);
        ASSERT_NE(nullptr, node);
        const CCBAnimationManager::KeyframeWork work = managerOf(node)->keyframeWorkOfChains().at(0);
        const bool scale = std::string(l.property) == "scale";
        EXPECT_EQ(scale ? 0u : 100u * l.glyphs, work.coloursTouched + work.opacitiesTouched);
        EXPECT_EQ(scale ? 2u * 100u * l.glyphs : 0u, work.charactersLaidOut);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // A scale timeline of 8,000 characters one keyframe past the budget.
    const unsigned long long perScale = 2 * 8000 * CCBReader::kScaleBytesPerCharacter;
    readRefusedOrNot("timeline",
                     bitmapFontTimelineDocument("res/font.fnt", std::string(8000, 'A'), "scale",
                                                static_cast<int>(CCBReader::kMaxNodeCostBytes / perScale) + 1, kFrame),
                     false);
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    CCPoolManager::sharedPoolManager()->pop();
}

// A manager plays one sequence at a time: a document is charged the sequence that costs most,
// not all of them. A chain plays its sequences one after another: one of a frame or more is
// charged on its own, and a run of shorter ones with the one they lead to each once, a loop
// of them too.
TEST_F(KeyframeCost, ADocumentIsChargedItsCostliestChainOfSequences)
{
    const std::string glyphs(8000, 'A');
    // Colour keyframes at time 0 in each sequence: two fifths of the budget a sequence.
    const unsigned long long perSequence = 2 * CCBReader::kMaxNodeCostBytes / 5;
    const int keyframes = static_cast<int>(perSequence / (glyphs.size() * CCBReader::kColourBytesPerChild));
    std::vector<CCBKeyframeSpec> colours;
    for (int i = 0; i < keyframes; ++i)
    {
        colours.push_back(key(0, color3(static_cast<uint8_t>(i), 0, 0)));
    }
    auto labelIn = [&](const std::vector<CCBSequenceSpec>& sequences) {
        CCBNodeSpec label{"CCLabelBMFont",
                          {{kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")},
                           {kCCBPropTypeText, "string", cachedString(glyphs)}}};
        for (const CCBSequenceSpec& s : sequences)
        {
            label.timelines.push_back(CCBTimelineSpec{s.id, {CCBAnimatedPropertySpec{"color", kCCBPropTypeColor3, colours}}});
        }
        return timelineDocument(label, sequences, -1);
    };
    const struct
    {
        const char* name;
        std::vector<CCBSequenceSpec> sequences;
        int charged;  // sequences charged; 0: the read fails
    } cases[] = {
        {"three sequences", {sequence(1, "a", 0), sequence(1, "b", 1), sequence(1, "c", 2)}, 1},
        {"three sequences each chained to itself", {sequence(1, "a", 0, 0), sequence(1, "b", 1, 1), sequence(1, "c", 2, 2)}, 1},
        {"a chain of three", {sequence(1, "a", 0, 1), sequence(1, "b", 1, 2), sequence(1, "c", 2)}, 1},
        {"a loop of three", {sequence(1, "a", 0, 1), sequence(1, "b", 1, 2), sequence(1, "c", 2, 0)}, 1},
        {"a chain of two of no length beside a third", {sequence(0, "a", 0, 1), sequence(0, "b", 1), sequence(1, "c", 2)}, 2},
        {"one of no length leading to a chain", {sequence(0, "a", 0, 1), sequence(1, "b", 1, 2), sequence(0, "c", 2)}, 2},
        {"one shorter than a frame and one of a frame",
         {sequence(0.01f, "a", 0, 1), sequence(1.0f / 60, "b", 1, 2), sequence(0, "c", 2)}, 2},
        {"a chain of three of no length", {sequence(0, "a", 0, 1), sequence(0, "b", 1, 2), sequence(0, "c", 2)}, 0},
        {"a loop of three of no length", {sequence(0, "a", 0, 1), sequence(0, "b", 1, 2), sequence(0, "c", 2, 0)}, 0},
        {"a chain into a loop of two, of no length",
         {sequence(0, "a", 0, 1), sequence(0, "b", 1, 2), sequence(0, "c", 2, 1)}, 0},
        {"a loop of three of no length or less", {sequence(0, "a", 0, 1), sequence(-1, "b", 1, 2), sequence(0, "c", 2, 0)}, 0},
        {"a loop of two of no length into a third", {sequence(0, "a", 0, 1), sequence(0, "b", 1, 0), sequence(1, "c", 2)}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* node = readRefusedOrNot("timeline", labelIn(c.sequences), c.charged > 0);
        if (node)
        {
            const unsigned long long keyframeCost = c.charged * keyframes * glyphs.size() * CCBReader::kColourBytesPerChild;
            EXPECT_GE(lastReader()->getCostBytes(), keyframeCost);
            EXPECT_LT(lastReader()->getCostBytes(), keyframeCost + perSequence / 10);
        }
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A placeholder's children sit below its sub-document's root: that sub-document's keyframes
// touch them too, though they come after the sub-document is read.
TEST_F(KeyframeCost, ASubDocumentsKeyframesPayForTheNodesItsPlaceholderAdds)
{
    // Fades that touching 2,000 nodes each pass the budget.
    const int fades = static_cast<int>(CCBReader::kMaxNodeCostBytes / (2000 * CCBReader::kPropertyBytesPerChild)) + 1;
    CCBWriter sub;
    sub.writeSequences({sequence(30, "fade", 0)}, 0).writeNode(fadingMenu(0, fades));
    writeLayout("res/fading.ccbi", sub.document());
    auto placeholderOf = [](int children) {
        CCBNodeSpec placeholder{"CCBFile", {{kCCBPropTypeCCBFile, "ccbFile", cachedString("res/fading.ccb")}}};
        placeholder.children.assign(static_cast<size_t>(children), CCBNodeSpec{"CCSprite"});
        return placeholder;
    };
    const struct
    {
        const char* name;
        int children;
        bool read;
    } cases[] = {
        {"many children under the placeholder", 2000, false},
        {"a few children under the placeholder", 20, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        readRefusedOrNot("outer", timelineDocument(placeholderOf(c.children), {}, -1), c.read);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Keyframes hold memory and are made into actions whatever they touch: a position timeline
// of 1,000 keyframes in a sub-document placed 992 times through a second level of
// placeholders, 5 KiB in three files, made a million keyframes (3.4-7 s, 675 MiB) charged
// nothing. Each is read whether its sequence plays or not: a thousand sequences of one
// keyframe, of which one plays at a time, are refused during the read too, and so are a
// thousand of a timeline of no keyframes (a sequence with a node's timeline of a property
// took some 14 us and 2 KiB in a fresh process, more than a keyframe, and was charged nothing).
TEST_F(KeyframeCost, AMillionKeyframesOfSubDocumentsPlacedAgainAndAgainAreRefused)
{
    CCBNodeSpec oneTimeline{"CCNode"};
    oneTimeline.timelines = {CCBTimelineSpec{0, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition, {}}}}};
    CCBNodeSpec manyTimelines{"CCNode"};
    CCBNodeSpec emptyTimelines{"CCNode"};
    std::vector<CCBSequenceSpec> manySequences;
    for (int i = 0; i < 1000; ++i)
    {
        oneTimeline.timelines[0].properties[0].keyframes.push_back(key(0, floatPair(static_cast<float>(i % 3), 1)));
        manyTimelines.timelines.push_back(
            CCBTimelineSpec{i, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition, {key(0, floatPair(1, 1))}}}});
        emptyTimelines.timelines.push_back(CCBTimelineSpec{i, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition, {}}}});
        manySequences.push_back(sequence(1, "move" + std::to_string(i), i));
    }
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
    } cases[] = {
        {"one sequence of 1,000 keyframes, played", timelineDocument(oneTimeline, {sequence(1, "move", 0)}, 0)},
        {"1,000 sequences of one keyframe, one played", timelineDocument(manyTimelines, manySequences, 0)},
        {"1,000 sequences of a timeline of no keyframes", timelineDocument(emptyTimelines, manySequences, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("moves.ccbi", c.document);
        writeLayout("row.ccbi", placeholdersDocument("moves", 32));
        writeLayout("screen.ccbi", placeholdersDocument("row", 31));
        std::vector<std::string> lines;
        EXPECT_EQ(nullptr, readFile("screen", &lines));
        ASSERT_EQ(1u, lines.size());
        EXPECT_TRUE(anyLineHas(lines, m_bundle + "/screen.ccbi")) << lines[0];
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
    }
}

}
}
