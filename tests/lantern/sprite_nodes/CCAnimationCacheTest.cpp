/*
 * Checks how CCAnimationCache reads animation property lists and stores the animations by name.
 * Each list is built as XML from the plistxml helpers (key, dict, entry, array, real, integer) and
 * written into the bundle by the SpriteTest fixture. SetUp writes a 16 by 16 sheet image and a
 * sheet list with frames a, b and c. Tests then make those frames known either by loading the
 * sheet into the shared sprite frame cache or through a format-2 spritesheets entry. Afterwards
 * they look the animations up by name: unknown frame names, malformed entries and unreadable files
 * must add nothing, or fewer frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "SpriteTestFixture.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCAnimationFrame.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

using namespace lantern;
using namespace lantern_test::plistxml;

namespace {

// Builds three identical 4 by 4 frames at the origin, named a, b and c. Any other frame name used
// below is unknown to the sprite frame cache.
std::string frameSheet()
{
    std::string frames;
    for (const char* name : {"a", "b", "c"})
    {
        frames += key(name) + dict(entry("frame", "{{0,0},{4,4}}") + entry("offset", "{0,0}") +
                                   entry("sourceSize", "{4,4}"));
    }
    return spriteSheet(frames, 2);
}

// Builds one format-2 frame entry: the sprite frame name, its delay units as a real, and optional
// extra keys placed inside the same dictionary, such as a notification.
std::string v2Frame(const char* name, double units, const std::string& extra = "")
{
    return dict(entry("spriteframe", name) + key("delayUnits") + real(units) + extra);
}

class AnimationCache : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        // The ASSERT in SetUp stops the test if the sheet image cannot be written.
        ASSERT_NE(writeSheetPng("anim/frames.png", 16, 16), nullptr);
        writeBundleFile("anim/frames.plist", frameSheet());
    }

    // Both accessors return process-wide shared caches, so the tests reach the same instances the
    // loader fills.
    static CCAnimationCache* cache() { return CCAnimationCache::sharedAnimationCache(); }
    static CCSpriteFrameCache* frames() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }

    // The cast relies on the animation's frame array holding CCAnimationFrame objects.
    static CCAnimationFrame* frameOf(CCAnimation* animation, unsigned int i)
    {
        return static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
    }
};

}

TEST_F(AnimationCache, FormatOneListsFrameNamesWithOneDelay)
{
    frames()->addSpriteFramesWithFile("anim/frames.plist");
    // A format-1 list without properties. walk names a, the unknown x, and c, with one delay;
    // ghost has only unknown frames; broken gives a string where an array belongs.
    writeBundleFile("anim/v1.plist",
                    plist(dict(key("animations") +
                               dict(key("walk") + dict(key("frames") + array(string("a") + string("x") + string("c")) +
                                                       key("delay") + real(0.2)) +
                                    key("ghost") + dict(key("frames") + array(string("x") + string("y"))) +
                                    key("broken") + dict(key("frames") + string("a"))))));
    cache()->addAnimationsWithFile("anim/v1.plist");

    CCAnimation* walk = cache()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    // Dropping x leaves 2 frames at one unit each, so the total is 2 units and the single delay
    // becomes the delay per unit, 0.2.
    ASSERT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.2f);
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 2.0f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_EQ(cache()->animationByName("ghost"), nullptr) << "no known frame: not stored";
    // A frames value that is not an array stores no animation.
    EXPECT_EQ(cache()->animationByName("broken"), nullptr);
}

TEST_F(AnimationCache, FormatTwoCarriesDelayUnitsLoopsRestoreAndNotifications)
{
    // In attack, frames a (1 unit), b (2 units, with a notification), the unknown x (5 units) and
    // c (1 unit). Dropping x leaves 3 frames and 1 + 2 + 1 = 4 units, so the duration is 4 * 0.05
    // = 0.2.
    const std::string animations =
        key("attack") + dict(key("delayPerUnit") + real(0.05) + key("restoreOriginalFrame") + boolean(true) +
                             key("frames") +
                             array(v2Frame("a", 1) +
                                   v2Frame("b", 2, key("notification") + dict(entry("hit", "yes"))) +
                                   v2Frame("x", 5) + v2Frame("c", 1))) +
        key("once") + dict(key("loops") + integer(0) + key("frames") + array(v2Frame("a", 1))) +
        key("thrice") + dict(key("loops") + integer(3) + key("frames") + array(v2Frame("a", 1))) +
        key("unknown") + dict(key("frames") + array(v2Frame("x", 1)));
    // Format 2 lists the sheet under spritesheets, so the loader itself makes a, b and c known;
    // this test never loads the sheet directly.
    writeBundleFile("anim/v2.plist",
                    plist(dict(key("animations") + dict(animations) + key("properties") +
                               dict(key("format") + integer(2) + key("spritesheets") +
                                    array(string("anim/frames.plist"))))));
    cache()->addAnimationsWithFile("anim/v2.plist");

    CCAnimation* attack = cache()->animationByName("attack");
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(attack->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(attack->getDuration(), 0.2f);
    // Without a loops key, the loop count defaults to 1.
    EXPECT_EQ(attack->getLoops(), 1u);
    EXPECT_TRUE(attack->getRestoreOriginalFrame());
    // The notification dictionary becomes the frame's user info; a frame without one keeps null.
    ASSERT_NE(frameOf(attack, 1)->getUserInfo(), nullptr);
    EXPECT_STREQ(frameOf(attack, 1)->getUserInfo()->valueForKey("hit")->getCString(), "yes");
    EXPECT_EQ(frameOf(attack, 0)->getUserInfo(), nullptr);

    // An explicit loops value of 0 is kept as 0, not replaced by the default of 1.
    EXPECT_EQ(cache()->animationByName("once")->getLoops(), 0u);
    EXPECT_EQ(cache()->animationByName("thrice")->getLoops(), 3u);
    CCAnimation* unknown = cache()->animationByName("unknown");
    ASSERT_NE(unknown, nullptr) << "format 2 keeps an animation without frames";
    EXPECT_EQ(unknown->getFrames()->count(), 0u);
    EXPECT_FLOAT_EQ(unknown->getTotalDelayUnits(), 0.0f);
}

TEST_F(AnimationCache, AnimationsKeepTheirOwnCopiesOfTheSpriteFrames)
{
    // In format 1 the sheet must be loaded beforehand, because the list itself names no sheets.
    frames()->addSpriteFramesWithFile("anim/frames.plist");
    writeBundleFile("anim/v1.plist",
                    plist(dict(key("animations") + dict(key("walk") + dict(key("frames") + array(string("a")))))));
    cache()->addAnimationsWithFile("anim/v1.plist");
    CCSpriteFrame* cached = frames()->spriteFrameByName("a");

    CCAnimation* walk = cache()->animationByName("walk");
    // The animation holds its own CCSpriteFrame object, not the cached one. It therefore keeps its
    // 4 by 4 rect after every cached frame is removed.
    EXPECT_NE(frameOf(walk, 0)->getSpriteFrame(), cached);
    frames()->removeSpriteFrames();
    EXPECT_TRUE(frameOf(walk, 0)->getSpriteFrame()->getRect().equals(CCRect(0, 0, 4, 4)));
}

TEST_F(AnimationCache, PropertiesWithoutAFormatLoadTheSheetsButNoAnimation)
{
    // Properties without a format key still load the listed sheets, but store none of the
    // animations.
    writeBundleFile("anim/noformat.plist",
                    plist(dict(key("animations") + dict(key("walk") + dict(key("frames") + array(string("a")))) +
                               key("properties") + dict(key("spritesheets") + array(string("anim/frames.plist"))))));
    cache()->addAnimationsWithFile("anim/noformat.plist");

    EXPECT_EQ(cache()->animationByName("walk"), nullptr);
    EXPECT_NE(frames()->spriteFrameByName("a"), nullptr);
}

TEST_F(AnimationCache, NamesAreStoredReplacedAndRemoved)
{
    CCAnimation* first = CCAnimation::create();
    CCAnimation* second = CCAnimation::create();
    // Adding under a name already used replaces the stored animation.
    cache()->addAnimation(first, "run");
    EXPECT_EQ(cache()->animationByName("run"), first);
    cache()->addAnimation(second, "run");
    EXPECT_EQ(cache()->animationByName("run"), second);
    EXPECT_EQ(cache()->animationByName("never"), nullptr);
    // A null name finds nothing, and removing with a null name leaves the stored entries
    // untouched.
    EXPECT_EQ(cache()->animationByName(nullptr), nullptr);

    cache()->removeAnimationByName(nullptr);
    EXPECT_EQ(cache()->animationByName("run"), second);
    cache()->removeAnimationByName("run");
    EXPECT_EQ(cache()->animationByName("run"), nullptr);
}

TEST_F(AnimationCache, UnreadableOrOddListsAddNothing)
{
    // The inputs are an unterminated document, a missing file, an unknown format 9, an animations
    // value that is an array, a null file name and a null dictionary. None of them stores walk,
    // although frame a is known.
    writeBundleFile("anim/broken.plist", "<plist><dict>");
    writeBundleFile("anim/v9.plist",
                    plist(dict(key("animations") + dict(key("walk") + dict(key("frames") + array(string("a")))) +
                               key("properties") + dict(key("format") + integer(9)))));
    writeBundleFile("anim/flat.plist", plist(dict(key("animations") + array(string("walk")))));
    frames()->addSpriteFramesWithFile("anim/frames.plist");

    cache()->addAnimationsWithFile("anim/broken.plist");
    cache()->addAnimationsWithFile("anim/missing.plist");
    cache()->addAnimationsWithFile("anim/v9.plist");
    cache()->addAnimationsWithFile("anim/flat.plist");
    cache()->addAnimationsWithFile(nullptr);
    cache()->addAnimationsWithDictionary(nullptr);

    EXPECT_EQ(cache()->animationByName("walk"), nullptr);
}
