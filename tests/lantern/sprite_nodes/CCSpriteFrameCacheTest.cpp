/*
 * Checks how the shared sprite frame cache reads property-list sprite sheets into named frames,
 * and what it does on failures and removals. Each test writes a list with the fixture's plist
 * helpers, loads it through one of the addSpriteFramesWithFile forms, and then looks frames up by
 * name. The cases cover the four sheet formats, aliases, names that are already known, lists read
 * only once under any spelling of their path, and how the texture is found. They also cover broken
 * input and removal by name, file, texture, unused state and all at once. SetUp always creates
 * ui/pack.png first, so lists in ui/ that name pack.png, or are themselves called pack.plist,
 * resolve to that texture.
 */
#include <gtest/gtest.h>

#include <string>

#include "SpriteTestFixture.h"
#include "cocoa/CCDictionary.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;
using namespace lantern_test::plistxml;

namespace {

// One frame of each format, all meaning the same kind of values.
const std::string kFormat0Frame =
    key("zero") + dict(key("x") + real(2) + key("y") + real(4) + key("width") + real(30) + key("height") + real(40) +
                       key("offsetX") + real(1.5) + key("offsetY") + real(-2) + key("originalWidth") + integer(-64) +
                       key("originalHeight") + integer(48));
// Carries a rotated key set to true, yet the case table expects false, so format 1 ignores
// rotation.
const std::string kFormat1Frame =
    key("one") + dict(entry("frame", "{{2,4},{30,40}}") + key("rotated") + boolean(true) +
                      entry("offset", "{1,-2}") + entry("sourceSize", "{34,44}"));
// Same body as format 1, but here the rotated key is honoured.
const std::string kFormat2Frame =
    key("two") + dict(entry("frame", "{{2,4},{30,40}}") + key("rotated") + boolean(true) +
                      entry("offset", "{1,-2}") + entry("sourceSize", "{34,44}"));
// The textureRect size of 99x99 is not used: the expected rect is 30x40 from spriteSize, so only
// the textureRect origin counts. The two aliases become extra names for the same frame.
const std::string kFormat3Frame =
    key("three") + dict(entry("spriteSize", "{30,40}") + entry("spriteOffset", "{1,-2}") +
                        entry("spriteSourceSize", "{34,44}") + entry("textureRect", "{{2,4},{99,99}}") +
                        key("textureRotated") + boolean(true) + key("aliases") +
                        array(string("three-a") + string("three-b")));

class SpriteFrameCache : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        // Every later lookup compares frame textures against this pointer, so the texture must
        // exist before any list is loaded.
        m_texture = writeSheetPng("ui/pack.png", 64, 64);
        ASSERT_NE(m_texture, nullptr);
    }

    // A lookup of an unknown or removed name gives nullptr.
    static CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
    static CCSpriteFrame* frame(const char* name) { return cache()->spriteFrameByName(name); }

    CCTexture2D* m_texture = nullptr;
};

// The expected result for one format, all in pixels. original is the untrimmed source size.
struct FormatCase
{
    int format;
    std::string frameXml;
    const char* name;
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize original;
};

}

TEST_F(SpriteFrameCache, EveryFormatGivesRectOffsetRotationAndUntrimmedSize)
{
    // Worked values: format 0 reads originalWidth -64 as 64 and keeps the 1.5 offset. Format 1
    // reports no rotation despite its key. Format 3 reports a 30x40 rect despite its 99x99
    // textureRect.
    const FormatCase cases[] = {
        {0, kFormat0Frame, "zero", CCRect(2, 4, 30, 40), false, CCPoint(1.5f, -2), CCSize(64, 48)},
        {1, kFormat1Frame, "one", CCRect(2, 4, 30, 40), false, CCPoint(1, -2), CCSize(34, 44)},
        {2, kFormat2Frame, "two", CCRect(2, 4, 30, 40), true, CCPoint(1, -2), CCSize(34, 44)},
        {3, kFormat3Frame, "three", CCRect(2, 4, 30, 40), true, CCPoint(1, -2), CCSize(34, 44)},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        // Each format gets its own list name, so a list already read under one name cannot make a
        // later one-argument call skip it.
        const std::string name = "ui/format" + std::to_string(c.format) + ".plist";
        writeBundleFile(name, spriteSheet(c.frameXml, c.format, "pack.png"));
        cache()->addSpriteFramesWithFile(name.c_str());

        CCSpriteFrame* f = frame(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->getRectInPixels().equals(c.rect));
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_TRUE(f->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(f->getOriginalSizeInPixels().equals(c.original));
        // The list is ui/formatN.plist and names pack.png, so the texture is looked up beside it,
        // at ui/pack.png.
        EXPECT_EQ(f->getTexture(), m_texture);
    }
}

TEST_F(SpriteFrameCache, MissingMetadataMeansFormatZeroAndMissingKeysReadAsZero)
{
    // The plist has no metadata key at all, and the frame called "empty" has an empty dictionary.
    writeBundleFile("ui/bare.plist", plist(dict(key("frames") + dict(key("empty") + dict("") + kFormat0Frame))));
    cache()->addSpriteFramesWithFile("ui/bare.plist", m_texture);

    ASSERT_NE(frame("zero"), nullptr);
    EXPECT_TRUE(frame("zero")->getOriginalSizeInPixels().equals(CCSize(64, 48)));
    ASSERT_NE(frame("empty"), nullptr);
    // With every key missing, the rect and the untrimmed size all read as zero.
    EXPECT_TRUE(frame("empty")->getRectInPixels().equals(CCRectZero));
    EXPECT_TRUE(frame("empty")->getOriginalSizeInPixels().equals(CCSizeZero));
}

TEST_F(SpriteFrameCache, TheSmallestUntrimmedWidthStillReadsAsItsMagnitude)
{
    // -2147483648 is the smallest 32-bit int and has no positive int counterpart. The float
    // 2147483648 shows the magnitude is still taken.
    writeBundleFile("ui/min.plist",
                    spriteSheet(key("min") + dict(key("originalWidth") + integer(-2147483648L)), 0));
    cache()->addSpriteFramesWithFile("ui/min.plist", m_texture);
    ASSERT_NE(frame("min"), nullptr);
    EXPECT_FLOAT_EQ(frame("min")->getOriginalSizeInPixels().width, 2147483648.0f);
}

TEST_F(SpriteFrameCache, RotatedFormatTwoFrameAtContentScaleTwoHalvesThePoints)
{
    setContentScaleFactor(2.0f);
    writeBundleFile("ui/two.plist", spriteSheet(kFormat2Frame, 2));
    cache()->addSpriteFramesWithFile("ui/two.plist", m_texture);

    CCSpriteFrame* f = frame("two");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->getRectInPixels().equals(CCRect(2, 4, 30, 40)));
    // At content scale 2 the pixel rect 2,4,30,40 becomes 1,2,15,20 in points. Rotation does not
    // swap the rect's width and height.
    EXPECT_TRUE(f->getRect().equals(CCRect(1, 2, 15, 20)));
    EXPECT_TRUE(f->isRotated());
}

TEST_F(SpriteFrameCache, AliasesFindTheirFrameAndGoWithIt)
{
    writeBundleFile("ui/three.plist", spriteSheet(kFormat3Frame, 3));
    cache()->addSpriteFramesWithFile("ui/three.plist", m_texture);
    CCSpriteFrame* three = frame("three");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(frame("three-a"), three);
    EXPECT_EQ(frame("three-b"), three);

    // Removing by an alias removes the frame itself. Afterwards the frame's own name and its other
    // alias also give nullptr.
    cache()->removeSpriteFrameByName("three-b");

    EXPECT_EQ(frame("three"), nullptr);
    EXPECT_EQ(frame("three-b"), nullptr);
    EXPECT_EQ(frame("three-a"), nullptr) << "the other alias points at a removed frame";
    EXPECT_EQ(frame("never-known"), nullptr);
}

// Scripts ask for names to learn whether a sheet holds them: a miss is an answer, not an error.
TEST_F(SpriteFrameCache, UnknownNamesGiveNullWithoutALogLine)
{
    writeBundleFile("ui/three.plist", spriteSheet(kFormat3Frame, 3));
    cache()->addSpriteFramesWithFile("ui/three.plist", m_texture);
    cache()->removeSpriteFrameByName("three");

    // Stdout is captured so the test can prove that neither kind of miss prints anything.
    testing::internal::CaptureStdout();
    CCSpriteFrame* unknown = frame("never-known");
    // An alias whose frame was removed is a miss just like a name never seen.
    CCSpriteFrame* dangling = frame("three-a");
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(dangling, nullptr);
    EXPECT_EQ(log, "");
}

TEST_F(SpriteFrameCache, KnownNamesAreSkippedWithTheirAliases)
{
    CCSpriteFrame* mine = CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 1, 1));
    // The name is taken before the sheet is read.
    cache()->addSpriteFrame(mine, "three");
    writeBundleFile("ui/three.plist", spriteSheet(kFormat3Frame, 3));
    cache()->addSpriteFramesWithFile("ui/three.plist", m_texture);

    // The existing frame keeps its name, and the sheet's "three" is skipped together with its
    // aliases, so "three-a" is never registered.
    EXPECT_EQ(frame("three"), mine);
    EXPECT_EQ(frame("three-a"), nullptr);
}

TEST_F(SpriteFrameCache, AListIsReadOnceUntilUnusedFramesAreRemoved)
{
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat2Frame, 2));
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    CCSpriteFrame* kept = frame("two");
    ASSERT_NE(kept, nullptr);
    // The extra retain makes the frame count as used outside the cache, so
    // removeUnusedSpriteFrames must keep it. It is released at the end.
    kept->retain();

    // A second read would find the new frame.
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat2Frame + kFormat1Frame, 2));
    // The one-argument form has already read this list, so the rewritten file is not read again.
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    EXPECT_EQ(frame("one"), nullptr);

    CCSpriteFrame* unused = new CCSpriteFrame();
    unused->initWithTexture(m_texture, CCRect(0, 0, 1, 1));
    cache()->addSpriteFrame(unused, "unused");
    // After this release only the cache holds the frame, so it counts as unused.
    unused->release();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(frame("unused"), nullptr);
    EXPECT_EQ(frame("two"), kept) << "a frame held elsewhere stays";

    // The list is read again here, which shows removeUnusedSpriteFrames also forgets which lists
    // were read.
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    EXPECT_NE(frame("one"), nullptr);
    EXPECT_EQ(frame("two"), kept) << "only missing frames are added";
    kept->release();
}

TEST_F(SpriteFrameCache, EverySpellingOfAListsNameReadsItOnce)
{
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat2Frame, 2));
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    ASSERT_NE(frame("two"), nullptr);
    // A second read would find the new frame.
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat2Frame + kFormat1Frame, 2));
    // All four spellings reduce to ui/pack.plist, so each counts as the list already read.
    for (const char* spelling : {"./ui/pack.plist", "ui//pack.plist", "ui/x/../pack.plist", "././ui/./pack.plist"})
    {
        cache()->addSpriteFramesWithFile(spelling);
        EXPECT_EQ(frame("one"), nullptr) << spelling;
    }
    // Removed under one spelling, the list is read again under another.
    cache()->removeSpriteFramesFromFile("./ui/pack.plist");
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    EXPECT_NE(frame("one"), nullptr);
}

TEST_F(SpriteFrameCache, TheTextureIsTheListsNameOrItsTextureFileNameBesideIt)
{
    CCTexture2D* other = writeSheetPng("ui/sheet.png", 8, 8);
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat1Frame, 1));
    // The third argument names the texture file, which is looked up in the list's own directory:
    // ui/sheet.png.
    writeBundleFile("ui/named.plist", spriteSheet(kFormat2Frame, 2, "sheet.png"));

    cache()->addSpriteFramesWithFile("ui/pack.plist");
    cache()->addSpriteFramesWithFile("ui/named.plist");

    ASSERT_NE(frame("one"), nullptr);
    EXPECT_EQ(frame("one")->getTexture(), m_texture);
    ASSERT_NE(frame("two"), nullptr);
    EXPECT_EQ(frame("two")->getTexture(), other);
}

TEST_F(SpriteFrameCache, AMissingTextureAddsNothingAndIsTriedAgainLater)
{
    writeBundleFile("ui/later.plist", spriteSheet(kFormat1Frame, 1));
    cache()->addSpriteFramesWithFile("ui/later.plist");
    // The two-argument form with a texture file that does not exist adds nothing either.
    cache()->addSpriteFramesWithFile("ui/later.plist", "ui/absent.png");
    EXPECT_EQ(frame("one"), nullptr);

    writeSheetPng("ui/later.png", 8, 8);
    // The earlier failures did not mark the list as read, so it is read now that ui/later.png
    // exists.
    cache()->addSpriteFramesWithFile("ui/later.plist");
    EXPECT_NE(frame("one"), nullptr);
}

TEST_F(SpriteFrameCache, BrokenListsAndUnknownFormatsAddNothing)
{
    // The XML is cut off, so it cannot be parsed.
    writeBundleFile("ui/broken.plist", "<plist><dict><key>frames");
    // Format 4 is not a known format.
    writeBundleFile("ui/future.plist", spriteSheet(kFormat1Frame, 4));
    // frames holds an array instead of a dictionary.
    writeBundleFile("ui/odd.plist", plist(dict(key("frames") + array(string("x")))));
    // One entry is a string instead of a dictionary, and one frame's aliases is a string instead
    // of an array.
    writeBundleFile("ui/entries.plist",
                    spriteSheet(key("notadict") + string("x") + key("three") +
                                    dict(entry("spriteSize", "{2,2}") + key("aliases") + string("not-an-array")),
                                3));

    cache()->addSpriteFramesWithFile("ui/broken.plist");
    cache()->addSpriteFramesWithFile("ui/missing.plist");
    cache()->addSpriteFramesWithFile("ui/future.plist", m_texture);
    cache()->addSpriteFramesWithFile("ui/odd.plist", m_texture);
    cache()->addSpriteFramesWithFile("ui/entries.plist", m_texture);
    // A null dictionary is accepted and adds nothing.
    cache()->addSpriteFramesWithDictionary(nullptr, m_texture);
    // Removing a list that was never loaded is accepted too.
    cache()->removeSpriteFramesFromFile("ui/broken.plist");

    EXPECT_EQ(frame("one"), nullptr);
    EXPECT_EQ(frame("notadict"), nullptr);
    // Only the well-formed entry in entries.plist survives. Its bad aliases value is ignored, and
    // its size comes from spriteSize.
    ASSERT_NE(frame("three"), nullptr);
    EXPECT_TRUE(frame("three")->getRectInPixels().size.equals(CCSize(2, 2)));
}

TEST_F(SpriteFrameCache, TheTwoArgumentFormsReadTheListOnEveryCall)
{
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat1Frame, 1));
    cache()->addSpriteFramesWithFile("ui/pack.plist", m_texture);
    cache()->removeSpriteFrameByName("one");
    // Unlike the one-argument form, this call reads the list again even though it was read before.
    // The texture file name resolves to the same cached m_texture.
    cache()->addSpriteFramesWithFile("ui/pack.plist", "ui/pack.png");
    ASSERT_NE(frame("one"), nullptr);
    EXPECT_EQ(frame("one")->getTexture(), m_texture);
}

TEST_F(SpriteFrameCache, RemovalByFileByDictionaryByTextureAndAll)
{
    CCTexture2D* other = writeSheetPng("ui/other.png", 8, 8);
    writeBundleFile("ui/pack.plist", spriteSheet(kFormat1Frame + kFormat2Frame, 2));
    writeBundleFile("ui/other.plist", spriteSheet(kFormat0Frame, 0));
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    cache()->addSpriteFramesWithFile("ui/other.plist");
    // This frame holds only a file name, but its texture resolves to other, so removal by texture
    // catches it too.
    cache()->addSpriteFrame(CCSpriteFrame::create("ui/other.png", CCRect(0, 0, 2, 2)), "by-file-name");

    cache()->removeSpriteFramesFromTexture(other);
    EXPECT_EQ(frame("zero"), nullptr);
    EXPECT_EQ(frame("by-file-name"), nullptr);
    EXPECT_NE(frame("one"), nullptr);

    // Removes every frame named in the list and forgets the list itself.
    cache()->removeSpriteFramesFromFile("ui/pack.plist");
    EXPECT_EQ(frame("one"), nullptr);
    EXPECT_EQ(frame("two"), nullptr);
    // The list was forgotten, so the one-argument form reads it again.
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    EXPECT_NE(frame("two"), nullptr);

    writeBundleFile("ui/three.plist", spriteSheet(kFormat3Frame, 3));
    cache()->addSpriteFramesWithFile("ui/three.plist");
    // Removes every frame and alias, and forgets every list that was read, so pack.plist is read
    // again below.
    cache()->removeSpriteFrames();
    EXPECT_EQ(frame("two"), nullptr);
    EXPECT_EQ(frame("three-a"), nullptr);
    cache()->addSpriteFramesWithFile("ui/pack.plist");
    EXPECT_NE(frame("two"), nullptr);
}
