// Render textures: what lands in the texture between begin and end, how it reads back and
// saves, how the node shows it, the power-of-two path, and the targets and paths refused.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "actions/CCWaves.h"
#include "effects/CCGrid3D.h"
#include "shaders/CCGLCallTable.h"
#include "support/CountingGL.h"
#include "support/EffectsTestFixture.h"
#include "cocoa/CCPoolManager.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"

using namespace lantern;
using lantern_test::EffectsTest;
using lantern_test::RGBAImage;
using lantern_test::pixelNear;

namespace {

// Adds two helpers to EffectsTest that the tests below share: one builds a target with known
// content, the other copies an image's bytes into the RGBAImage form the comparison helpers take.
class RenderTextureTest : public EffectsTest
{
protected:
    // A 16 x 8 target: red over its top half, blue below.
    static CCRenderTexture* twoBandTarget()
    {
        // create returns null when the target can't be made, so this helper passes the null on and
        // each caller asserts on it.
        CCRenderTexture* target = CCRenderTexture::create(16, 8);
        if (!target)
            return nullptr;
        // Each band is 16 × 4. Red is placed at y = 4, so it covers rows 4 to 7 of the 8-point
        // target in GL's bottom-up order, which is the upper half. Blue stays at the origin and
        // covers rows 0 to 3.
        CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 16, 4);
        red->setPosition(CCPoint(0, 4));
        CCLayerColor* blue = CCLayerColor::create(ccc4(0, 0, 255, 255), 16, 4);
        // Only what is visited between beginWithClear and end lands in the texture. visit draws
        // each layer straight into it, without adding the layer to any scene.
        target->beginWithClear(0, 0, 0, 0);
        red->visit();
        blue->visit();
        target->end();
        return target;
    }

    static RGBAImage pixelsOf(CCImage* image)
    {
        RGBAImage out;
        out.width = image->getWidth();
        out.height = image->getHeight();
        // Copies width × height × 4 bytes, so the image must hold 4-byte RGBA pixels. For a 16 × 8
        // image that is 512 bytes.
        out.pixels.assign(image->getData(), image->getData() + out.width * out.height * 4);
        return out;
    }
};

}

TEST_F(RenderTextureTest, RedClearSavesAsARedPicture)
{
    CCRenderTexture* target = CCRenderTexture::create(8, 4);
    ASSERT_NE(target, nullptr);
    // clear takes floats in 0..1, so (1, 0, 0, 1) should read back as the bytes (255, 0, 0, 255).
    target->clear(1, 0, 0, 1);

    // newCCImage hands over a new image the caller must delete, hence the unique_ptr. Passing true
    // asks for the rows flipped so the top row comes first.
    std::unique_ptr<CCImage> image(target->newCCImage(true));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 8);
    ASSERT_EQ(image->getHeight(), 4);
    EXPECT_TRUE(lantern_test::allPixelsAre(pixelsOf(image.get()), 255, 0, 0, 255));

    // With a bare name and a format, the file goes into the writable Documents folder. The test
    // expects the .png name to win over the JPEG format, because the saved file must decode as
    // PNG.
    ASSERT_TRUE(target->saveToFile("red.png", kCCImageFormatJPEG));
    RGBAImage saved;
    ASSERT_TRUE(lantern_test::readPng(m_documents + "/red.png", &saved)) << "a PNG despite the JPEG format";
    EXPECT_EQ(saved.width, 8);
    EXPECT_EQ(saved.height, 4);
    EXPECT_TRUE(lantern_test::allPixelsAre(saved, 255, 0, 0, 255));
}

TEST_F(RenderTextureTest, ReadBackPutsTheTopRowFirstOnlyWhenFlipped)
{
    CCRenderTexture* target = twoBandTarget();
    ASSERT_NE(target, nullptr);

    // An unflipped read keeps GL's bottom-row-first order. So the flipped image starts with the
    // red band and the unflipped one with blue, and the opposite corner (15, 7) shows the other
    // band in each.
    std::unique_ptr<CCImage> flipped(target->newCCImage(true));
    std::unique_ptr<CCImage> asRead(target->newCCImage(false));
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(asRead, nullptr);
    const RGBAImage top = pixelsOf(flipped.get());
    const RGBAImage bottom = pixelsOf(asRead.get());
    EXPECT_TRUE(pixelNear(top.at(0, 0), 255, 0, 0, 255));
    EXPECT_TRUE(pixelNear(top.at(15, 7), 0, 0, 255, 255));
    EXPECT_TRUE(pixelNear(bottom.at(0, 0), 0, 0, 255, 255));
    EXPECT_TRUE(pixelNear(bottom.at(15, 7), 255, 0, 0, 255));

    // With a full path and no format, the saved file is read top row first: column 3 is red in row
    // 0 and blue in row 7.
    ASSERT_TRUE(target->saveToFile((m_documents + "/bands.png").c_str()));
    RGBAImage saved;
    ASSERT_TRUE(lantern_test::readPng(m_documents + "/bands.png", &saved));
    EXPECT_TRUE(pixelNear(saved.at(3, 0), 255, 0, 0, 255));
    EXPECT_TRUE(pixelNear(saved.at(3, 7), 0, 0, 255, 255));
}

// The director's default projection is the 3D one, in which the transitions take their
// window-sized snapshots and the switch control renders its sides into a small target; what
// is drawn lands there as well, the window's origin on the texture's.
TEST_F(RenderTextureTest, TargetsOfAnySizeTakeDrawingUnderEitherProjection)
{
    const CCSize win = director()->getWinSize();
    // The window size plus two sizes that are neither window-sized nor powers of two, each tried
    // under both projections. The target must undo whichever projection the director has set.
    const CCSize sizes[] = {win, CCSize(16, 8), CCSize(100, 40)};
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D})
    {
        for (const CCSize& size : sizes)
        {
            SCOPED_TRACE(std::to_string(projection) + ": " + std::to_string(static_cast<int>(size.width)) + " x " +
                         std::to_string(static_cast<int>(size.height)));
            // The projection is set before create, so the target is made and drawn while that
            // projection is current.
            director()->setProjection(projection);
            CCRenderTexture* target =
                CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
            ASSERT_NE(target, nullptr);
            // The layer fills the upper half. For 100 × 40 it is 100 × 20 placed at y = 20,
            // covering GL rows 20 to 39.
            CCLayerColor* top = CCLayerColor::create(ccc4(255, 0, 0, 255), size.width, size.height / 2);
            top->setPosition(CCPoint(0, size.height / 2));
            // Clearing to blue gives the uncovered lower half a known colour as well.
            target->beginWithClear(0, 0, 1, 1);
            top->visit();
            target->end();

            std::unique_ptr<CCImage> picture(target->newCCImage(true));
            ASSERT_NE(picture, nullptr);
            const RGBAImage pixels = pixelsOf(picture.get());
            // Checks both edge columns at four rows around the dividing line. For a height of 40
            // these are rows 0, 19, 20 and 39 counted from the top, with a tolerance of 1 per
            // channel.
            for (int x : {0, pixels.width - 1})
            {
                SCOPED_TRACE(x);
                EXPECT_TRUE(pixelNear(pixels.at(x, 0), 255, 0, 0, 255, 1)) << "top row";
                EXPECT_TRUE(pixelNear(pixels.at(x, pixels.height / 2 - 1), 255, 0, 0, 255, 1)) << "top half";
                EXPECT_TRUE(pixelNear(pixels.at(x, pixels.height / 2), 0, 0, 255, 255, 1)) << "bottom half";
                EXPECT_TRUE(pixelNear(pixels.at(x, pixels.height - 1), 0, 0, 255, 255, 1)) << "bottom row";
            }
        }
    }
}

TEST_F(RenderTextureTest, TheNodeShowsItsPictureUprightThroughItsSprite)
{
    CCRenderTexture* target = twoBandTarget();
    ASSERT_NE(target, nullptr);
    target->setPosition(CCPoint(100, 200));

    // Centred on (100, 200), the 16 × 8 picture covers x 92 to 107 and y 196 to 203. So y 202
    // falls in the red band (200 to 203), y 197 in the blue one (196 to 199), and x 91 and y 205
    // lie just outside the picture.
    const RGBAImage frame = drawNode(target);

    // Centred on (100, 200): rows count from the top, GL y = 959 - row.
    EXPECT_TRUE(pixelNear(frame.at(95, 959 - 202), 255, 0, 0, 255)) << "upper band";
    EXPECT_TRUE(pixelNear(frame.at(95, 959 - 197), 0, 0, 255, 255)) << "lower band";
    EXPECT_TRUE(pixelNear(frame.at(91, 959 - 200), 0, 0, 0, 255)) << "left of the picture";
    EXPECT_TRUE(pixelNear(frame.at(100, 959 - 205), 0, 0, 0, 255)) << "above the picture";
}

TEST_F(RenderTextureTest, WithoutNPOTTheTextureGrowsToPowersOfTwo)
{
    // A content scale of 2 doubles the pixel sizes: 100 × 50 points need 200 × 100 pixels.
    director()->setContentScaleFactor(2);
    // With NPOT off, each side of the texture rounds up to the next power of two: 200 becomes 256
    // and 100 becomes 128.
    CCConfiguration::sharedConfiguration()->setSupportsNPOT(false);

    CCRenderTexture* target = CCRenderTexture::create(100, 50);
    ASSERT_NE(target, nullptr);
    CCTexture2D* texture = target->getSprite()->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 256u);
    EXPECT_EQ(texture->getPixelsHigh(), 128u);
    // Only the allocation grows. The content size in pixels keeps the 200 × 100 actually used, and
    // the sprite keeps 100 × 50 in points.
    EXPECT_EQ(texture->getContentSizeInPixels().width, 200);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 100);
    EXPECT_EQ(target->getSprite()->getContentSize().width, 100);
    EXPECT_EQ(target->getSprite()->getContentSize().height, 50);

    target->clear(0, 1, 0, 1);
    std::unique_ptr<CCImage> image(target->newCCImage(true));
    ASSERT_NE(image, nullptr);
    // The image is cut to the 200 × 100 pixels in use rather than the 256 × 128 allocation, so no
    // padding shows up in it.
    EXPECT_EQ(image->getWidth(), 200);
    EXPECT_EQ(image->getHeight(), 100);
    EXPECT_TRUE(lantern_test::allPixelsAre(pixelsOf(image.get()), 0, 255, 0, 255));
}

TEST_F(RenderTextureTest, ClearingKeepsTheClearValuesAndBindings)
{
    // Sets the three clear values and records the bound framebuffer before the target exists. The
    // checks below can then see whether creating, clearing with the target's own values and ending
    // leave each one as it was.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepthf(0.5f);
    glClearStencil(3);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    CCRenderTexture* target = CCRenderTexture::create(4, 4, kCCTexture2DPixelFormat_RGBA8888,
                                                      CCRenderTexture::kPackedDepthStencilFormat);
    ASSERT_NE(target, nullptr);

    // Clears the target with depth 1 and stencil 7. Afterwards the global clear values must be
    // back at 0.5 and 3.
    target->beginWithClear(0, 0, 0, 0, 1, 7);
    target->end();
    // A clearDepth call on its own, outside begin and end, must also put the depth clear value
    // back.
    target->clearDepth(0.25f);

    GLfloat color[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
    EXPECT_FLOAT_EQ(color[0], 0.25f);
    EXPECT_FLOAT_EQ(color[1], 0.5f);
    EXPECT_FLOAT_EQ(color[2], 0.75f);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_FLOAT_EQ(depth, 0.5f);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(stencil, 3);
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, framebuffer);
}

TEST_F(RenderTextureTest, RefusesTargetsGLCanNotHold)
{
    GLint maxSide = 0;
    // GL_MAX_TEXTURE_SIZE is the largest side the driver accepts, so maxSide + 1 is one past it
    // and maxSide * 2 is well past it.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    // Each case must make create return null: a zero side, a negative side, sides past the limit,
    // and a depth/stencil format that can't serve as one.
    const struct
    {
        int w;
        int h;
        GLuint depthStencil;
    } cases[] = {
        {0, 8, 0},
        {8, -1, 0},
        {maxSide + 1, 8, 0},
        {8, maxSide * 2, 0},
        {8, 8, GL_RGB565},  // a colour format as depth: the framebuffer is incomplete
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CCRenderTexture::create(c.w, c.h, kCCTexture2DPixelFormat_RGBA8888, c.depthStencil), nullptr)
            << c.w << " x " << c.h;
    }
    // A failed create may already have bound its own framebuffer, so the binding is compared with
    // the one recorded before any attempt.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, before) << "a failed init rebinds what was bound";
}

TEST_F(RenderTextureTest, SavesOnlyInsideTheWritableFolder)
{
    CCRenderTexture* target = CCRenderTexture::create(2, 2);
    ASSERT_NE(target, nullptr);
    target->clear(1, 1, 1, 1);
    // An absolute path inside the Documents folder. It is accepted as a path but refused in the
    // name form.
    const std::string inside = m_documents + "/abs.jpg";
    // nameForm picks the overload. With a format, the argument must be a bare name placed in
    // Documents. Without one it is a path: relative paths stay inside Documents, while any path
    // that climbs out through .. or points elsewhere is refused, as are empty and null paths.
    const struct
    {
        const char* path;
        bool nameForm;
        bool saved;
    } cases[] = {
        {"plain.png", true, true},
        {"photo.jpg", true, true},
        {"relative.png", false, true},
        {inside.c_str(), false, true},
        {inside.c_str(), true, false},  // the name form takes names only
        {"../out.png", true, false},
        {"../out.png", false, false},
        {"a/../../out.png", false, false},
        {"/tmp/out.png", false, false},
        {"", false, false},
        {nullptr, true, false},
    };
    for (const auto& c : cases)
    {
        const bool saved = c.nameForm ? target->saveToFile(c.path, kCCImageFormatPNG) : target->saveToFile(c.path);
        EXPECT_EQ(saved, c.saved) << (c.path ? c.path : "null") << (c.nameForm ? " (name)" : " (path)");
    }
    RGBAImage jpeg;
    // photo.jpg was saved in the name form with the PNG format, yet it must not decode as PNG: the
    // .jpg extension decides the encoding.
    EXPECT_FALSE(lantern_test::readPng(m_documents + "/photo.jpg", &jpeg)) << "a .jpg name writes JPEG";
    // The test expects the count of names under m_root to stay at 2, so a file escaping Documents
    // would show up as an extra name.
    EXPECT_EQ(lantern_test::listFolderNames(m_root).size(), 2u) << "nothing written beside the Documents folder";
}

TEST_F(RenderTextureTest, WithoutATextureThereIsNoImage)
{
    // Default-constructed and never initialised, this node has no texture. Reading and saving must
    // fail, and begin, end and visit must return without drawing.
    CCRenderTexture target;
    EXPECT_EQ(target.newCCImage(true), nullptr);
    EXPECT_FALSE(target.saveToFile("none.png"));
    target.begin();
    target.end();
    target.visit();
}

TEST_F(RenderTextureTest, TheTargetOutlivesADroppedSprite)
{
    CCRenderTexture* target = CCRenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    CCTexture2D* texture = target->getSprite()->getTexture();
    // The test takes its own references to the texture and the target, so both outlive the pool
    // pop below.
    texture->retain();
    target->retain();

    target->setSprite(nullptr);
    target->removeAllChildren();
    // Dropping the sprite and the children, then popping the pool, frees whatever only the
    // autorelease pool still held.
    CCPoolManager::sharedPoolManager()->pop();

    // The two references are the retain at the top of this test and the node's own. That is why
    // clear and newCCImage still work after the sprite is gone.
    EXPECT_EQ(texture->retainCount(), 2u) << "the node keeps its own reference";
    target->clear(0, 0, 1, 1);
    std::unique_ptr<CCImage> image(target->newCCImage(true));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(pixelNear(image->getData(), 0, 0, 255, 255));
    texture->release();
    target->release();
}

namespace {

// A 200 x 120 target holding a checker of coloured squares, under a moved and scaled parent,
// so that a grid must apply the ancestors' transforms itself.
CCNode* targetUnderMovedParent(CCRenderTexture** targetOut)
{
    CCRenderTexture* target = CCRenderTexture::create(200, 120);
    if (!target)
        return nullptr;
    const ccColor4B colours[] = {ccc4(230, 60, 60, 255), ccc4(60, 200, 90, 255), ccc4(250, 250, 250, 255)};
    target->beginWithClear(0.1f, 0.1f, 0.5f, 1);
    int k = 0;
    // The squares are 20 × 20 and placed every 40 points: 5 columns × 3 rows = 15 squares. Odd
    // rows shift right by 20 to make a checker, for example y = 40 gives (40 / 40) % 2 * 20 = 20.
    // The colours cycle through k % 3.
    for (int x = 0; x < 200; x += 40)
    {
        for (int y = 0; y < 120; y += 40)
        {
            CCLayerColor* square = CCLayerColor::create(colours[k++ % 3], 20, 20);
            square->setPosition(CCPoint(static_cast<float>(x + (y / 40) % 2 * 20), static_cast<float>(y)));
            square->visit();
        }
    }
    target->end();
    // The target sits at (100, 60) inside a parent at (120, 300) scaled by 1.5. Its screen
    // position therefore depends on the parent's transform, which a grid drawing the node
    // offscreen must still apply.
    target->setPosition(CCPoint(100, 60));
    CCNode* parent = CCNode::create();
    parent->setPosition(CCPoint(120, 300));
    parent->setScale(1.5f);
    parent->addChild(target);
    *targetOut = target;
    return parent;
}

}

TEST_F(RenderTextureTest, UnderAGridTheNodeDrawsThroughItKeepingItsAncestorsTransforms)
{
    CCRenderTexture* target = nullptr;
    CCNode* root = targetUnderMovedParent(&target);
    ASSERT_NE(root, nullptr);
    // plain is the reference: the same tree drawn without any grid.
    const RGBAImage plain = drawNode(root);

    CCGrid3D* flat = CCGrid3D::create(CCSize(8, 6));
    ASSERT_NE(flat, nullptr);
    // The grid has effect only once it is active. An 8 × 6 grid left undeformed must reproduce
    // plain byte for byte.
    target->setGrid(flat);
    flat->setActive(true);
    const RGBAImage throughFlat = drawNode(root);
    EXPECT_TRUE(throughFlat.pixels == plain.pixels) << "a flat grid shows the same picture";

    // The grid is cleared so that the waves action installs its own grid when it starts.
    target->setGrid(nullptr);
    CCWaves* waves = CCWaves::create(1, CCSize(16, 12), 2, 20, true, true);
    ASSERT_NE(waves, nullptr);
    // startWithTarget must give the target a grid, which is checked below. update at a quarter of
    // the action's time then deforms that grid, so the frame differs from plain.
    waves->startWithTarget(target);
    waves->update(0.25f);
    ASSERT_NE(target->getGrid(), nullptr);
    const RGBAImage waved = drawNode(root);
    EXPECT_FALSE(waved.pixels == plain.pixels) << "the waves bend the picture";
    EXPECT_TRUE(lantern_test::matchesReference(waved, "render_texture_waves", 3));
}

namespace {

// These are globals because the lambdas below capture nothing and can reach shared state only this
// way.
GLenum s_fakeStatus = GL_FRAMEBUFFER_COMPLETE;
int s_deletedFramebuffers = 0;
int s_deletedRenderbuffers = 0;

// The driver's calls, but the framebuffer status is whatever the test says, and deletions
// are counted.
class FakeFramebufferStatus
{
public:
    // Resets the counters, copies the driver's table, replaces three entries and installs the
    // copy. The real status check still runs, so GL sees the same sequence of calls, but its
    // answer is replaced by s_fakeStatus.
    explicit FakeFramebufferStatus(GLenum status)
    {
        s_fakeStatus = status;
        s_deletedFramebuffers = 0;
        s_deletedRenderbuffers = 0;
        m_table = ccGLDriverCalls();
        m_table.checkFramebufferStatus = [](GLenum target) -> GLenum {
            ccGLDriverCalls().checkFramebufferStatus(target);
            return s_fakeStatus;
        };
        m_table.deleteFramebuffers = [](GLsizei n, const GLuint* names) {
            s_deletedFramebuffers += n;
            ccGLDriverCalls().deleteFramebuffers(n, names);
        };
        m_table.deleteRenderbuffers = [](GLsizei n, const GLuint* names) {
            s_deletedRenderbuffers += n;
            ccGLDriverCalls().deleteRenderbuffers(n, names);
        };
        ccGLSetCallTable(&m_table);
    }
    FakeFramebufferStatus(const FakeFramebufferStatus&) = delete;
    FakeFramebufferStatus& operator=(const FakeFramebufferStatus&) = delete;
    // Uninstalls the table when the object goes out of scope, so each loop turn in the test below
    // installs a fresh one. Copying is deleted so that no second object uninstalls it.
    ~FakeFramebufferStatus() { ccGLSetCallTable(nullptr); }

private:
    // The table is installed by address, so this member must stay alive and in place while it is
    // installed.
    ccGLCallTable m_table;
};

}

TEST_F(RenderTextureTest, FramebufferCallsGoThroughTheCallTable)
{
    const struct
    {
        const char* name;
        GLuint depthStencil;
        int renderbufferAttachments;
    } cases[] = {
        {"colour only", 0, 0},
        {"depth", GL_DEPTH_COMPONENT16, 1},
        {"depth and stencil", CCRenderTexture::kPackedDepthStencilFormat, 2},
    };
    // CountingGL counts calls while it is in scope, and gl.reset zeroes the counts between stages.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lantern_test::CountingGL gl;
        // Built with new and initWithWidthAndHeight rather than create, so no autorelease is
        // pending. The release below is then what frees the GL objects, while gl is still
        // counting.
        CCRenderTexture* target = new CCRenderTexture();
        ASSERT_TRUE(target->initWithWidthAndHeight(8, 8, kCCTexture2DPixelFormat_RGBA8888, c.depthStencil));
        const bool depth = c.depthStencil != 0;
        // Init makes one framebuffer, one texture attachment, one completeness check and two
        // binds. A depth format adds one renderbuffer with storage, attached once for depth and
        // twice for packed depth and stencil.
        EXPECT_EQ(gl.counts().genFramebuffers, 1);
        EXPECT_EQ(gl.counts().framebufferTexture2D, 1);
        EXPECT_EQ(gl.counts().checkFramebufferStatus, 1);
        EXPECT_EQ(gl.counts().bindFramebuffer, 2) << "its own, then the one bound before";
        EXPECT_EQ(gl.counts().genRenderbuffers, depth ? 1 : 0);
        EXPECT_EQ(gl.counts().renderbufferStorage, depth ? 1 : 0);
        EXPECT_EQ(gl.counts().framebufferRenderbuffer, c.renderbufferAttachments);
        EXPECT_EQ(gl.counts().bindRenderbuffer, depth ? 2 : 1);

        gl.reset();
        // clear on its own binds the target's framebuffer and then the previous one, clears once,
        // and sets the clear colour then restores it.
        target->clear(0, 0, 0, 1);
        EXPECT_EQ(gl.counts().bindFramebuffer, 2);
        EXPECT_EQ(gl.counts().clear, 1);
        EXPECT_EQ(gl.counts().clearColor, 2) << "set, then put back";

        gl.reset();
        // The last release deletes the framebuffer and, with depth, one renderbuffer. In the
        // packed format, depth and stencil share that renderbuffer.
        target->release();
        EXPECT_EQ(gl.counts().deleteFramebuffers, 1);
        EXPECT_EQ(gl.counts().deleteRenderbuffers, depth ? 1 : 0);
    }
}

TEST_F(RenderTextureTest, AnIncompleteFramebufferFailsTheInitAndFreesWhatItMade)
{
    GLint before = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    // For each failing status, init with the packed format has made one framebuffer and one
    // renderbuffer. Both must be deleted and the earlier framebuffer bound again.
    for (GLenum status : {GLenum(GL_FRAMEBUFFER_UNSUPPORTED), GLenum(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT)})
    {
        SCOPED_TRACE(status);
        // fake lives for a single loop turn, so the status override reaches no other test.
        FakeFramebufferStatus fake(status);
        EXPECT_EQ(CCRenderTexture::create(8, 8, kCCTexture2DPixelFormat_RGBA8888,
                                          CCRenderTexture::kPackedDepthStencilFormat),
                  nullptr);
        EXPECT_EQ(s_deletedFramebuffers, 1);
        EXPECT_EQ(s_deletedRenderbuffers, 1);
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer, before);
    }
}
