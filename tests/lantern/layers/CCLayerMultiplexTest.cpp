/*
 * Checks CCLayerMultiplex: building it from an array, a null-terminated list or a single layer,
 * showing only one entry at a time as its child, switching with and without releasing the shown
 * entry, and refusing empty lists or bad indexes. The fixture makes three fresh autoreleased
 * layers for each case. The last case checks a scene's default geometry under the window size the
 * SceneTest fixture provides.
 */
#include <gtest/gtest.h>

#include "cocoa/CCArray.h"
#include "layers_scenes_transitions_nodes/CCLayerMultiplex.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class LayerMultiplex : public lantern_test::SceneTest
{
protected:
    // Member initialisers run for each case, so every case gets three new layers.
    CCLayer* m_layers[3] = {CCLayer::create(), CCLayer::create(), CCLayer::create()};
};

TEST_F(LayerMultiplex, TheFirstLayerIsShown)
{
    // The trailing nullptr ends the list.
    CCArray* layers = CCArray::create(m_layers[0], m_layers[1], nullptr);
    CCLayerMultiplex* fromArray = CCLayerMultiplex::createWithArray(layers);
    ASSERT_NE(fromArray, nullptr);
    EXPECT_EQ(fromArray->getChildrenCount(), 1u);
    EXPECT_EQ(m_layers[0]->getParent(), fromArray);

    CCLayerMultiplex* fromList = CCLayerMultiplex::create(m_layers[2], m_layers[1], nullptr);
    ASSERT_NE(fromList, nullptr);
    EXPECT_EQ(m_layers[2]->getParent(), fromList);
    // A multiplex made from one layer shows that layer as its only child.
    EXPECT_EQ(CCLayerMultiplex::createWithLayer(CCLayer::create())->getChildrenCount(), 1u);
}

TEST_F(LayerMultiplex, EntriesOfAnArrayThatAreNotLayersAreSkipped)
{
    CCArray* mixed = CCArray::create(CCNode::create(), m_layers[1], nullptr);
    CCLayerMultiplex* multiplex = CCLayerMultiplex::createWithArray(mixed);
    ASSERT_NE(multiplex, nullptr);
    EXPECT_EQ(m_layers[1]->getParent(), multiplex);
    // Index 1 is out of range here, so the shown layer stays.
    multiplex->switchTo(1);  // only one layer was taken
    EXPECT_EQ(m_layers[1]->getParent(), multiplex);

    // An array with no layer in it yields no multiplex at all.
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create(CCNode::create(), nullptr)), nullptr);
}

TEST_F(LayerMultiplex, SwitchingCleansUpTheShownLayerAndShowsTheChosenOne)
{
    struct CountingLayer : CCLayer
    {
        int cleanups = 0;
        void cleanup() override
        {
            ++cleanups;
            CCLayer::cleanup();
        }
    };
    // Built with new, init and autorelease because the local subclass has no create.
    CountingLayer* shown = new CountingLayer();
    shown->init();
    shown->autorelease();
    CCLayerMultiplex* multiplex = CCLayerMultiplex::create(shown, m_layers[1], nullptr);
    multiplex->addLayer(m_layers[2]);

    multiplex->switchTo(2);

    // The layer switched away from is cleaned up exactly once and detached.
    EXPECT_EQ(shown->cleanups, 1);
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(m_layers[2]->getParent(), multiplex);
    EXPECT_EQ(multiplex->getEnabledLayer(), 2u);
    // Only the chosen entry remains a child.
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);
}

TEST_F(LayerMultiplex, SwitchAndReleaseLetsGoOfTheShownLayer)
{
    CCLayerMultiplex* multiplex = CCLayerMultiplex::create(m_layers[0], m_layers[1], nullptr);
    // The extra retain keeps the layer alive so its count can still be read after the multiplex
    // lets go.
    m_layers[0]->retain();
    const unsigned int before = m_layers[0]->retainCount();

    multiplex->switchToAndReleaseMe(1);

    // Two references fewer: the layer is no longer a child, and the multiplex no longer holds it
    // in its list.
    EXPECT_EQ(m_layers[0]->retainCount(), before - 2);
    EXPECT_EQ(m_layers[1]->getParent(), multiplex);
    // The released entry can not be shown again.
    multiplex->switchTo(0);
    EXPECT_EQ(m_layers[1]->getParent(), multiplex);
    // Balances the retain taken above.
    m_layers[0]->release();
}

TEST_F(LayerMultiplex, BadIndexesAndEmptyListsAreRefused)
{
    CCLayerMultiplex* multiplex = CCLayerMultiplex::create(m_layers[0], nullptr);

    // Indexes 1 and 7 are out of range for a one-entry multiplex, and switching to the shown entry
    // with a release changes nothing either.
    multiplex->switchTo(1);
    multiplex->switchToAndReleaseMe(7);
    multiplex->switchToAndReleaseMe(0);

    EXPECT_EQ(m_layers[0]->getParent(), multiplex);
    // A list whose first entry is null yields no multiplex.
    EXPECT_EQ(CCLayerMultiplex::create(nullptr), nullptr);
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create()), nullptr);
    EXPECT_EQ(CCLayerMultiplex::createWithArray(nullptr), nullptr);
    // The argument-free create does return a multiplex; switching on it adds no child.
    CCLayerMultiplex* empty = CCLayerMultiplex::create();
    ASSERT_NE(empty, nullptr);
    empty->switchTo(0);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(LayerMultiplex, ASceneIsWindowSizedAndPlacedByItsCorner)
{
    CCScene* scene = CCScene::create();

    // A scene has the window size; its anchor sits in the centre but is ignored for position, so
    // its position places its corner.
    EXPECT_TRUE(scene->getContentSize().equals(CCSize(480, 320)));
    EXPECT_TRUE(scene->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
}

}
