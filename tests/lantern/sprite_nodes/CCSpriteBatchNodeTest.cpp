/*
 * Checks that a CCSpriteBatchNode keeps its texture atlas, its descendants list and each sprite's
 * atlas index in drawing order. The sprites are added, nested, reordered, removed, hidden or
 * placed through tile-map entries. Each test sprite gets a quad width and a tag equal to its
 * marker, so the quad bytes and the tags identify it. The batch sorts lazily, so most checks
 * follow a visit(). expectAtlasInDrawingOrder then rebuilds the expected order from the node tree
 * with appendInDrawingOrder and compares it with the descendants, the atlas indices and the raw
 * quads. Two small subclasses expose the reorder flag and count the batch's updateTransform calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "SpriteTestFixture.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "support/CountingGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace lantern;
using lantern_test::CountingGL;

namespace {

// The atlas's upper limit on quads, used to fill the atlas or to ask past it.
const unsigned int kMaxQuads = CCTextureAtlas::kMaxAtlasQuads;

// Exposes the reorder flag.
class InspectableBatch : public CCSpriteBatchNode
{
public:
    // Deletes the batch when initWithTexture fails and returns null; otherwise it returns the
    // batch autoreleased.
    static InspectableBatch* create(CCTexture2D* texture, unsigned int capacity)
    {
        InspectableBatch* batch = new InspectableBatch();
        if (!batch->initWithTexture(texture, capacity))
        {
            delete batch;
            return nullptr;
        }
        batch->autorelease();
        return batch;
    }

    // Reads the protected flag that the batch sets when a child's z changes and clears when it
    // sorts.
    bool reorderDirty() const { return m_bReorderChildDirty; }
};

// Counts the batch node's calls of updateTransform.
class CountingSprite : public CCSprite
{
public:
    static CountingSprite* create(CCTexture2D* texture)
    {
        CountingSprite* sprite = new CountingSprite();
        sprite->initWithTexture(texture, CCRect(0, 0, 4, 4));
        sprite->autorelease();
        return sprite;
    }

    // Counts each call, then runs the normal transform update so the quad still changes.
    void updateTransform() override
    {
        ++updates;
        CCSprite::updateTransform();
    }

    int updates = 0;
};

class SpriteBatchNode : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        // The texture is 64 pixels wide, so marker widths up to 60 stay inside it.
        m_texture = newSheetTexture(64, 64);
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(m_texture);
        lantern_test::SpriteTest::TearDown();
    }

    // A sprite whose quad is marked by its width (the atlas keeps it through every move).
    CCSprite* sprite(int marker, int tag = 0)
    {
        // The rect is marker pixels wide and 1 high. The tag falls back to the marker when no tag
        // is given, so tagsOf lists markers.
        CCSprite* s = CCSprite::createWithTexture(m_texture, CCRect(0, 0, static_cast<float>(marker), 1));
        s->setTag(tag ? tag : marker);
        return s;
    }

    CCTexture2D* m_texture = nullptr;
};

// Copies the batch's descendants in the batch's own order, which is the atlas order.
std::vector<CCSprite*> descendants(CCSpriteBatchNode* batch)
{
    std::vector<CCSprite*> result;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(batch->getDescendants(), pObject)
    {
        result.push_back(static_cast<CCSprite*>(pObject));
    }
    return result;
}

// Depth first over the sorted children: children with negative z, the node, the others.
void appendInDrawingOrder(CCNode* node, bool isBatch, std::vector<CCSprite*>* order)
{
    std::vector<CCNode*> children;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(node->getChildren(), pObject)
    {
        children.push_back(static_cast<CCNode*>(pObject));
    }
    size_t i = 0;
    // Relies on the children already being sorted by z, as they are after a visit. Negative z
    // comes first, then the node, then the rest. For example, sprite 1 with children 2 at z -1 and
    // 3 at z 1 gives 2, 1, 3.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
    {
        appendInDrawingOrder(children[i], false, order);
    }
    // The batch node itself has no quad, so only the sprites below it are listed.
    if (!isBatch)
    {
        order->push_back(static_cast<CCSprite*>(node));
    }
    for (; i < children.size(); ++i)
    {
        appendInDrawingOrder(children[i], false, order);
    }
}

// After a visit: the descendants are in drawing order, each knows its index, and the atlas
// holds each sprite's quad at that index.
void expectAtlasInDrawingOrder(CCSpriteBatchNode* batch)
{
    std::vector<CCSprite*> expected;
    appendInDrawingOrder(batch, true, &expected);
    const std::vector<CCSprite*> actual = descendants(batch);
    // The ASSERT ends the helper on a mismatch; the random test checks HasFailure afterwards.
    ASSERT_EQ(actual, expected);
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    // The quad count must equal the sprite count, so no stale quad stays behind after removals.
    ASSERT_EQ(atlas->getTotalQuads(), expected.size());
    const ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    for (unsigned int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i]->getAtlasIndex(), i);
        const ccV3F_C4B_T2F_Quad quad = expected[i]->getQuad();
        // Comparing the raw bytes catches a swapped quad, because each marker gives a different
        // width and thus different vertices.
        EXPECT_EQ(memcmp(&quads[i], &quad, sizeof(quad)), 0) << "quad " << i;
    }
}

std::vector<int> tagsOf(const std::vector<CCSprite*>& sprites)
{
    std::vector<int> tags;
    for (CCSprite* s : sprites)
    {
        tags.push_back(s->getTag());
    }
    return tags;
}

}

TEST_F(SpriteBatchNode, CapacityZeroMeansTwentyNineAndTheAtlasGrowsByAThird)
{
    // Capacity 0 selects the default of 29.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    // The listed capacities fit (n + 1) * 4 / 3 in integer arithmetic: (29 + 1) * 4 / 3 = 40, (40
    // + 1) * 4 / 3 = 54 and (54 + 1) * 4 / 3 = 73.
    const unsigned int expected[] = {29, 40, 54, 73};
    unsigned int added = 0;
    for (unsigned int capacity : expected)
    {
        while (added < capacity)
        {
            // Markers cycle through 1 to 60, so every width fits the texture.
            batch->addChild(sprite(1 + added % 60));
            ++added;
        }
        // Checked when added equals the capacity, that is, while the atlas is exactly full and
        // before the next add makes it grow.
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), capacity);
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 73u);
}

TEST_F(SpriteBatchNode, NegativeZSortsFirstAtTheNextVisit)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    batch->addChild(a, 0);
    batch->addChild(b, -1);
    // Before a visit, the indices follow the order of addition: a 0, b 1.
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 1u);

    // The visit runs the lazy sort, which moves b, at z -1, to index 0.
    batch->visit();
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 1u);
    expectAtlasInDrawingOrder(batch);
}

TEST_F(SpriteBatchNode, ChildrenOfASpriteSurroundItByTheirZ)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* s = sprite(1);
    CCSprite* c1 = sprite(2);
    CCSprite* c2 = sprite(3);
    // The children are added before their parent joins the batch, and they join along with it.
    s->addChild(c1, -1);
    s->addChild(c2, 1);
    batch->addChild(s);
    EXPECT_EQ(c1->getBatchNode(), batch);

    batch->visit();
    // c1 at z -1, then s, then c2 at z 1.
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{2, 1, 3}));
    expectAtlasInDrawingOrder(batch);

    // Children added to a batched sprite join the atlas at once and are sorted lazily.
    CCSprite* c0 = sprite(4);
    // c0 at z -3 under c2 goes before c2, giving 2, 1, 4, 3.
    c2->addChild(c0, -3);
    EXPECT_EQ(c0->getBatchNode(), batch);
    batch->visit();
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{2, 1, 4, 3}));
    expectAtlasInDrawingOrder(batch);
}

TEST_F(SpriteBatchNode, RemovingASpriteShiftsTheLaterIndices)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 8);
    std::vector<CCSprite*> sprites;
    for (int i = 1; i <= 5; ++i)
    {
        sprites.push_back(sprite(i));
        batch->addChild(sprites.back());
    }
    batch->visit();
    CCSprite* removed = sprites[2];
    // The extra reference keeps the sprite alive after cleanup, so its unbatched state can be
    // checked.
    removed->retain();

    batch->removeChild(removed, true);

    // Removing index 2 shifts the fourth and fifth sprites down by one.
    EXPECT_EQ(sprites[3]->getAtlasIndex(), 2u);
    EXPECT_EQ(sprites[4]->getAtlasIndex(), 3u);
    EXPECT_EQ(removed->getAtlasIndex(), CCSpriteIndexNotInitialized);
    EXPECT_EQ(removed->getBatchNode(), nullptr);
    EXPECT_EQ(removed->getTextureAtlas(), nullptr);
    batch->visit();
    expectAtlasInDrawingOrder(batch);
    removed->release();

    // Index 0 removes sprite 1, leaving 2, 4, 5. The out-of-range index 9, a sprite that is not a
    // child and null are all ignored, so 3 quads remain.
    batch->removeChildAtIndex(0, true);
    batch->removeChildAtIndex(9, true);
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{2, 4, 5}));
    batch->removeChild(sprite(6), true);
    batch->removeChild(nullptr, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);
}

// A sprite holding sprites puts the batch's children out of atlas order: the removal
// looks past the atlas index it tries first.
TEST_F(SpriteBatchNode, RemovingFindsChildrenOutOfAtlasOrder)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 8);
    CCSprite* holder = sprite(1);
    CCSprite* held = sprite(2);
    // held has z 1, so it is drawn after holder. This gives the atlas order in the comment below,
    // while the batch's second child sits at atlas index 2.
    holder->addChild(held, 1);
    batch->addChild(holder);
    CCSprite* second = sprite(3);
    CCSprite* third = sprite(4);
    batch->addChild(second);
    batch->addChild(third);
    batch->visit();
    // Atlas 1 2 3 4; the batch's children 1 3 4.
    ASSERT_EQ(second->getAtlasIndex(), 2u);

    batch->removeChild(second, true);
    // held is not a direct child of the batch, so this call leaves it under holder.
    batch->removeChild(held, true);

    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(held->getParent(), holder);
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    // With second gone, the order is 1, 2, 4.
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{1, 2, 4}));
    batch->visit();
    expectAtlasInDrawingOrder(batch);
}

TEST_F(SpriteBatchNode, RemovingAllChildrenEmptiesTheAtlasAndUnbatchesEverySprite)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 8);
    CCSprite* parent = sprite(1);
    CCSprite* child = sprite(2);
    parent->addChild(child);
    batch->addChild(parent);
    // The extra reference keeps the grandchild alive so the test can see that removal unbatches
    // nested sprites too, not only direct children.
    child->retain();

    batch->removeAllChildrenWithCleanup(true);

    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(child->getBatchNode(), nullptr);
    EXPECT_EQ(child->getAtlasIndex(), CCSpriteIndexNotInitialized);
    child->release();
}

TEST_F(SpriteBatchNode, DrawWithoutQuadsUpdatesNoChild)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CountingSprite* s = CountingSprite::create(m_texture);
    batch->addChild(s);
    // While quads exist, draw updates each child's transform, here once.
    batch->draw();
    EXPECT_EQ(s->updates, 1);

    // With no quads left, draw returns before updating children or issuing any GL draw call.
    batch->getTextureAtlas()->removeAllQuads();
    CountingGL gl;
    batch->draw();
    EXPECT_EQ(s->updates, 1);
    EXPECT_EQ(gl.counts().drawCalls(), 0);
}

TEST_F(SpriteBatchNode, ReorderingToTheCurrentZMarksNothing)
{
    InspectableBatch* batch = InspectableBatch::create(m_texture, 4);
    CCSprite* parent = sprite(1);
    CCSprite* child = sprite(2);
    // parent at z 3 and its child at z 1; the visit sorts them and clears the flag.
    batch->addChild(parent, 3);
    parent->addChild(child, 1);
    batch->visit();
    ASSERT_FALSE(batch->reorderDirty());

    // Reordering either sprite to its current z leaves the flag clear.
    batch->reorderChild(parent, 3);
    parent->reorderChild(child, 1);
    EXPECT_FALSE(batch->reorderDirty());

    // A batched sprite's child moving to a new z marks the batch itself, and the next visit puts
    // the child first: 2, 1.
    parent->reorderChild(child, -1);
    EXPECT_TRUE(batch->reorderDirty());
    batch->visit();
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{2, 1}));
}

TEST_F(SpriteBatchNode, AnInvisibleSpriteCollapsesWithItsBatchedChildren)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* parent = sprite(10);
    CCSprite* child = sprite(20);
    // The offset makes the visible quads non-zero, so collapsed ones can be told apart.
    parent->setPosition(CCPoint(50, 50));
    parent->addChild(child);
    batch->addChild(parent);
    batch->visit();
    EXPECT_NE(child->getQuad().tr.vertices.x, 0.0f);

    // Hiding the parent zeros the quads of the parent and of its batched child, while the child's
    // own visible flag stays true.
    parent->setVisible(false);
    batch->visit();

    for (CCSprite* s : {parent, child})
    {
        const ccV3F_C4B_T2F_Quad quad = s->getQuad();
        for (const ccV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
        {
            EXPECT_EQ(v->vertices.x, 0.0f);
            EXPECT_EQ(v->vertices.y, 0.0f);
        }
    }
    EXPECT_TRUE(child->isVisible());
    expectAtlasInDrawingOrder(batch);
}

TEST_F(SpriteBatchNode, BatchedQuadsAreInTheBatchNodesSpace)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    // The batch's own position never enters the quads, which stay relative to the batch.
    batch->setPosition(CCPoint(1000, 1000));
    CCSprite* parent = sprite(10);
    CCSprite* child = sprite(4);
    parent->setAnchorPoint(CCPointZero);
    parent->setPosition(CCPoint(100, 200));
    parent->setScale(2.0f, 3.0f);
    child->setAnchorPoint(CCPointZero);
    child->setPosition(CCPoint(5, 1));
    parent->addChild(child);
    batch->addChild(parent);
    batch->visit();

    // The child's corner (4, 1) goes through (5, 1) and then scale (2, 3) and (100, 200).
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.x, 100 + 2 * 9);
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.y, 200 + 3 * 2);

    // Both scale forms move a batched sprite.
    parent->setScale(1.0f, 1.0f);
    batch->visit();
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.x, 109);
    parent->setScale(2.0f);
    batch->visit();
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.x, 118);
    expectAtlasInDrawingOrder(batch);
}

TEST_F(SpriteBatchNode, ColourReachesTheAtlasAtOnce)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* s = sprite(3);
    batch->addChild(s);
    batch->visit();
    ASSERT_FALSE(batch->getTextureAtlas()->isDirty());

    // Writing back the current value leaves the atlas clean.
    s->setOpacityModifyRGB(s->isOpacityModifyRGB());
    EXPECT_FALSE(batch->getTextureAtlas()->isDirty()) << "the same value rewrites nothing";

    // The colour is written into quad 0 at once, before any visit, and marks the atlas dirty.
    s->setColor(ccc3(10, 20, 30));
    EXPECT_TRUE(batch->getTextureAtlas()->isDirty());
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.colors.g, 20);
}

TEST_F(SpriteBatchNode, InsertChildPlacesTheSubtreeAndShiftsTheRest)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    batch->addChild(a);
    batch->addChild(b);

    CCSprite* inserted = sprite(3);
    CCSprite* below = sprite(4);
    CCSprite* above = sprite(5);
    // inserted carries below at z -1 and above at z 1. Inserting it at child index 1 puts the
    // whole subtree between a and b: 1, 4, 3, 5, 2.
    inserted->addChild(below, -1);
    inserted->addChild(above, 1);
    EXPECT_TRUE(batch->insertChild(inserted, 1));

    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{1, 4, 3, 5, 2}));
    for (unsigned int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(descendants(batch)[i]->getAtlasIndex(), i);
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);
    // A child index past the end is refused with false and adds no quad.
    EXPECT_FALSE(batch->insertChild(sprite(6), 99));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);
}

TEST_F(SpriteBatchNode, IndexHelpersFollowTheTree)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 8);
    CCSprite* first = sprite(1);
    CCSprite* second = sprite(2);
    CCSprite* low = sprite(3);
    CCSprite* high = sprite(4);
    second->addChild(low, -2);
    second->addChild(high, 2);
    batch->addChild(first);
    batch->addChild(second);
    batch->visit();
    // first 0, low 1, second 2, high 3.
    EXPECT_EQ(batch->highestAtlasIndexInChild(second), 3u);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(second), 1u);
    EXPECT_EQ(batch->highestAtlasIndexInChild(first), 0u);
    // first, as the first child, gets 0. second, at z 0, follows first's subtree and gets 1. low,
    // second's first child at negative z, gets second's own index, 2.
    EXPECT_EQ(batch->atlasIndexForChild(first, 0), 0u);
    EXPECT_EQ(batch->atlasIndexForChild(second, 0), 1u);
    EXPECT_EQ(batch->atlasIndexForChild(low, -2), 2u);
    EXPECT_EQ(batch->atlasIndexForChild(high, 2), 3u) << "z on the other side of the previous sibling";

    // Numbering from 10 gives the four sprites 10 to 13 in drawing order and returns the next free
    // index, 14.
    EXPECT_EQ(batch->rebuildIndexInOrder(batch, 10), 14u);
    EXPECT_EQ(first->getAtlasIndex(), 10u);
    EXPECT_EQ(low->getAtlasIndex(), 11u);
    EXPECT_EQ(second->getAtlasIndex(), 12u);
    EXPECT_EQ(high->getAtlasIndex(), 13u);
}

// Scripts reach these helpers with any sprite: one outside a batch tree, or one with a
// child that is not a sprite, gets an answer, never a read through the wrong type.
TEST_F(SpriteBatchNode, IndexHelpersTakeSpritesOutsideABatchTree)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 8);
    CCSprite* orphan = sprite(1);
    // A sprite with no parent gets 0 whatever its z.
    EXPECT_EQ(batch->atlasIndexForChild(orphan, 0), 0u);
    EXPECT_EQ(batch->atlasIndexForChild(orphan, -1), 0u);

    CCNode* layer = CCNode::create();
    CCSprite* underLayer = sprite(2);
    layer->addChild(underLayer);
    // A sprite whose parent is a plain node also gets 0.
    EXPECT_EQ(batch->atlasIndexForChild(underLayer, 0), 0u);

    CCSprite* parent = sprite(3);
    CCNode* plain = CCNode::create();
    CCSprite* grandChild = sprite(4);
    plain->addChild(grandChild);
    parent->addChild(plain, 1);
    // Sets the index by hand. The only child is not a sprite, so both helpers stop at parent and
    // return its 5.
    parent->setAtlasIndex(5);
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 5u) << "a node that is not a sprite ends the walk";
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 5u);

    CCSprite* before = sprite(5);
    parent->addChild(before, -1);
    // Only before and parent are numbered, 0 and 1. The plain node and the sprite under it are
    // skipped, so the next free index is 2.
    EXPECT_EQ(batch->rebuildIndexInOrder(parent, 0), 2u) << "only sprites take an index";
    EXPECT_EQ(before->getAtlasIndex(), 0u);
    EXPECT_EQ(parent->getAtlasIndex(), 1u);
}

TEST_F(SpriteBatchNode, AddingReorderingAndRemovingKeepTheAtlasInDrawingOrder)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    std::vector<CCSprite*> live;
    // A fixed seed makes the same 300 operations run every time.
    srand(7);
    int nextMarker = 1;
    for (int step = 0; step < 300; ++step)
    {
        // op 0 adds to the batch and op 1 to a random live sprite. Ops 2 and 3 reorder, and op 4
        // removes. With no live sprites, only adding to the batch is possible.
        const int op = live.empty() ? 0 : rand() % 5;
        // z ranges from -3 to 3, so negative, zero and positive orders all occur.
        const int z = rand() % 7 - 3;
        if (op <= 1)
        {
            CCSprite* s = sprite(1 + nextMarker++ % 60);
            CCNode* parent = live.empty() || op == 0 ? static_cast<CCNode*>(batch) : live[rand() % live.size()];
            parent->addChild(s, z);
            live.push_back(s);
        }
        else if (op <= 3)
        {
            CCSprite* s = live[rand() % live.size()];
            s->getParent()->reorderChild(s, z);
        }
        else
        {
            CCSprite* s = live[rand() % live.size()];
            s->removeFromParentAndCleanup(true);
            // Removing with cleanup takes the sprite's whole subtree, so the live list is rebuilt
            // from the descendants instead of erasing one entry.
            live.clear();
            CCObject* pObject = nullptr;
            CCARRAY_FOREACH(batch->getDescendants(), pObject)
            {
                live.push_back(static_cast<CCSprite*>(pObject));
            }
        }
        // Checking every third step lets several changes pile up between lazy sorts.
        if (step % 3 == 0)
        {
            batch->visit();
            SCOPED_TRACE(step);
            expectAtlasInDrawingOrder(batch);
            // Stops at the first failing step so the trace names it.
            if (HasFailure())
            {
                return;
            }
        }
    }
}

TEST_F(SpriteBatchNode, OnlySpritesJoinABatch)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    // A plain node is refused as a batch child, and so is a sprite that holds one. Neither becomes
    // a child, and holder gets no batch.
    batch->addChild(CCNode::create());
    CCSprite* holder = sprite(1);
    holder->addChild(CCNode::create());
    batch->addChild(holder);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(holder->getBatchNode(), nullptr);

    CCSprite* batched = sprite(2);
    batch->addChild(batched);
    // A batched sprite refuses a plain node, null and itself as children; only its own quad
    // exists.
    batched->addChild(CCNode::create());
    batched->addChild(nullptr);
    batched->addChild(batched);
    EXPECT_EQ(batched->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    // appendChild also refuses holder, returning false.
    EXPECT_FALSE(batch->appendChild(holder));
}

TEST_F(SpriteBatchNode, AFullAtlasRefusesMoreSpritesInsteadOfWritingPastIt)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    // Fills the atlas with raw quads to one short of the limit.
    ASSERT_TRUE(atlas->resizeCapacity(kMaxQuads - 1));
    atlas->increaseTotalQuadsWith(kMaxQuads - 1);

    CCSprite* last = sprite(1);
    batch->addChild(last);
    // One more sprite makes the atlas grow exactly to the limit.
    EXPECT_EQ(atlas->getCapacity(), kMaxQuads) << "grows up to the limit";
    EXPECT_EQ(last->getAtlasIndex(), 0u);

    CCSprite* refused = sprite(2);
    // With the atlas full, the sprite is refused outright: it gets no parent and no batch. A child
    // added under last is refused the same way.
    batch->addChild(refused);
    EXPECT_EQ(refused->getParent(), nullptr);
    EXPECT_EQ(refused->getBatchNode(), nullptr);
    last->addChild(sprite(3));
    EXPECT_EQ(last->getChildrenCount(), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), kMaxQuads);

    // The tile map's entry stops growing too, rather than trying for ever.
    batch->insertQuadFromSprite(sprite(4), kMaxQuads + 10);
    // The quad count stays at the limit.
    EXPECT_EQ(atlas->getTotalQuads(), kMaxQuads);
}

TEST_F(SpriteBatchNode, TileMapEntriesPlaceQuadsAndSpritesByIndex)
{
    // Capacity 2 is enough for the one quad added below.
    InspectableBatch* batch = InspectableBatch::create(m_texture, 2);
    CCSprite* tile = sprite(5);
    tile->setAnchorPoint(CCPointZero);
    tile->setPosition(CCPoint(7, 0));
    // Writes the tile's quad at index 0 and sets its batch without listing it among the
    // descendants. The right edge is 7 + 5 = 12.
    batch->insertQuadFromSprite(tile, 0);
    EXPECT_EQ(tile->getBatchNode(), batch);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].tr.vertices.x, 12.0f);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);

    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    CCSprite* c = sprite(3);
    // The descendants come out ordered by the atlas index given, not by call order: 2, 3, 4 give
    // b, c, a. No quad is added and the reorder flag stays clear.
    batch->addSpriteWithoutQuad(a, 4, 1);
    batch->addSpriteWithoutQuad(b, 2, 2);
    batch->addSpriteWithoutQuad(c, 3, 3);
    EXPECT_EQ(tagsOf(descendants(batch)), (std::vector<int>{2, 3, 1})) << "ascending atlas indices";
    EXPECT_EQ(a->getAtlasIndex(), 4u);
    EXPECT_FALSE(batch->reorderDirty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}

// Tile maps mix sprites without quads into the descendants: the lazy sort must not move
// quads or descendants beyond those that exist.
TEST_F(SpriteBatchNode, ASortOverQuadlessSpritesMovesOnlyQuadsThatExist)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 4);
    CCSprite* quadless = sprite(1);
    // quadless claims index 7 without a quad. normal, at z -1, makes the visit sort a list that
    // includes it.
    batch->addSpriteWithoutQuad(quadless, 7, 1);
    CCSprite* normal = sprite(2);
    batch->addChild(normal, -1);

    batch->visit();

    EXPECT_EQ(batch->getDescendants()->count(), 2u);
    EXPECT_LE(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(normal->getBatchNode(), batch);
}

TEST_F(SpriteBatchNode, SpritesThatOutliveTheirBatchNodeAreUnbatched)
{
    CCSpriteBatchNode* batch = new CCSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(m_texture, 4));
    CCSprite* s = sprite(3);
    s->retain();
    batch->addChild(s);
    // Dropping the last reference destroys the batch. The retained sprite is left without a batch
    // or atlas, and the colour and position changes below still work on it.
    batch->release();

    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getTextureAtlas(), nullptr);
    s->setColor(ccc3(1, 2, 3));
    s->setPosition(CCPoint(3, 3));
    s->release();
}

TEST_F(SpriteBatchNode, CreationFollowsTheTexture)
{
    // A missing image and a capacity above the limit both make creation fail with null.
    EXPECT_EQ(CCSpriteBatchNode::create("missing.png", 4), nullptr);
    EXPECT_EQ(CCSpriteBatchNode::createWithTexture(m_texture, kMaxQuads + 1), nullptr);

    writeSheetPng("sheet.png", 8, 8);
    CCSpriteBatchNode* fromFile = CCSpriteBatchNode::create("sheet.png", 4);
    ASSERT_NE(fromFile, nullptr);
    // A batch made from an image file gets a GL_ONE source factor, while one made from this raw
    // texture gets GL_SRC_ALPHA.
    EXPECT_EQ(fromFile->getBlendFunc().src, static_cast<GLenum>(GL_ONE));

    CCSpriteBatchNode* raw = CCSpriteBatchNode::createWithTexture(m_texture);
    EXPECT_EQ(raw->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(raw->getTexture(), m_texture);

    CCSpriteBatchNode* empty = new CCSpriteBatchNode();
    // init without a texture still sets up an atlas with the default capacity of 29.
    EXPECT_TRUE(empty->init());
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 29u);
    empty->release();
}
