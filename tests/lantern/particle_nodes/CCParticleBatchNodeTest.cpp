/*
 * Tests the particle batch node, which draws particle systems that share a texture out of one
 * texture atlas. Each child owns a contiguous range of quads starting at its atlas index, and the
 * ranges follow z order. A batched child has no quads or vertex array of its own. The helpers
 * build batches and systems on the default texture, read each child's atlas start, and stamp quad
 * vertices with a marker so tests can follow where a range moves. seededSystem and runFrames make
 * two scenes emit identical particles, so batched, self-drawn and grid renders can be compared by
 * pixel and against references. RecordingDraws and CountingGL observe what reaches the GL driver.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ParticleTestFixture.h"
#include "actions/CCWaves.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid3D.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleDefaultTexture.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "shaders/CCGLCallTable.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::RGBAImage;

namespace {

// One 60 Hz frame, passed to update.
const float kFrame = 1.0f / 60;

// Records the index counts of the draw calls that reach the driver.
class RecordingDraws
{
public:
    // This copies the current driver call table and replaces only drawElements. A captureless
    // lambda can become a plain function pointer, so the count goes through the static s_counts
    // rather than a capture. The lambda then forwards to the drawElements from ccGLDriverCalls(),
    // so drawing still happens. Because s_counts is a single static, only one live instance
    // records at a time.
    RecordingDraws()
    {
        s_counts = &m_counts;
        m_table = ccGLDriverCalls();
        m_table.drawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
            s_counts->push_back(count);
            ccGLDriverCalls().drawElements(mode, count, type, indices);
        };
        ccGLSetCallTable(&m_table);
    }
    // The null table is put back, and the static is cleared so no later draw writes into this
    // destroyed vector.
    ~RecordingDraws()
    {
        ccGLSetCallTable(nullptr);
        s_counts = nullptr;
    }
    const std::vector<GLsizei>& counts() const { return m_counts; }

private:
    static std::vector<GLsizei>* s_counts;
    ccGLCallTable m_table;
    std::vector<GLsizei> m_counts;
};

// Stays null outside a RecordingDraws lifetime.
std::vector<GLsizei>* RecordingDraws::s_counts = nullptr;

class ParticleBatch : public lantern_test::ParticleTest
{
protected:
    // The default capacity is only 10, yet tests add up to 16000 quads, so the atlas grows as
    // children join. EXPECT_NE is used because ASSERT cannot appear in a function that returns a
    // value.
    static CCParticleBatchNode* newBatch(unsigned int capacity = 10)
    {
        CCTexture2D* texture = getDefaultTexture();
        EXPECT_NE(texture, nullptr);
        return CCParticleBatchNode::createWithTexture(texture, capacity);
    }

    // The total particle count is also the number of atlas quads the system will take once
    // batched.
    static CCParticleSystemQuad* newSystem(unsigned int count)
    {
        CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(count);
        EXPECT_NE(system, nullptr);
        system->setTexture(getDefaultTexture());
        return system;
    }

    // The starts come back in children order, which is z order, so contiguous ranges show up as
    // running sums of the totals.
    static std::vector<unsigned int> atlasStarts(CCParticleBatchNode* batch)
    {
        std::vector<unsigned int> starts;
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(batch->getChildren(), pObject)
        {
            starts.push_back(static_cast<CCParticleSystem*>(pObject)->getAtlasIndex());
        }
        return starts;
    }

    // This writes mark into the top-left x of quads [first, first + count). For example,
    // markQuads(q, 0, 10, 3) tags quads 0 to 9 with 3, and a later read shows where those quads
    // ended up.
    static void markQuads(ccV3F_C4B_T2F_Quad* quads, unsigned int first, unsigned int count, float mark)
    {
        for (unsigned int i = first; i < first + count; ++i)
        {
            quads[i].tl.vertices.x = mark;
        }
    }

    // A configured emitter of small, quick particles; the same one for the same seed.
    static CCParticleSystemQuad* seededSystem(const CCPoint& position)
    {
        // With 60 particles, an emission rate of 120 a second and a life of about 1 second, the
        // pool fills within the first half second.
        CCParticleSystemQuad* system = newSystem(60);
        system->setPosition(position);
        system->setDuration(-1);
        system->setEmissionRate(120);
        system->setLife(1.0f);
        system->setLifeVar(0.3f);
        system->setAngle(90);
        system->setAngleVar(60);
        system->setSpeed(80);
        system->setSpeedVar(20);
        system->setGravity(CCPoint(0, -40));
        system->setPosVar(CCPoint(10, 4));
        system->setStartSize(14);
        system->setStartSizeVar(4);
        system->setEndSize(6);
        system->setStartSpin(0);
        system->setEndSpin(90);
        system->setEndSpinVar(45);
        system->setStartColor(ccc4f(1.0f, 0.6f, 0.2f, 1.0f));
        system->setStartColorVar(ccc4f(0, 0.2f, 0.2f, 0));
        system->setEndColor(ccc4f(0.2f, 0.2f, 1.0f, 0.4f));
        return system;
    }

    // rand is reseeded with 300 + frame before every frame, so frame k draws the same random
    // numbers however much rand was used before. a is always updated before b, so two scenes built
    // the same way stay identical.
    static void runFrames(CCParticleSystem* a, CCParticleSystem* b, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            srand(300u + frame);
            a->update(kFrame);
            b->update(kFrame);
        }
    }

    // This clears, sets the pixel projection, draws the node tree once and reads back the whole
    // frame.
    static RGBAImage render(CCNode* root)
    {
        clearSurface();
        usePixelProjection();
        root->visit();
        return lantern_test::readFrame();
    }
};

// Trace: back (20 quads, z -1) comes first at 0. first (100 quads) follows at 20, and second (50
// quads), added later with equal z, sits at 120, for 170 quads in total. Once batched, a system
// gives up its quads and its vertex array, so both read as null and 0.
TEST_F(ParticleBatch, KeepsChildrenInZOrderWithContiguousAtlasRanges)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* first = newSystem(100);
    CCParticleSystemQuad* second = newSystem(50);
    CCParticleSystemQuad* back = newSystem(20);
    batch->addChild(first, 0);
    batch->addChild(second, 0);
    batch->addChild(back, -1);

    ASSERT_EQ(batch->getChildrenCount(), 3u);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(0), back);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(1), first);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(2), second);
    EXPECT_EQ(atlasStarts(batch), (std::vector<unsigned int>{0, 20, 120}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 170u);
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getQuads(), nullptr);
    EXPECT_EQ(first->getVertexArrayName(), 0u);
}

// Quads 0 to 169 are marked with 5, then the 100-quad middle is removed. last moves down from 120
// to 20, the total drops to 70, and slots 70 to 169 are zeroed. The removed system is detached and
// gets its own buffers back.
TEST_F(ParticleBatch, RemovingAChildClosesTheGapAndEmptiesTheFreedSlots)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* middle = newSystem(100);
    CCParticleSystemQuad* last = newSystem(50);
    batch->addChild(newSystem(20), -1);
    batch->addChild(middle, 0);
    batch->addChild(last, 0);
    markQuads(batch->getTextureAtlas()->getQuads(), 0, 170, 5);

    batch->removeChild(middle, true);

    EXPECT_EQ(atlasStarts(batch), (std::vector<unsigned int>{0, 20}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 70u);
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    for (unsigned int i = 70; i < 170; ++i)
    {
        ASSERT_EQ(quads[i].tl.vertices.x, 0) << i;
    }
    // Self-drawn again, with its own buffers.
    EXPECT_EQ(middle->getBatchNode(), nullptr);
    EXPECT_NE(middle->getQuads(), nullptr);
    EXPECT_NE(middle->getVertexArrayName(), 0u);
    EXPECT_EQ(middle->getParent(), nullptr);
}

// The system added at z -1 goes in front. Its own quads, marked 9, are copied into 0 to 99, and
// old's quads, marked 7, are moved behind them to 100 to 199.
TEST_F(ParticleBatch, InsertingInFrontMovesTheQuadsAlreadyThereBehindTheNewOnes)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* old = newSystem(100);
    batch->addChild(old, 0);
    markQuads(batch->getTextureAtlas()->getQuads(), 0, 100, 7);
    CCParticleSystemQuad* added = newSystem(100);
    markQuads(added->getQuads(), 0, 100, 9);

    batch->addChild(added, -1);

    EXPECT_EQ(atlasStarts(batch), (std::vector<unsigned int>{0, 100}));
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    for (unsigned int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(quads[i].tl.vertices.x, i < 100 ? 9 : 7) << i;
    }
}

// Reordering a to the z it already has leaves the layout as it was. Moving a to z 2 puts it after
// b, so b's 30 quads start at 0 and a's marked quads move to 30 to 39. A batch with a single child
// only updates the z order.
TEST_F(ParticleBatch, ReorderingMovesTheChildAndItsQuads)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* a = newSystem(10);
    CCParticleSystemQuad* b = newSystem(30);
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    markQuads(batch->getTextureAtlas()->getQuads(), 0, 10, 3);

    batch->reorderChild(a, 0);
    EXPECT_EQ(atlasStarts(batch), (std::vector<unsigned int>{0, 10}));

    batch->reorderChild(a, 2);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(1), a);
    EXPECT_EQ(a->getZOrder(), 2);
    EXPECT_EQ(atlasStarts(batch), (std::vector<unsigned int>{0, 30}));
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    for (unsigned int i = 30; i < 40; ++i)
    {
        ASSERT_EQ(quads[i].tl.vertices.x, 3) << i;
    }

    CCParticleBatchNode* single = newBatch();
    CCParticleSystemQuad* only = newSystem(5);
    single->addChild(only, 0);
    single->reorderChild(only, 4);
    EXPECT_EQ(only->getZOrder(), 4);
    EXPECT_EQ(only->getAtlasIndex(), 0u);
}

// big fills the batch with 16000 quads. Each later addChild is refused: a node that is not a
// particle system, null, a system that already has a parent, and tooMany, whose 500 more quads
// would break the atlas. Afterwards there is still one child, 16000 quads, and the refused nodes
// are unchanged.
TEST_F(ParticleBatch, RefusesWhatWouldBreakTheAtlasAndLeavesTheBatchAsItWas)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* big = newSystem(16000);
    batch->addChild(big, 0);
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), 16000u);

    CCNode* notASystem = CCNode::create();
    batch->addChild(notASystem, 1);
    batch->addChild(nullptr, 1);
    CCNode* elsewhere = CCNode::create();
    CCParticleSystemQuad* parented = newSystem(5);
    elsewhere->addChild(parented);
    batch->addChild(parented, 1);
    CCParticleSystemQuad* tooMany = newSystem(500);
    batch->addChild(tooMany, 1);

    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 16000u);
    EXPECT_EQ(notASystem->getParent(), nullptr);
    EXPECT_EQ(parented->getParent(), elsewhere);
    EXPECT_EQ(tooMany->getParent(), nullptr);
    EXPECT_EQ(tooMany->getBatchNode(), nullptr);

    // Not children: nothing happens.
    batch->removeChild(tooMany, true);
    batch->reorderChild(tooMany, 5);
    batch->removeChildAtIndex(1, true);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(tooMany->getZOrder(), 0);

    // Indexes beyond the atlas.
    EXPECT_FALSE(batch->insertChild(tooMany, 16001));
    batch->disableParticle(16000);
    batch->disableParticle(4000000000u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 16000u);

    // A batched count is fixed: later ranges would be overwritten.
    big->setTotalParticles(16001);
    big->setTotalParticles(100);
    EXPECT_FALSE(big->initWithTotalParticles(200));
    EXPECT_EQ(big->getTotalParticles(), 16000u);
    EXPECT_EQ(big->getAllocatedParticles(), 16000u);
}

// setBatchNode only takes effect from the batch that holds the system. Before joining, pointing it
// at another batch leaves it self-drawn. After joining, neither another batch nor null detaches
// it.
TEST_F(ParticleBatch, ASystemJoinsOnlyTheBatchThatHoldsIt)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleBatchNode* other = newBatch();
    CCParticleSystemQuad* system = newSystem(10);
    system->setBatchNode(other);
    EXPECT_EQ(system->getBatchNode(), nullptr);
    EXPECT_NE(system->getQuads(), nullptr);

    batch->addChild(system, 0);
    system->setBatchNode(other);
    system->setBatchNode(nullptr);
    EXPECT_EQ(system->getBatchNode(), batch);
}

// A missing file and a capacity of 16385 both give null. A 4 by 4 white PNG, written by the
// fixture, loads and gets the default capacity.
TEST_F(ParticleBatch, CreateWithAnImageThatDoesNotLoadGivesNull)
{
    EXPECT_EQ(CCParticleBatchNode::create("missing.png"), nullptr);
    EXPECT_EQ(CCParticleBatchNode::createWithTexture(getDefaultTexture(), 16385), nullptr);
    writePngFile("dot.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    CCParticleBatchNode* batch = CCParticleBatchNode::create("dot.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), CCParticleBatchNode::kDefaultCapacity);
}

// A very high emission rate fills all 20 particles in one frame. With a life of 0.05 seconds and
// no further emission, ten more frames (about 0.17 seconds) kill every particle. Each dead
// particle's quad must then be collapsed to zeroed corners in the batch atlas.
TEST_F(ParticleBatch, DeadParticlesCollapseTheirQuads)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* system = newSystem(20);
    system->setDuration(-1);
    system->setEmissionRate(100000);
    system->setLife(0.05f);
    system->setStartSize(10);
    system->setEndSize(-1);
    batch->addChild(system, 0);
    system->update(kFrame);
    ASSERT_EQ(system->getParticleCount(), 20u);
    EXPECT_NE(batch->getTextureAtlas()->getQuads()[0].tr.vertices.x, 0);
    system->setEmissionRate(0);
    for (int i = 0; i < 10; ++i)
    {
        system->update(kFrame);
    }
    EXPECT_EQ(system->getParticleCount(), 0u);
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    for (unsigned int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(quads[i].tr.vertices.x, 0) << i;
        EXPECT_EQ(quads[i].bl.vertices.y, 0) << i;
    }
}

// Two batched systems cost exactly one draw call. A self-drawn system draws 6 indices per quad,
// two triangles each, and only for the first getUpdateIndex quads.
TEST_F(ParticleBatch, ABatchIsOneDrawCallAndASelfDrawnSystemDrawsItsLiveParticles)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* a = seededSystem(CCPoint(200, 300));
    CCParticleSystemQuad* b = seededSystem(CCPoint(400, 500));
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    runFrames(a, b, 20);
    {
        CountingGL counting;
        batch->visit();
        EXPECT_EQ(counting.counts().drawCalls(), 1);
    }

    CCParticleSystemQuad* self = CCParticleSystemQuad::create();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->getTotalParticles(), 150u);
    self->setTexture(getDefaultTexture());
    self->setDuration(-1);
    self->setEmissionRate(600);
    self->setLife(0.1f);
    self->setLifeVar(0.05f);
    self->setStartSize(4);
    for (int i = 0; i < 10; ++i)
    {
        self->update(kFrame);
    }
    // An update index strictly between 0 and the total of 150 shows the pool is only partly used
    // (600 a second times a life of about 0.1 seconds). So the single draw's count of update index
    // times 6 must come from the live particles, not from the capacity.
    ASSERT_GT(self->getUpdateIndex(), 0u);
    ASSERT_LT(self->getUpdateIndex(), 150u);
    RecordingDraws draws;
    self->visit();
    EXPECT_EQ(draws.counts(), (std::vector<GLsizei>{static_cast<GLsizei>(self->getUpdateIndex() * 6)}));
}

// Two scenes are built the same way and run with the same seeds, one drawn by itself and one
// batched. Equal particle counts show they simulated alike before the pixels are compared.
TEST_F(ParticleBatch, BatchedAndSelfDrawnSystemsGiveTheSamePixels)
{
    CCNode* plain = CCNode::create();
    CCParticleSystemQuad* a1 = seededSystem(CCPoint(200, 300));
    CCParticleSystemQuad* b1 = seededSystem(CCPoint(360, 420));
    plain->addChild(a1, 0);
    plain->addChild(b1, 1);
    runFrames(a1, b1, 45);
    const RGBAImage selfDrawn = render(plain);

    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* a2 = seededSystem(CCPoint(200, 300));
    CCParticleSystemQuad* b2 = seededSystem(CCPoint(360, 420));
    batch->addChild(a2, 0);
    batch->addChild(b2, 1);
    runFrames(a2, b2, 45);
    const RGBAImage batched = render(batch);

    ASSERT_EQ(a1->getParticleCount(), a2->getParticleCount());
    ASSERT_GT(a1->getParticleCount(), 20u);
    // The batch adds the emitter's position on the CPU, the self-drawn system through its
    // matrix: a corner exactly on a pixel centre may round either way.
    int differing = 0;
    // The pixels are in RGBA order, 4 bytes each. A pixel counts once if any of its channels
    // differs by more than 2, which is why the inner loop breaks.
    for (size_t i = 0; i < selfDrawn.pixels.size(); i += 4)
    {
        for (size_t c = 0; c < 4; ++c)
        {
            if (std::abs(selfDrawn.pixels[i + c] - batched.pixels[i + c]) > 2)
            {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(differing, 40);
    EXPECT_TRUE(lantern_test::matchesReference(batched, "particles_batched_pair", 3));
}

// The systems are retained so they survive removal with cleanup. Afterwards each is detached and
// has its own quads again with the same texture, and the atlas is empty. The release balances the
// retain.
TEST_F(ParticleBatch, RemoveAllChildrenLetsEveryChildDrawByItself)
{
    CCParticleBatchNode* batch = newBatch();
    CCParticleSystemQuad* a = newSystem(10);
    CCParticleSystemQuad* b = newSystem(10);
    a->retain();
    b->retain();
    batch->addChild(a, 0);
    batch->addChild(b, 0);
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    for (CCParticleSystemQuad* s : {a, b})
    {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_NE(s->getQuads(), nullptr);
        EXPECT_EQ(s->getTexture(), getDefaultTexture());
        s->release();
    }
}

// The batch is released while its child is still retained elsewhere, which detaches the child. The
// child can then update and draw by itself.
TEST_F(ParticleBatch, AChildThatOutlivesItsBatchDrawsByItself)
{
    CCParticleSystemQuad* system = newSystem(10);
    system->retain();
    {
        CCParticleBatchNode* batch = new CCParticleBatchNode();
        ASSERT_TRUE(batch->initWithTexture(getDefaultTexture(), 10));
        batch->addChild(system, 0);
        batch->release();
    }
    EXPECT_EQ(system->getBatchNode(), nullptr);
    EXPECT_EQ(system->getParent(), nullptr);
    system->setDuration(-1);
    system->setEmissionRate(100);
    system->setLife(1);
    system->update(kFrame);
    system->visit();
    system->release();
}

}

// A batch under a moved and scaled parent is drawn three ways: plain, through a flat grid, and
// through waves. The flat grid must look like the plain drawing, and the waves must change it.
TEST_F(ParticleBatch, UnderAGridTheBatchDrawsThroughItKeepingItsAncestorsTransforms)
{
    director()->setProjection(kCCDirectorProjection2D);
    struct Scene
    {
        CCNode* root;
        CCParticleBatchNode* batch;
    };
    // Two seeded systems batched under a moved and scaled parent, so that a grid must apply
    // the ancestors' transforms itself.
    const auto makeScene = [this]() {
        CCNode* root = CCNode::create();
        root->setPosition(CCPoint(60, 120));
        root->setScale(1.5f);
        CCParticleBatchNode* batch = newBatch();
        CCParticleSystemQuad* a = seededSystem(CCPoint(120, 200));
        CCParticleSystemQuad* b = seededSystem(CCPoint(260, 300));
        batch->addChild(a, 0);
        batch->addChild(b, 1);
        root->addChild(batch);
        runFrames(a, b, 45);
        return Scene{root, batch};
    };
    const Scene plain = makeScene();
    const RGBAImage plainFrame = render(plain.root);

    const Scene flat = makeScene();
    CCGrid3D* grid = CCGrid3D::create(CCSize(8, 6));
    ASSERT_NE(grid, nullptr);
    flat.batch->setGrid(grid);
    // The grid is switched on after it is set on the batch, so the following render draws through
    // it.
    grid->setActive(true);
    // A flat grid shows the batch where it is drawn without one (the grid's texture blends
    // the particles once more, so within a tolerance).
    EXPECT_TRUE(lantern_test::matchesReference(plainFrame, "particles_batched_under_parent", 3));
    EXPECT_TRUE(lantern_test::matchesReference(render(flat.root), "particles_batched_under_parent", 3));

    const Scene waved = makeScene();
    CCWaves* waves = CCWaves::create(1, CCSize(16, 12), 2, 20, true, true);
    ASSERT_NE(waves, nullptr);
    // The action is started on the batch and stepped once by hand, so the waves act on the grid
    // without an action manager.
    waves->startWithTarget(waved.batch);
    waves->update(0.25f);
    const RGBAImage wavedFrame = render(waved.root);
    EXPECT_FALSE(wavedFrame.pixels == plainFrame.pixels) << "the waves bend the particles";
    EXPECT_TRUE(lantern_test::matchesReference(wavedFrame, "particles_batched_waves", 3));
}
