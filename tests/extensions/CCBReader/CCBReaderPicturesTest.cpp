// The pictures a layout loads: one texture for every spelling of a file's name, the distinct
// ones within the layout's budget of decoded bytes, and none its decoder refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "LayoutTestSupport.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCDecodeBudget.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::LayoutTextureTest;
using lantern_test::LogLines;

namespace {

// Casts the child at the given index to a sprite, since every child of a sprites document is
// expected to be one; the index is not checked here.
CCSprite* spriteOf(CCNode* root, unsigned int child)
{
    return static_cast<CCSprite*>(root->getChildren()->objectAtIndex(child));
}

// The sprite's texture pointer, so two sprites returning the same pointer means one load served
// both.
CCTexture2D* textureOf(CCNode* root, unsigned int child)
{
    return spriteOf(root, child)->getTexture();
}

// The width of the sprite's picture; 0 for a sprite whose picture was refused.
float pictureWidth(CCNode* root, unsigned int child)
{
    return spriteOf(root, child)->getTextureRect().size.width;
}

}

TEST_F(LayoutTextureTest, PicturesAreLoadedOncePerFileAndWithinTheLayoutsBudget)
{
    // 64 MiB each once decoded, in 17 bytes: the budget holds two.
    const image_test::Bytes picture = image_test::oneColourWebpBytes(4096, 4096);
    // The same bytes are written under all three names, so the files differ only by path and never
    // by content.
    const std::string text(picture.begin(), picture.end());
    for (const char* name : {"res/t.webp", "res/a.webp", "res/b.webp"})
    {
        writeBundleFile(name, text);
    }
    // The first four entries spell one file four ways: plain, with a leading "./", with doubled
    // "./" and a doubled slash, and through a ".." step. The names a and b are separate files with
    // identical bytes, so any sharing of textures must come from the path and not from the bytes.
    const std::vector<std::string> names = {"res/t.webp", "./res/t.webp", "././res//t.webp", "res/x/../t.webp",
                                            "res/a.webp", "res/b.webp"};
    writeLayout("pictures.ccbi", lantern_test::spritesDocument(names));
    m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    // The reader is put in the autorelease pool, and the pool pop at the end of the test drains
    // it.
    m_reader->autorelease();
    std::vector<std::string> lines;
    CCNode* root = nullptr;
    {
        // The log is captured only inside this block, so the lines are copied out before the
        // capture ends.
        LogLines log;
        root = m_reader->readNodeGraphFromFile("pictures.ccbi", nullptr);
        lines = log.lines();
    }
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), names.size());
    // Stops here on failure, because the comparisons below need child 0 to hold a loaded texture.
    ASSERT_EQ(pictureWidth(root, 0), 4096);
    // Spellings 1 to 3 must all share the texture of child 0.
    for (unsigned int spelling = 1; spelling < 4; ++spelling)
    {
        EXPECT_EQ(textureOf(root, spelling), textureOf(root, 0)) << names[spelling];
    }
    // After t, the file a is the second distinct picture and still fits the budget of two; it gets
    // its own texture even though its bytes match those of t.
    EXPECT_EQ(pictureWidth(root, 4), 4096);
    EXPECT_NE(textureOf(root, 4), textureOf(root, 0));
    // The file b would be a third 64 MiB picture, so it is refused and its sprite has no width.
    EXPECT_EQ(pictureWidth(root, 5), 0);
    // Counts the lines that mention the budget's byte limit; exactly one means the refusal is
    // reported once, and not once per later lookup.
    size_t budgetLines = 0;
    for (const std::string& line : lines)
    {
        budgetLines += line.find(std::to_string(CCDecodeBudget::kMaxImageBytes)) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(budgetLines, 1u);
    // The refusal line also names the layout, so the message can be traced back to its document.
    EXPECT_TRUE(lantern_test::anyLineHas(lines, "pictures.ccbi"));
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(LayoutTextureTest, ASpriteOfATiffWhoseCodecIsNotReadIsRefusedWithALineAndTheRestLoad)
{
    // 64 x 64 bilevel pictures: one in a JBIG stream declaring a plane of 512 MiB, one in LZW.
    const int lzw = 5;
    const image_test::Bytes plane = image_test::jbigTiffBytes(65536, 65536);
    const image_test::Bytes honest = image_test::tiffBytes(image_test::bilevelTiff(64, 64, lzw));
    writeBundleFile("res/plane.tiff", std::string(plane.begin(), plane.end()));
    writeBundleFile("res/honest.tiff", std::string(honest.begin(), honest.end()));
    writeLayout("tiffs.ccbi", lantern_test::spritesDocument({"res/plane.tiff", "res/honest.tiff"}));
    std::vector<std::string> lines;
    CCNode* root = readFile("tiffs.ccbi", &lines);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(pictureWidth(root, 0), 0);
    EXPECT_EQ(pictureWidth(root, 1), 64);
    // The message must name both the compression code and the file, so one bad picture can be
    // found among the layout's other files.
    EXPECT_TRUE(lantern_test::anyLineHas(lines, "TIFF compression 34661 is not supported"));
    EXPECT_TRUE(lantern_test::anyLineHas(lines, "plane.tiff"));
    CCPoolManager::sharedPoolManager()->pop();
}
