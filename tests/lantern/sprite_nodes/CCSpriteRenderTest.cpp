/*
 * Draws the same 200 sprites once as plain nodes and once under a CCSpriteBatchNode, then compares
 * the read-back pixels and the counted GL calls. SetUp loads one format 3 sheet with four frames:
 * plain, trimmed, rotated, and rotated and trimmed. buildScene reseeds rand and creates parents
 * and children in a fixed order, so the same seed gives the same scene under either root.
 * changeScene then applies the same seeded adds, reorders and removals to both roots. render
 * clears the surface, sets a pixel projection, visits the root and reads back a fixed region.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SpriteTestFixture.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace lantern;
using namespace lantern_test::plistxml;
using lantern_test::CountingGL;
using lantern_test::RGBAImage;

namespace {

// The frames drawn: plain, trimmed, stored turned, and turned and trimmed. Every untrimmed
// size is even and every trim margin whole, so at whole positions every quad corner lands
// on a pixel boundary.
const char* const kFrameNames[] = {"full", "trim", "turned", "turned-trim-alias"};
// Must equal the length of kFrameNames, because frames are picked with rand() modulo this count.
const int kFrameCount = 4;

// Builds a format 3 entry. The textureRect size is left at zero because format 3 takes only its
// origin, and sizes come from spriteSize. aliases must already be wrapped as array items.
std::string frameEntry(const std::string& name, const std::string& size, const std::string& offset,
                       const std::string& source, const std::string& origin, bool rotated,
                       const std::string& aliases = "")
{
    std::string body = entry("spriteSize", size) + entry("spriteOffset", offset) + entry("spriteSourceSize", source) +
                       entry("textureRect", "{" + origin + ",{0,0}}") + key("textureRotated") + boolean(rotated);
    if (!aliases.empty())
    {
        body += key("aliases") + array(aliases);
    }
    return key(name) + dict(body);
}

const int kRegionWidth = 320;
const int kRegionHeight = 240;
// Parents, each with four children: 200 sprites.
const int kParents = 40;
// Two children are drawn below their parent and two above it. The two z 1 children make the order
// among equal z values matter.
const int kChildZ[] = {-2, -1, 1, 1};

enum class Placement
{
    // Whole positions and scales of 1 or 2 keep quad corners on pixel boundaries, so the two
    // renders can match exactly.
    Whole,
    // Fractional positions, any rotation and uneven scales make edges fall between pixels, so the
    // two renders can differ slightly.
    Free,
};

class SpriteRendering : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        ASSERT_NE(writeSheetPng("sheet.png", 64, 64), nullptr);
        // Trim margins are whole numbers. For example, "trim" is 10x8 inside 14x12 with offset
        // 2,-1, which gives margins of 4 and 0 across and 1 and 3 down.
        const std::string frames =
            frameEntry("full", "{16,12}", "{0,0}", "{16,12}", "{0,0}", false) +
            frameEntry("trim", "{10,8}", "{2,-1}", "{14,12}", "{16,0}", false) +
            frameEntry("turned", "{12,20}", "{0,0}", "{12,20}", "{32,0}", true) +
            frameEntry("turned-trim", "{10,14}", "{1,1}", "{14,18}", "{0,20}", true, string("turned-trim-alias"));
        writeBundleFile("sheet.plist", spriteSheet(frames, 3));
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
        ASSERT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("turned-trim-alias"), nullptr);
    }

    CCSprite* newSprite(Placement placement, int maxX, int maxY)
    {
        // Every rand() call here uses up the sequence in a fixed order, so the number of calls per
        // sprite must stay the same in both scenes. The opacity line makes one or two calls
        // depending on the first result.
        CCSprite* s = CCSprite::createWithSpriteFrameName(kFrameNames[rand() % kFrameCount]);
        s->setFlipX(rand() % 3 == 0);
        s->setFlipY(rand() % 4 == 0);
        // The order in which these three arguments are evaluated is unspecified, but it is the
        // same within one build, so both scenes still match.
        s->setColor(ccc3(static_cast<GLubyte>(128 + rand() % 128), static_cast<GLubyte>(128 + rand() % 128),
                         static_cast<GLubyte>(128 + rand() % 128)));
        s->setOpacity(static_cast<GLubyte>(rand() % 3 == 0 ? 100 + rand() % 156 : 255));
        const float x = static_cast<float>(rand() % maxX);
        const float y = static_cast<float>(rand() % maxY);
        if (placement == Placement::Whole)
        {
            s->setPosition(CCPoint(x, y));
            s->setScale(rand() % 4 == 0 ? 2.0f : 1.0f);
            return s;
        }
        // The Free branch uses more rand() values than the Whole branch, so a given seed produces
        // different scenes under the two placements.
        s->setPosition(CCPoint(x + 0.37f, y + 0.61f));
        s->setRotation(static_cast<float>(rand() % 360));
        s->setScaleX(0.75f + (rand() % 4) * 0.25f);
        s->setScaleY(0.75f + (rand() % 4) * 0.25f);
        return s;
    }

    // The same 200 sprites under the root whenever the seed is the same.
    void buildScene(CCNode* root, Placement placement, unsigned int seed)
    {
        // Reseeding is what makes the second build repeat the first one exactly.
        srand(seed);
        for (int i = 0; i < kParents; ++i)
        {
            CCSprite* parent = newSprite(placement, kRegionWidth, kRegionHeight);
            for (int z : kChildZ)
            {
                parent->addChild(newSprite(placement, 24, 24), z);
            }
            root->addChild(parent, rand() % 5 - 2);
        }
    }

    // Adds, reorders and removes the same way under either root.
    void changeScene(CCNode* root, unsigned int seed)
    {
        srand(seed);
        for (int i = 0; i < 30; ++i)
        {
            CCArray* parents = root->getChildren();
            // Only children are ever removed, never the root's parents, so the root always has
            // children here and the modulo never divides by zero.
            CCNode* parent = static_cast<CCNode*>(parents->objectAtIndex(rand() % parents->count()));
            // The child draw happens only when the parent has children. The two trees stay the
            // same, so both use up the same number of rand() values.
            CCNode* child = parent->getChildrenCount() > 0
                                ? static_cast<CCNode*>(parent->getChildren()->objectAtIndex(rand() % parent->getChildrenCount()))
                                : nullptr;
            switch (rand() % 4)
            {
            case 0:
                parent->addChild(newSprite(Placement::Whole, 24, 24), rand() % 5 - 2);
                break;
            case 1:
                root->reorderChild(parent, rand() % 5 - 2);
                break;
            case 2:
                if (child)
                {
                    parent->reorderChild(child, rand() % 5 - 2);
                }
                break;
            default:
                if (child)
                {
                    parent->removeChild(child, true);
                }
                break;
            }
            // Visits after the 10th, 20th and 30th steps, so the batch has to update itself in the
            // middle of the changes and not only at the end.
            if (i % 10 == 9)
            {
                root->visit();
            }
        }
    }

    static RGBAImage render(CCNode* root)
    {
        clearSurface();
        usePixelProjection();
        root->visit();
        return lantern_test::readPixels(0, 0, kRegionWidth, kRegionHeight);
    }

    CCSpriteBatchNode* newBatch()
    {
        // The batch uses the sheet texture, which every frame shares.
        return CCSpriteBatchNode::createWithTexture(CCSpriteFrameCache::sharedSpriteFrameCache()
                                                       ->spriteFrameByName("full")
                                                       ->getTexture(),
                                                   0);
    }
};

// Pixels whose channels differ from the other frame's by more than the tolerance.
int differingPixels(const RGBAImage& a, const RGBAImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > tolerance)
                {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// Counts every descendant but not the node itself: 40 parents plus 160 children is 200.
int countSprites(CCNode* node)
{
    int count = 0;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(node->getChildren(), pObject)
    {
        count += 1 + countSprites(static_cast<CCNode*>(pObject));
    }
    return count;
}

}

TEST_F(SpriteRendering, TwoHundredSpritesLookTheSameBatchedAndOnTheirOwn)
{
    CCNode* plain = CCNode::create();
    buildScene(plain, Placement::Whole, 11);
    CCSpriteBatchNode* batch = newBatch();
    buildScene(batch, Placement::Whole, 11);
    ASSERT_EQ(countSprites(plain), 200);
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), 200u);

    const RGBAImage alone = render(plain);
    // The counter is created after the plain render, so it sees only the batched render.
    CountingGL gl;
    const RGBAImage batched = render(batch);

    EXPECT_EQ(gl.counts().drawCalls(), 1);
    EXPECT_EQ(differingPixels(alone, batched, 0), 0);
    EXPECT_TRUE(lantern_test::matchesReference(batched, "sprite_batch_two_hundred", 0));
}

TEST_F(SpriteRendering, UnbatchedSpritesDrawOneCallEachAndSetSharedStateOnce)
{
    CCNode* plain = CCNode::create();
    buildScene(plain, Placement::Whole, 11);
    // State is set up before the counter exists, so the setup calls are not counted.
    clearSurface();
    usePixelProjection();
    CountingGL gl;
    plain->visit();
    const lantern_test::GLCallCounts& c = gl.counts();
    EXPECT_EQ(c.drawArrays, 200);
    // Each sprite costs its transform and its draw: the state every sprite shares is set once.
    EXPECT_LE(c.useProgram, 1);
    EXPECT_LE(c.blendFunc, 1);
    EXPECT_LE(c.bindTexture, 1);
    EXPECT_LE(c.enable, 1);
    EXPECT_EQ(c.disable, 0);
    EXPECT_LE(c.enableVertexAttribArray, 3);
    // Each sprite uploads its own transform once, which gives one matrix upload per sprite.
    EXPECT_EQ(c.uniformMatrix4fv, 200);
    EXPECT_EQ(c.uniformUploads(), 200);
}

TEST_F(SpriteRendering, TurnedScaledSpritesAtFreePositionsAgreeWithinOne)
{
    CCNode* plain = CCNode::create();
    buildScene(plain, Placement::Free, 23);
    CCSpriteBatchNode* batch = newBatch();
    buildScene(batch, Placement::Free, 23);

    const RGBAImage alone = render(plain);
    const RGBAImage batched = render(batch);
    // A tolerance of 1 per channel allows for edges that fall between pixels.
    EXPECT_EQ(differingPixels(alone, batched, 1), 0);
}

TEST_F(SpriteRendering, AddingReorderingAndRemovingKeepBatchedDrawingInStep)
{
    CCNode* plain = CCNode::create();
    buildScene(plain, Placement::Whole, 5);
    CCSpriteBatchNode* batch = newBatch();
    buildScene(batch, Placement::Whole, 5);
    // Both roots are drawn once before the changes, so the batch already has its quads when
    // children are added, reordered and removed.
    render(plain);
    render(batch);

    changeScene(plain, 9);
    changeScene(batch, 9);
    // The batch must end with exactly one quad per remaining sprite.
    ASSERT_EQ(static_cast<unsigned int>(countSprites(plain)), batch->getTextureAtlas()->getTotalQuads());

    const RGBAImage alone = render(plain);
    CountingGL gl;
    const RGBAImage batched = render(batch);
    EXPECT_EQ(gl.counts().drawCalls(), 1);
    EXPECT_EQ(differingPixels(alone, batched, 0), 0);
}
