/*
 * Tests that RGBA nodes and layers pass opacity and color changes into their displayed-value
 * cascade only when cascading is enabled. It also tests that a cascading parent of either kind
 * scales its child's displayed values. Recording subclasses either base, logs each cascade call
 * with the value passed down, then defers to the base. makeRGBA, rgbaOf and callsOf let one loop
 * body run the same checks on nodes and layers.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base_nodes/CCNodeRGBA.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

// Records the cascade steps that reach it, so a test sees the virtual call.
template <typename Base>
class Recording : public Base
{
public:
    // Initialises and autoreleases the object, so the tests never release what they build.
    static Recording* make()
    {
        auto* object = new Recording();
        object->init();
        object->autorelease();
        return object;
    }

    void updateDisplayedOpacity(unsigned char parentOpacity) override
    {
        // The logged number is the opacity passed down from above, not the object's own.
        calls.push_back("opacity " + std::to_string(parentOpacity));
        Base::updateDisplayedOpacity(parentOpacity);
    }

    void updateDisplayedColor(const ccColor3B& parentColor) override
    {
        // Only the red channel is logged; the tests compare that single number.
        calls.push_back("color " + std::to_string(parentColor.r));
        Base::updateDisplayedColor(parentColor);
    }

    std::vector<std::string> calls;
};

typedef Recording<CCNodeRGBA> RecordingNode;
typedef Recording<CCLayerRGBA> RecordingLayer;

class RGBAState : public lantern_test::SceneTest
{
};

// Builds a node or a layer; both serve as parent and child of the other.
CCNode* makeRGBA(bool layer)
{
    // The cast gives both branches of the conditional the same CCNode* type.
    return layer ? static_cast<CCNode*>(RecordingLayer::make()) : RecordingNode::make();
}

CCRGBAProtocol* rgbaOf(CCNode* node)
{
    return dynamic_cast<CCRGBAProtocol*>(node);
}

const std::vector<std::string>& callsOf(CCNode* node)
{
    // Every node here comes from makeRGBA, so one of the two casts matches.
    if (auto* layer = dynamic_cast<RecordingLayer*>(node))
    {
        return layer->calls;
    }
    return dynamic_cast<RecordingNode*>(node)->calls;
}

TEST_F(RGBAState, SettersGoThroughTheOwnersOverrideOnlyWhenCascading)
{
    for (bool layer : {false, true})
    {
        SCOPED_TRACE(layer ? "layer" : "node");
        CCNode* node = makeRGBA(layer);
        CCRGBAProtocol* rgba = rgbaOf(node);
        // Cascading is still off, so these setters must not reach the overrides.
        rgba->setOpacity(10);
        rgba->setColor(ccc3(20, 0, 0));
        EXPECT_TRUE(callsOf(node).empty());

        rgba->setCascadeOpacityEnabled(true);
        rgba->setCascadeColorEnabled(true);
        rgba->setOpacity(30);
        rgba->setColor(ccc3(40, 0, 0));
        // Without a cascading parent the owner scales by white and full opacity.
        EXPECT_EQ((std::vector<std::string>{"opacity 255", "color 255"}), callsOf(node));
        // Own opacity 30 scaled by 255/255 stays 30.
        EXPECT_EQ(30, rgba->getDisplayedOpacity());
    }
}

TEST_F(RGBAState, NodesAndLayersCascadeIntoEachOther)
{
    struct Case
    {
        bool parentIsLayer;
        bool childIsLayer;
    };
    // All four parent/child pairings of node and layer.
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}})
    {
        SCOPED_TRACE(::testing::Message() << c.parentIsLayer << c.childIsLayer);
        CCNode* parentNode = makeRGBA(c.parentIsLayer);
        CCNode* childNode = makeRGBA(c.childIsLayer);
        parentNode->addChild(childNode);
        CCRGBAProtocol* parent = rgbaOf(parentNode);
        CCRGBAProtocol* child = rgbaOf(childNode);
        parent->setCascadeOpacityEnabled(true);
        parent->setCascadeColorEnabled(true);
        // The child's own cascading stays off, so its setters only store its own values and log
        // nothing.
        child->setOpacity(128);
        child->setColor(ccc3(128, 255, 0));

        parent->setOpacity(128);
        parent->setColor(ccc3(255, 128, 9));

        // 128 × 128 / 255 is about 64.25, expected as 64, while the child's own opacity stays 128.
        // Color scales per channel the same way: red 128 × 255/255 = 128, green 255 × 128/255 =
        // 128, blue 0 × 9/255 = 0.
        EXPECT_EQ(64, child->getDisplayedOpacity());
        EXPECT_EQ(128, child->getOpacity());
        EXPECT_TRUE(ccc3BEqual(ccc3(128, 128, 0), child->getDisplayedColor()));
        EXPECT_TRUE(ccc3BEqual(ccc3(128, 255, 0), child->getColor()));
        // Exactly one call of each kind, both from the parent's cascade, carrying the parent's
        // opacity 128 and red 255.
        EXPECT_EQ((std::vector<std::string>{"opacity 128", "color 255"}), callsOf(childNode));
    }
}

}
