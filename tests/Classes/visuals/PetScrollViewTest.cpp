/*
 * Tests a carousel scroll view that scales, fades, orders and hides its tagged items by their
 * distance from the view's centre, reports a settled item to the script function UpdateSelectPet,
 * and plays a drag sound once per touch. The Carousel fixture installs a Lua engine whose
 * UpdateSelectPet bumps a global counter, sends played effects into m_sounds, and builds a 600 x
 * 600 view of eight 200 x 200 sprites before setScrollViewChildren lays them out. Tests then set
 * offsets or feed touches and frames, and read back sprite state, the counter, the sounds or the
 * drawn pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

extern "C" {
#include "lauxlib.h"
}

#include "CCLuaEngine.h"
#include "GameSound.h"
#include "PetScrollView.h"
#include "PetScrollViewDelegate.h"
#include "ScrollViewFixture.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCPoolManager.h"
#include "script_support/CCScriptEngineManager.h"
#include "sprite_nodes/CCSprite.h"
#include "support/GLPixels.h"

using namespace lantern;
using namespace lantern_test;

namespace {

const int kItems = 8;

class Carousel : public ScrollViewScene
{
protected:
    void SetUp() override
    {
        ScrollViewScene::SetUp();
        m_engine = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        // The view's selection reports land in this function; selections() reads the count it
        // keeps, so a test can tell how many reports a gesture caused.
        ASSERT_EQ(luaL_dostring(lua(), "selections = 0 function UpdateSelectPet() selections = selections + 1 end"), 0);
        // Every effect path played goes into m_sounds; TearDown sets the player back to none
        // before the scene is torn down.
        setGameEffectPlayer([this](const std::string& path) { m_sounds.push_back(path); });

        m_view = PetScrollView::create();
        ASSERT_NE(m_view, nullptr);
        m_view->setViewSize(CCSize(600, 600));
        m_view->setPosition(CCPoint(20, 100));
        // Added in reverse tag order: the carousel sorts them.
        for (int i = kItems - 1; i >= 0; --i)
        {
            CCSprite* item = CCSprite::create();
            item->setTextureRect(CCRect(0, 0, 200, 200));
            // Each tag gets its own colour, from (255, 0, 128) for tag 0 to (45, 210, 128) for tag
            // 7, so the reference image tells the items apart.
            item->setColor(ccc3(static_cast<GLubyte>(255 - 30 * i), static_cast<GLubyte>(30 * i), 128));
            m_view->addChild(item, 0, i);
        }
        // One 300-wide slot per item and one more: 300 * 9 = 2700.
        m_view->setContentSize(CCSize(300 * (kItems + 1), 600));
        scene()->addChild(m_view);
        m_view->setDelegateParent(scene());
        // Called after every item is added; the sort test below shows it orders the items by tag,
        // keeping equal tags in the order they were added.
        m_view->setScrollViewChildren();
    }

    void TearDown() override
    {
        setGameEffectPlayer(nullptr);
        ScrollViewScene::TearDown();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    lua_State* lua() { return m_engine->getScriptStack()->getLuaState(); }

    int selections()
    {
        lua_getglobal(lua(), "selections");
        const int count = static_cast<int>(lua_tonumber(lua(), -1));
        lua_pop(lua(), 1);
        return count;
    }

    CCSprite* item(int tag) { return static_cast<CCSprite*>(m_view->getContainer()->getChildByTag(tag)); }

    CCLuaEngine* m_engine = nullptr;
    PetScrollView* m_view = nullptr;
    std::vector<std::string> m_sounds;
};

TEST_F(Carousel, ItemsFollowTheirDistanceFromTheCentre)
{
    EXPECT_EQ(m_view->getShowIdx(), 1);
    // Moves two slots of 300, putting tag 2 in the centre and tag 5 three slots away.
    m_view->setContentOffset(CCPoint(-600, 0), false);
    // Scale falls by 1/6 per slot from 0.5 at the centre, and opacity and z follow it, truncated:
    // one slot off gives 169 and 84, two give 84 and 42. Three slots off is still visible at scale
    // 0; four or more, tags 6 and 7, are hidden.
    const struct
    {
        int tag;
        bool visible;
        float scale;
        int opacity;
        int z;
    } expected[] = {{0, true, 1.0f / 6, 84, 42}, {1, true, 1.0f / 3, 169, 84}, {2, true, 0.5f, 255, 127},
                    {3, true, 1.0f / 3, 169, 84},  {4, true, 1.0f / 6, 84, 42}, {5, true, 0, 0, 0},
                    {6, false, 0, 0, 0},           {7, false, 0, 0, 0}};
    for (const auto& e : expected)
    {
        CCSprite* sprite = item(e.tag);
        EXPECT_EQ(sprite->isVisible(), e.visible) << e.tag;
        EXPECT_NEAR(sprite->getScale(), e.scale, 1e-5) << e.tag;
        EXPECT_EQ(sprite->getOpacity(), e.opacity) << e.tag;
        EXPECT_EQ(sprite->getZOrder(), e.z) << e.tag;
    }
    const CCPoint centre = item(2)->getPosition() + m_view->getContainer()->getPosition();
    EXPECT_TRUE(centre.equals(CCPoint(300, 400)));
    // Set while still: the centred item is reported.
    EXPECT_EQ(m_view->getShowIdx(), 3);
    CCDirector::sharedDirector()->drawScene();
    // Compared with the stored reference image, with a tolerance of 2.
    EXPECT_TRUE(matchesReference(readPixels(0, 0, 640, 720), "pet_carousel_offset_600", 2));
}

// An offset that is not a number hides every item; a real one lays them out again.
TEST_F(Carousel, AnOffsetThatIsNotANumberHidesTheItems)
{
    m_view->setContentOffset(CCPoint(NAN, 0), false);
    for (int tag = 0; tag < kItems; ++tag)
    {
        EXPECT_FALSE(item(tag)->isVisible()) << tag;
        EXPECT_EQ(item(tag)->getScale(), 0.0f) << tag;
        EXPECT_EQ(item(tag)->getOpacity(), 0) << tag;
    }
    m_view->setContentOffset(CCPoint(-600, 0), false);
    EXPECT_TRUE(item(2)->isVisible());
    EXPECT_NEAR(item(2)->getScale(), 0.5f, 1e-5);
    EXPECT_EQ(m_view->getShowIdx(), 3);
}

TEST_F(Carousel, AFlingSettlesOnOneItemAndReportsItOnce)
{
    const int before = selections();
    // A 300-pixel drag to the left in four moves, with a frame between the moves.
    begin(1, 500, 400);
    move(1, 480, 400);
    frame();
    move(1, 400, 400);
    frame();
    move(1, 300, 400);
    frame();
    move(1, 200, 400);
    end(1, 200, 400);
    frames(10);
    // Ten frames after release the view is still moving, and nothing may be reported yet.
    EXPECT_EQ(selections(), before) << "reported while still moving";
    frames(300);
    EXPECT_EQ(selections(), before + 1);
    const float x = m_view->getContentOffset().x;
    // The view comes to rest on a slot edge past the first slot; for example x = -900 gives index
    // 4.
    EXPECT_FLOAT_EQ(std::fmod(x, 300.0f), 0.0f);
    EXPECT_LT(x, -300.0f);
    EXPECT_EQ(m_view->getShowIdx(), static_cast<int>(-x / 300) + 1);
    EXPECT_NEAR(m_view->getTouchBeganPoint().x, 500, 1e-3);
    EXPECT_NEAR(m_view->getTouchBeganPoint().y, 400, 1e-3);
}

TEST_F(Carousel, TheDragSoundPlaysOncePerTouch)
{
    EXPECT_EQ(m_view->GetSoudPath(), "");
    m_view->setSoundPath("sfx/drag.wav");
    // A null path leaves the last one in place.
    m_view->setSoundPath(nullptr);
    EXPECT_EQ(m_view->GetSoudPath(), "sfx/drag.wav");
    begin(1, 500, 400);
    move(1, 480, 400);
    move(1, 460, 400);
    move(1, 440, 400);
    end(1, 440, 400);
    // Three moves in one touch play the sound once.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"sfx/drag.wav"});
    frames(300);
    begin(1, 500, 400);
    move(1, 490, 400);
    // A second touch plays it again even though it is cancelled rather than ended.
    cancel(1, 490, 400);
    EXPECT_EQ(m_sounds.size(), 2u);
}

TEST_F(Carousel, JumpsToAnItemAndSortsEqualTagsStably)
{
    m_view->scrollToIdx(4);
    // The index passed counts from 0: 4 * 300 = 1200, while getShowIdx reports that item as 5.
    EXPECT_FLOAT_EQ(m_view->getContentOffset().x, -1200);
    EXPECT_EQ(m_view->getShowIdx(), 5);

    PetScrollView* other = PetScrollView::create();
    CCNode* first = CCNode::create();
    CCNode* second = CCNode::create();
    CCNode* low = CCNode::create();
    other->addChild(first, 0, 5);
    other->addChild(second, 0, 5);
    other->addChild(low, 0, 1);
    other->setScrollViewChildren();
    CCArray* items = other->getPetDelegate()->getItems();
    // Sorted by tag: tag 1 first, then the two tag-5 nodes in the order they were added.
    ASSERT_EQ(items->count(), 3u);
    EXPECT_EQ(items->objectAtIndex(0), low);
    EXPECT_EQ(items->objectAtIndex(1), first);
    EXPECT_EQ(items->objectAtIndex(2), second);
}


// The view holds its delegate: a carousel whose delegate's parent is gone still lays its
// items out. Nothing is reported before the first layout.
TEST_F(Carousel, TheViewKeepsItsDelegateWhenTheParentGoes)
{
    PetScrollView* view = PetScrollView::create();
    ASSERT_NE(view, nullptr);
    view->retain();
    EXPECT_EQ(view->getShowIdx(), 0);
    view->setDelegateParent(CCNode::create());
    for (int tag = 0; tag < 3; ++tag)
    {
        CCSprite* sprite = CCSprite::create();
        sprite->setTextureRect(CCRect(0, 0, 200, 200));
        view->addChild(sprite, 0, tag);
    }
    // Drains the autorelease pool; the node given as delegate parent is kept by nothing in this
    // test, so the view goes on without it.
    CCPoolManager::sharedPoolManager()->pop();
    view->setScrollViewChildren();
    view->scrollToIdx(1);
    EXPECT_EQ(view->getShowIdx(), 2);
    // Scrolled to it, item 1 sits in the centre at the full 0.5 scale.
    EXPECT_NEAR(view->getContainer()->getChildByTag(1)->getScale(), 0.5f, 1e-5);
    view->release();
}

}
