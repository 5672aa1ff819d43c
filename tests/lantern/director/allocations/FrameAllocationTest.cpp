// A steady frame of the engine allocates nothing: scheduler, action manager, visit, quad
// building and the draw of batched and unbatched sprites reuse what earlier frames made.
// Counted on the main thread through operator new, which the engine's own objects and
// containers go through; the GL driver's C allocations inside GL calls are not the
// engine's and are not counted.

#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "actions/CCMoveBy.h"
#include "actions/CCRepeatForever.h"
#include "actions/CCRotateBy.h"
#include "actions/CCSequence.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCImage.h"
#include "support/CountingGL.h"
#include "support/allocations/CountingNew.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

const char* const kTextureKey = "frame-allocations-8x8";
const int kSpritesEach = 40;
const int kWarmUpFrames = 30;
const int kCountedFrames = 60;

CCTexture2D* spriteTexture()
{
    std::vector<unsigned char> pixels(8 * 8 * 4, 200);
    CCImage* image = new CCImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, 8, 8, 8);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, kTextureKey);
    image->release();
    return texture;
}

// Moves every sprite a little in its update and in a scheduled selector.
class SpriteMover : public CCNode
{
public:
    static SpriteMover* create()
    {
        SpriteMover* mover = new SpriteMover();
        mover->init();
        mover->autorelease();
        mover->scheduleUpdate();
        mover->schedule(schedule_selector(SpriteMover::nudge), 0);
        return mover;
    }

    void add(CCSprite* sprite) { m_sprites.push_back(sprite); }

    void update(float dt) override
    {
        for (size_t i = 0; i < m_sprites.size(); ++i)
        {
            CCPoint at = m_sprites[i]->getPosition();
            m_sprites[i]->setPosition(CCPoint(at.x + dt * 10, at.y));
        }
    }

    void nudge(float)
    {
        for (CCSprite* sprite : m_sprites)
        {
            sprite->setRotation(sprite->getRotation() + 1);
        }
    }

private:
    // Held by their parents in the scene.
    std::vector<CCSprite*> m_sprites;
};

class FrameAllocations : public lantern_test::DirectorFrameTest
{
protected:
    void TearDown() override
    {
        DirectorFrameTest::TearDown();
        CCTextureCache::sharedTextureCache()->removeTextureForKey(kTextureKey);
    }
};

TEST_F(FrameAllocations, CountsTheThreadsOperatorNew)
{
    const unsigned long long before = lantern_test::threadNewCalls();
    void* block = ::operator new(16);
    ::operator delete(block);
    EXPECT_EQ(lantern_test::threadNewCalls() - before, 1u);
}

TEST_F(FrameAllocations, ASteadyFrameAllocatesNothing)
{
    CCTexture2D* texture = spriteTexture();
    ASSERT_NE(texture, nullptr);
    CCScene* scene = CCScene::create();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, kSpritesEach);
    CCNode* loose = CCNode::create();
    SpriteMover* mover = SpriteMover::create();
    scene->addChild(batch);
    scene->addChild(loose);
    scene->addChild(mover);
    for (int i = 0; i < kSpritesEach * 2; ++i)
    {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setPosition(CCPoint(static_cast<float>(i * 7 % 600), static_cast<float>(i * 13 % 900)));
        (i % 2 ? static_cast<CCNode*>(batch) : loose)->addChild(sprite, i % 3);
        mover->add(sprite);
    }
    // Actions that run for ever: a sequence going back and forth, and a turn.
    CCSprite* first = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    first->runAction(CCRepeatForever::create(CCSequence::createWithTwoActions(
        CCMoveBy::create(0.1f, CCPoint(5, 0)), CCMoveBy::create(0.1f, CCPoint(-5, 0)))));
    CCSprite* second = static_cast<CCSprite*>(loose->getChildren()->objectAtIndex(0));
    second->runAction(CCRepeatForever::create(CCRotateBy::create(0.25f, 90)));

    director()->runWithScene(scene);
    director()->startAnimation();
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        tick(1.0 / 60);
    }
    const CCPoint before = first->getPosition();
    lantern_test::CountingGL gl;
    const unsigned long long newCalls = lantern_test::threadNewCalls();
    for (int i = 0; i < kCountedFrames; ++i)
    {
        tick(1.0 / 60);
    }
    EXPECT_EQ(lantern_test::threadNewCalls() - newCalls, 0u);
    // The counted frames did their work: sprites moved and were drawn, one draw for the
    // batch and one per loose sprite.
    EXPECT_NE(first->getPosition().x, before.x);
    EXPECT_EQ(gl.counts().drawCalls(), kCountedFrames * (kSpritesEach + 1));
}

}
