/*
 * Tests kazmath's process-wide GL-style matrix state: three stacks chosen by kmGLMatrixMode, with
 * calls acting on the current stack's top. A fresh state has identity on each stack and modelview
 * current. After kmGLFreeAll, edits do nothing until kmGLGetMatrix or kmGLLoadMatrix rebuilds it.
 * The top helper reads a stack by mode rather than through the current mode.
 */
#include <gtest/gtest.h>

#include "lantern/kazmath/KazmathExpectations.h"

using namespace lantern_test;

namespace {

// Every case starts from the uninitialised process-wide state and frees it again.
class MatrixStateTest : public ::testing::Test
{
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

    // The sentinel shows whether kmGLGetMatrix wrote anything, since an unknown mode leaves the
    // output as it was.
    static kmMat4 top(unsigned int mode)
    {
        kmMat4 m = translation(-99, -99, -99);
        kmGLGetMatrix(mode, &m);
        return m;
    }
};

TEST_F(MatrixStateTest, FirstUseGivesIdentityOnEveryStackWithModelviewCurrent)
{
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), identity(), 0));
    EXPECT_TRUE(matrixNear(top(KM_GL_PROJECTION), identity(), 0));
    EXPECT_TRUE(matrixNear(top(KM_GL_TEXTURE), identity(), 0));

    const kmMat4 move = translation(1, 2, 3);
    kmGLLoadMatrix(&move);
    // Loading goes to modelview, the default current stack, and leaves projection alone.
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), move, 0));
    EXPECT_TRUE(matrixNear(top(KM_GL_PROJECTION), identity(), 0));
}

TEST_F(MatrixStateTest, UnknownModeChangesNothing)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    // An unrecognised mode is ignored, so projection stays current and the translation lands
    // there.
    kmGLMatrixMode(0x1704);
    kmGLTranslatef(5, 0, 0);
    // mat[12] is row 0, column 3: the x translation.
    EXPECT_FLOAT_EQ(top(KM_GL_PROJECTION).mat[12], 5);
    EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], 0);

    kmMat4 untouched = translation(7, 8, 9);
    kmGLGetMatrix(0x1704, &untouched);
    EXPECT_TRUE(matrixNear(untouched, translation(7, 8, 9), 0));
}

TEST_F(MatrixStateTest, PopRestoresTheTopBeforeThePush)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(1, 0, 0);
    kmGLPushMatrix();
    kmGLTranslatef(10, 0, 0);
    // The pushed copy already held x = 1, so adding 10 gives 11.
    EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], 11);
    kmGLPopMatrix();
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), translation(1, 0, 0), 0));
}

TEST_F(MatrixStateTest, TransformCalledLastActsFirstOnVertices)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLTranslatef(10, 0, 0);
    kmGLRotatef(90, 0, 0, 1);
    kmGLScalef(2, 2, 2);
    // Scaled to (2, 0), turned to (0, 2), then moved to (10, 2).
    EXPECT_TRUE(vec3Near(transformPoint(top(KM_GL_MODELVIEW), 1, 0, 0), 10, 2, 0, 1e-4f));
    kmGLPopMatrix();
}

TEST_F(MatrixStateTest, MultAndLoadIdentityActOnTheCurrentTop)
{
    kmGLMatrixMode(KM_GL_TEXTURE);
    const kmMat4 move = translation(0, 3, 0);
    // Each call composes with the top, so two moves of 3 give 6.
    kmGLMultMatrix(&move);
    kmGLMultMatrix(&move);
    EXPECT_TRUE(matrixNear(top(KM_GL_TEXTURE), translation(0, 6, 0), 0));
    kmGLLoadIdentity();
    EXPECT_TRUE(matrixNear(top(KM_GL_TEXTURE), identity(), 0));
}

TEST_F(MatrixStateTest, DeepPushesKeepEveryLevelThroughGrowth)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    for (int i = 1; i <= 31; ++i)
    {
        kmGLPushMatrix();
        kmGLTranslatef(1, 0, 0);
    }
    for (int i = 31; i >= 1; --i)
    {
        // Each level added 1 to x, so level i reads back as i while unwinding.
        EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], static_cast<float>(i));
        kmGLPopMatrix();
    }
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), identity(), 0));
}

TEST_F(MatrixStateTest, PoppingTheBottomMatrixIsRefused)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(4, 0, 0);
    // Only the bottom matrix is left; both pops are refused and it keeps its translation.
    kmGLPopMatrix();
    kmGLPopMatrix();
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), translation(4, 0, 0), 0));
    kmGLTranslatef(1, 0, 0);
    EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], 5);
}

TEST_F(MatrixStateTest, FreeAllRebuildsFreshStacksOnNextUse)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(3, 0, 0);
    kmGLPushMatrix();

    kmGLFreeAll();
    // Without initialisation there is no stack to act on; this must not crash.
    kmGLTranslatef(1, 1, 1);
    // The pop is a no-op too, for the same reason.
    kmGLPopMatrix();

    // kmGLGetMatrix rebuilds the state, so the earlier projection translation and push are gone.
    EXPECT_TRUE(matrixNear(top(KM_GL_PROJECTION), identity(), 0));
    const kmMat4 move = translation(2, 0, 0);
    // The rebuilt state has modelview current again, so the load lands there.
    kmGLLoadMatrix(&move);
    EXPECT_TRUE(matrixNear(top(KM_GL_MODELVIEW), move, 0));
    EXPECT_TRUE(matrixNear(top(KM_GL_PROJECTION), identity(), 0));
}

}  // namespace

TEST_F(MatrixStateTest, MVPIsProjectionTimesModelViewAndNullIsIgnored)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLScalef(2, 3, 1);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(1, 2, 0);

    kmMat4 mvp;
    // Projection scale(2,3,1) times modelview translate(1,2,0) gives the translation column (2*1,
    // 3*2) = (2, 6).
    kmGLGetMVPMatrix(&mvp);
    // The translation is scaled by the projection, not the other way round.
    EXPECT_TRUE(matrixNear(mvp, matrixFromRows({2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1}), 0));
    // A null output must simply be skipped without crashing.
    kmGLGetMVPMatrix(nullptr);
}
