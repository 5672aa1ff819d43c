/*
 * Tests SuperAnimNode and its managers against real files. The SuperAnimNodeDraw fixture writes
 * small PNG images and .sam animations in SetUp. Each case then loads them through SuperAnimDefMgr
 * or SuperAnimNode::create, draws into the test surface, and checks pixels, draw calls, logged
 * message boxes and the counts of definitions and sprites. Nodes made by held are retained and
 * listed in m_nodes, so TearDown can clean them up before it pops the autorelease pool and unloads
 * every definition. The sprite manager must be empty only after those steps, so every case also
 * checks that sprites are released. SuperAnimNodeSheet adds a sprite sheet beside one animation,
 * to test that drawn images are checked against the sheet's size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "SuperAnimDefMgr.h"
#include "SuperAnimNode.h"
#include "SuperAnimSprite.h"
#include "SuperAnimSpriteMgr.h"
#include "cocoa/CCPoolManager.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CountingGL.h"
#include "support/LogLines.h"
#include "support/SamWriter.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace SuperAnim;
using namespace lantern;
using namespace lantern_test;

namespace {

// Pure colours for halves; pixelsOf finds them again with a tolerance per channel, so antialiased
// edges of other colours don't count.
const uint8_t kRed[3] = {255, 0, 0};
const uint8_t kGreen[3] = {0, 255, 0};
const uint8_t kBlue[3] = {0, 0, 255};
const uint8_t kYellow[3] = {255, 255, 0};

// A 20 x 10 image in two halves, left and right.
std::vector<uint8_t> halves(const uint8_t left[3], const uint8_t right[3])
{
    // RGBA, four bytes a pixel, rows from y 0: 20 * 10 * 4 = 800 bytes for the 20 x 10 image each
    // caller writes.
    std::vector<uint8_t> pixels(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 20; ++x)
        {
            // Columns 0 to 9 take left and 10 to 19 take right; alpha is opaque everywhere.
            const uint8_t* c = x < 10 ? left : right;
            // Pixel (x, y) starts at byte (y * 20 + x) * 4; for (3, 2) that is 43 * 4 = 172.
            uint8_t* p = &pixels[(y * 20 + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return pixels;
}

SamImage image(const char* name, int16_t width, int16_t height)
{
    SamImage result;
    result.name = name;
    result.width = width;
    result.height = height;
    return result;
}

// One object of the image between two keyframes: at (20, 20) on frame 0, turned by 0.5
// rad at (60, 50) on frame 1; the animation is 100 x 80 and plays at 10 frames a second.
SamFile twoKeyframes(const char* imageName)
{
    // Sizes and positions in the file are in twentieths of a pixel, since the reader divides them
    // by 20; so a 100 pixel wide animation is written as 100 * 20.
    SamFile file;
    file.frameRate = 10;
    file.width = 100 * 20;
    file.height = 80 * 20;
    file.images = {image(imageName, 20, 10)};
    SamFrame first;
    // Adds object 1 showing image 0, the file's only image.
    first.additions = {{1, 0}};
    SamMove place;
    place.word = 1;
    place.tx = 20 * 20;
    place.ty = 20 * 20;
    first.moves = {place};
    // A label on frame 0 and none after makes section "a" run over both frames, since the last
    // label runs to the last frame.
    first.label = "a";
    SamFrame second;
    SamMove turn;
    turn.word = 1;
    // Rotation is in thousandths of a radian: 500 is 0.5 rad.
    turn.rotation = 500;
    turn.tx = 60 * 20;
    turn.ty = 50 * 20;
    // Opaque white, the colour an added object already has, so only place and rotation change
    // between the keyframes.
    turn.color = SamColor{255, 255, 255, 255};
    second.moves = {turn};
    file.frames = {first, second};
    return file;
}

// Counts pixels whose three channels each lie within 7 of (r, g, b) and whose alpha is not zero;
// each match adds the bool as 1.
int pixelsOf(const RGBAImage& image, int r, int g, int b)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = image.at(x, y);
            count += std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8 && p[3] > 0;
        }
    }
    return count;
}

// A sheet frame entry: the frame's rectangle in the sheet, neither trimmed nor turned.
std::string sheetFrame(const std::string& name, int x, int width, int height)
{
    // A size string such as {20,10}; it is both the frame's size and its source size, since
    // nothing is trimmed.
    const std::string size = "{" + std::to_string(width) + "," + std::to_string(height) + "}";
    // The frame lies on row 0 of the sheet at column x; for sub.png at x 20 the rectangle reads
    // {{20,0},{20,10}}.
    return "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + ",0}," + size +
           "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>" + size + "</string></dict>";
}

// Base fixture: it writes three 20 x 10 two-colour images and two identical animations, walk and
// run, that both name the image box.
class SuperAnimNodeDraw : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        writePngFile("anim/box.png", 20, 10, halves(kRed, kGreen));
        writePngFile("anim/sub.png", 20, 10, halves(kBlue, kYellow));
        writePngFile("anim/other.png", 20, 10, halves(kYellow, kBlue));
        // walk and run name the same image in the same directory, so they share one box sprite.
        writeBytes("anim/walk.sam", samBytes(twoKeyframes("box")));
        writeBytes("anim/run.sam", samBytes(twoKeyframes("box")));
    }

    void TearDown() override
    {
        // Nodes go first, so their holds on sprites are given up before the count is checked
        // below.
        while (!m_nodes.empty())
        {
            drop(m_nodes.back());
        }
        // Frees whatever was autoreleased during the case, so no autoreleased holder keeps a
        // sprite alive at the check.
        CCPoolManager::sharedPoolManager()->pop();
        SuperAnimDefMgr::GetInstance()->UnloadAllSuperAnim();
        // Every case must end with no sprites, so a sprite leaked by any case fails here.
        EXPECT_EQ(SuperAnimSpriteMgr::GetInstance()->spriteCount(), 0u);
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureTest::TearDown();
    }

    // A node held by the case until drop or the end of the case.
    SuperAnimNode* held(const char* path)
    {
        // The retain keeps the node alive across pool pops within a case; drop gives it back.
        SuperAnimNode* node = SuperAnimNode::create(path, 1, nullptr);
        EXPECT_NE(node, nullptr);
        if (node)
        {
            node->retain();
            m_nodes.push_back(node);
        }
        return node;
    }

    // Scheduled nodes are held by the scheduler until cleaned up.
    void drop(SuperAnimNode* node)
    {
        // node must be in m_nodes, that is, made by held and not dropped yet.
        m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), node));
        // Without cleanup the scheduler would keep the node, and with it its sprites, past this
        // release.
        node->cleanup();
        node->release();
    }

    SuperAnimNode* playing(const char* path, const CCPoint& position)
    {
        SuperAnimNode* node = held(path);
        if (!node)
        {
            return nullptr;
        }
        // In twoKeyframes files section "a" covers frames 0 and 1.
        node->PlaySection("a");
        // At 10 frames a second, 0.05 s moves the cursor by 0.5 frame, halfway between the
        // keyframes; the draw cases depend on this.
        node->update(0.05f);
        node->setPosition(position);
        return node;
    }

    std::vector<SuperAnimNode*> m_nodes;

    // Returns the text of each logged message box, which is whatever follows "Error: " on a line.
    static std::vector<std::string> messageBoxes(LogLines& log)
    {
        std::vector<std::string> boxes;
        for (const std::string& line : log.lines())
        {
            const size_t at = line.find("Error: ");
            if (at != std::string::npos)
            {
                // 7 is the length of "Error: ".
                boxes.push_back(line.substr(at + 7));
            }
        }
        return boxes;
    }
};

TEST_F(SuperAnimNodeDraw, ANodeDrawsNothingUntilASectionPlays)
{
    SuperAnimNode* node = held("anim/walk.sam");
    ASSERT_NE(node, nullptr);
    node->setPosition(CCPoint(60, 50));
    clearSurface();
    CountingGL counting;
    node->visit();
    // The counts accumulate over the life of counting; no section has played yet, so there are no
    // draws.
    EXPECT_EQ(counting.counts().drawCalls(), 0);
    node->PlaySection("a");
    node->visit();
    // One draw call for the node's single object.
    EXPECT_EQ(counting.counts().drawCalls(), 1);
    node->PlaySection("missing");
    node->visit();
    // The total is still 1: once an unknown section is asked for, the node draws nothing.
    EXPECT_EQ(counting.counts().drawCalls(), 1);
}

// Halfway between the keyframes: plain, mirrored across, mirrored up and down, and with
// the image substituted; each in its own 100 x 80 cell.
TEST_F(SuperAnimNodeDraw, DrawsBetweenKeyframesFlippedAndSubstituted)
{
    // The cells are 110 pixels apart across and 90 apart up; the 230 x 190 region read below
    // covers all four.
    SuperAnimNode* plain = playing("anim/walk.sam", CCPoint(60, 50));
    SuperAnimNode* flipX = playing("anim/walk.sam", CCPoint(170, 50));
    flipX->setFlipX(true);
    SuperAnimNode* flipY = playing("anim/walk.sam", CCPoint(60, 140));
    flipY->setFlipY(true);
    SuperAnimNode* replaced = playing("anim/walk.sam", CCPoint(170, 140));
    // Loads anim/sub.png as a sprite of its own, held for this node's substitution.
    replaced->replaceSprite("box", "anim/sub.png");
    clearSurface();
    for (SuperAnimNode* node : {plain, flipX, flipY, replaced})
    {
        node->visit();
    }
    EXPECT_TRUE(matchesReference(readPixels(0, 0, 230, 190), "superanim_keyframes_flips_substitution", 2));

    // The substitution ends and the animation's own image is back; the substitute is gone.
    const size_t loaded = SuperAnimSpriteMgr::GetInstance()->spriteCount();
    replaced->resumeSprite("box");
    // Resuming releases the substitute: one sprite fewer.
    EXPECT_EQ(SuperAnimSpriteMgr::GetInstance()->spriteCount(), loaded - 1);
    clearSurface();
    plain->visit();
    const RGBAImage reference = readPixels(0, 0, 110, 90);
    replaced->setPosition(CCPoint(60, 50));
    clearSurface();
    replaced->visit();
    // Exact equality: the resumed node at plain's position draws the same pixels that plain did.
    EXPECT_EQ(readPixels(0, 0, 110, 90).pixels, reference.pixels);
}

TEST_F(SuperAnimNodeDraw, ImagesComeFromFramesOrFilesBesideTheAnimation)
{
    // Registers a frame cut from other.png at (2, 1), 8 x 6, under the name hero.jpg, so that
    // image name resolves through the frame cache.
    CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("anim/other.png");
    ASSERT_NE(sheet, nullptr);
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(sheet, CCRect(2, 1, 8, 6)), "hero.jpg");
    // An all-white 4 x 4 file for the image named hero, found in anim/ beside the animation.
    writePngFile("anim/hero.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    SamFile file;
    // Five images: hero twice and ghost twice, to check sharing and that a missing image is
    // reported once.
    file.images = {image("hero", 4, 4), image("hero.jpg", 8, 6), image("ghost", 1, 1), image("hero", 4, 4),
                   image("ghost", 1, 1)};
    writeBytes("anim/fx.sam", samBytes(file));

    // Logging is captured from here on, so only the messages of this load are seen.
    LogLines log;
    SuperAnimMainDef* def = SuperAnimDefMgr::GetInstance()->Load_GetSuperAnimMainDef("anim/fx.sam");
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->images[0].sprite, nullptr);
    // sourcePath joins the animation's directory to the name as given, without adding .png.
    EXPECT_EQ(def->images[0].sprite->sourcePath, "anim/hero");
    EXPECT_FLOAT_EQ(def->images[0].sprite->getTextureRect().size.width, 4);
    ASSERT_NE(def->images[1].sprite, nullptr);
    EXPECT_EQ(def->images[1].sprite->sourcePath, "anim/hero.jpg");
    EXPECT_EQ(def->images[1].sprite->getTexture(), sheet);
    EXPECT_TRUE(def->images[1].sprite->getTextureRect().equals(CCRect(2, 1, 8, 6)));
    // Neither a frame nor a file is named ghost: its sprite is null, yet the load still succeeds.
    EXPECT_EQ(def->images[2].sprite, nullptr);
    EXPECT_EQ(def->images[3].sprite, def->images[0].sprite);
    // One box per missing path in a load, however many images name it.
    EXPECT_EQ(messageBoxes(log), std::vector<std::string>{"ghost is missing."});
    // A second load of the same path returns the cached definition.
    EXPECT_EQ(SuperAnimDefMgr::GetInstance()->Load_GetSuperAnimMainDef("anim/fx.sam"), def);
}

TEST_F(SuperAnimNodeDraw, AFileThatFailsCachesNothingAndKeepsNoSprite)
{
    SamFile file = twoKeyframes("box");
    // A negative frame count makes the reader refuse the file.
    file.frameCount = -2;
    writeBytes("anim/bad.sam", samBytes(file));
    SamFile magic = twoKeyframes("box");
    // A magic number other than the one samBytes writes by default.
    magic.magic = 0x2E53414E;
    writeBytes("anim/magic.sam", samBytes(magic));
    for (const char* path : {"anim/bad.sam", "anim/magic.sam", "anim/absent.sam"})
    {
        EXPECT_FALSE(SuperAnimDefMgr::GetInstance()->LoadSuperAnimMainDef(path)) << path;
        // A path that failed to load gives a handler that is not valid.
        EXPECT_FALSE(GetSuperAnimHandler(path).valid) << path;
    }
    EXPECT_EQ(SuperAnimDefMgr::GetInstance()->definitionCount(), 0u);
    // No sprite made for a refused file's images remains.
    EXPECT_EQ(SuperAnimSpriteMgr::GetInstance()->spriteCount(), 0u);
}

TEST_F(SuperAnimNodeDraw, EverySpellingOfAFilesNameIsOneDefinition)
{
    SuperAnimDefMgr* defs = SuperAnimDefMgr::GetInstance();
    SuperAnimMainDef* def = defs->Load_GetSuperAnimMainDef("anim/walk.sam");
    ASSERT_NE(def, nullptr);
    // Spellings that differ only by ".", "..", or a doubled slash; anim/x does not need to exist.
    for (const char* spelling : {"./anim/walk.sam", "anim//walk.sam", "anim/x/../walk.sam", "././anim/./walk.sam"})
    {
        EXPECT_EQ(defs->Load_GetSuperAnimMainDef(spelling), def) << spelling;
        EXPECT_TRUE(GetSuperAnimHandler(spelling).valid) << spelling;
        ASSERT_NE(playing(spelling, CCPoint(60, 50)), nullptr) << spelling;
    }
    EXPECT_EQ(defs->definitionCount(), 1u);
    // One box sprite, shared by the definition and every node that plays it.
    EXPECT_EQ(SuperAnimSpriteMgr::GetInstance()->spriteCount(), 1u);
    // Unloaded under another spelling, it is loaded again for the nodes that play it.
    defs->UnloadSuperAnimMainDef("anim/./walk.sam");
    EXPECT_EQ(defs->definitionCount(), 0u);
    // PlaySection loads the unloaded definition again for a node that still plays it.
    EXPECT_TRUE(m_nodes.back()->PlaySection("a"));
    EXPECT_EQ(defs->definitionCount(), 1u);
}

// Sprites shared by path live as long as their last holder: definitions and nodes.
TEST_F(SuperAnimNodeDraw, SharedSpritesLiveUntilTheirLastHolderLetsGo)
{
    SuperAnimDefMgr* defs = SuperAnimDefMgr::GetInstance();
    SuperAnimSpriteMgr* sprites = SuperAnimSpriteMgr::GetInstance();
    // Both definitions name the same image beside them, so one sprite serves both.
    SuperAnimSpriteId box = defs->Load_GetSuperAnimMainDef("anim/walk.sam")->images[0].sprite;
    EXPECT_EQ(defs->Load_GetSuperAnimMainDef("anim/run.sam")->images[0].sprite, box);
    defs->UnloadSuperAnimMainDef("anim/walk.sam");
    // run still holds box.
    EXPECT_EQ(sprites->spriteCount(), 1u);

    SuperAnimNode* one = playing("anim/run.sam", CCPoint(60, 50));
    SuperAnimNode* two = playing("anim/run.sam", CCPoint(60, 50));
    // After the pop, the nodes are kept only by held's retains and the scheduler.
    CCPoolManager::sharedPoolManager()->pop();
    one->replaceSprite("box", "anim/sub.png");
    two->replaceSprite("box", "anim/sub.png");
    // Both substitutions share one sub.png sprite, so there are two sprites: box and sub.
    EXPECT_EQ(sprites->spriteCount(), 2u);
    one->resumeSprite("box");
    // two still holds sub.png.
    EXPECT_EQ(sprites->spriteCount(), 2u);
    // The other node still draws its substitute.
    clearSurface();
    two->visit();
    const RGBAImage drawn = readPixels(0, 0, 110, 90);
    // The left half of sub.png is blue and the left half of box is red.
    EXPECT_GT(pixelsOf(drawn, 0, 0, 255), 20);
    EXPECT_EQ(pixelsOf(drawn, 255, 0, 0), 0);

    // A second substitution of the same image lets the first substitute go.
    two->replaceSprite("box", "anim/other.png");
    SuperAnimSpriteId walked = nullptr;
    std::vector<std::string> paths;
    // Begin resets the walk; IterateSpriteId fills walked and returns false after the last sprite.
    sprites->BeginIterateSpriteId();
    while (sprites->IterateSpriteId(walked))
    {
        // box's sourcePath has no extension, like the image name, while a substitute keeps its
        // file's extension.
        paths.push_back(fileNameOf(walked->sourcePath));
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"box", "other.png"}));

    defs->UnloadAllSuperAnim();
    // The definitions are gone, but box and other.png are still held.
    EXPECT_EQ(sprites->spriteCount(), 2u);
    drop(two);
    // The count reaches 0 while one is still alive, so one holds neither of the two.
    EXPECT_EQ(sprites->spriteCount(), 0u);
}

// The animation anim/sheeted.sam with its sheet beside it: a 40 x 10 image whose frames
// "box.png" (red and green) and "sub.png" (blue and yellow) stand side by side.
class SuperAnimNodeSheet : public SuperAnimNodeDraw
{
protected:
    void SetUp() override
    {
        SuperAnimNodeDraw::SetUp();
        // The two halves images are laid side by side, row by row, into a 40 x 10 sheet.
        const std::vector<uint8_t> left = halves(kRed, kGreen);
        const std::vector<uint8_t> right = halves(kBlue, kYellow);
        std::vector<uint8_t> sheet;
        for (int y = 0; y < 10; ++y)
        {
            // A source row is 20 pixels * 4 bytes = 80 bytes; sheet row y is left's row y followed
            // by right's row y.
            sheet.insert(sheet.end(), left.begin() + y * 80, left.begin() + (y + 1) * 80);
            sheet.insert(sheet.end(), right.begin() + y * 80, right.begin() + (y + 1) * 80);
        }
        writePngFile("anim/sheeted.png", 40, 10, sheet);
        // Frames box.png at x 0 and sub.png at x 20, both 20 x 10, in plist format 2.
        writeBundleFile("anim/sheeted.plist",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                        "<key>frames</key><dict>" +
                            sheetFrame("box.png", 0, 20, 10) + sheetFrame("sub.png", 20, 20, 10) +
                            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
                            "</dict></plist>");
        // Names the image box, which resolves to the sheet's frame box.png while the sheet is
        // loaded.
        writeBytes("anim/sheeted.sam", samBytes(twoKeyframes("box")));
    }

    // Draws node alone and reads the 110 x 90 cell around (60, 50).
    RGBAImage drawn(SuperAnimNode* node)
    {
        clearSurface();
        node->visit();
        return readPixels(0, 0, 110, 90);
    }
};

TEST_F(SuperAnimNodeSheet, OnlyImagesOfTheSheetsSizeAreDrawn)
{
    SuperAnimNode* node = playing("anim/sheeted.sam", CCPoint(60, 50));
    ASSERT_NE(node, nullptr);
    RGBAImage frame = drawn(node);
    EXPECT_GT(pixelsOf(frame, 255, 0, 0), 20);
    EXPECT_GT(pixelsOf(frame, 0, 255, 0), 20);

    // A substitute that is a frame of the sheet is drawn.
    node->replaceSprite("box", "anim/sub.png");
    frame = drawn(node);
    EXPECT_GT(pixelsOf(frame, 0, 0, 255), 20);
    EXPECT_EQ(pixelsOf(frame, 255, 0, 0), 0);

    // One from a file of another size is not, nor is the animation's image in its place.
    node->replaceSprite("box", "anim/other.png");
    frame = drawn(node);
    // None of other.png's yellow or blue is drawn, and no red from box either.
    EXPECT_EQ(pixelsOf(frame, 0, 0, 255) + pixelsOf(frame, 255, 255, 0) + pixelsOf(frame, 255, 0, 0), 0);
    node->resumeSprite("box");
    frame = drawn(node);
    EXPECT_GT(pixelsOf(frame, 255, 0, 0), 20);

    // The node takes the sheet's frames with it.
    CCPoolManager::sharedPoolManager()->pop();
    drop(node);
    EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("box.png"), nullptr);
}

// Once the frames and the definition's sprites have let go of the sheet's texture, the node
// still holds it for the size it compares against.
TEST_F(SuperAnimNodeSheet, TheNodeHoldsItsSheetsTexture)
{
    SuperAnimNode* node = playing("anim/sheeted.sam", CCPoint(60, 50));
    ASSERT_NE(node, nullptr);
    // After these three steps, the only hold left on the sheet's texture is the node's.
    SuperAnimDefMgr::GetInstance()->UnloadAllSuperAnim();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->textureForKey("anim/sheeted.png");
    ASSERT_NE(sheet, nullptr);
    // The texture survives at its full 40 pixel width.
    EXPECT_EQ(sheet->getPixelsWide(), 40u);
    // The definition loads again, now from anim/box.png, which is not the sheet's size.
    const RGBAImage frame = drawn(node);
    // No red: anim/box.png is 20 wide, not the held sheet's 40, so it is not drawn.
    EXPECT_EQ(pixelsOf(frame, 255, 0, 0), 0);
}

}
