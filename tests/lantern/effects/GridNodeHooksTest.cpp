/*
 * Checks the hooks a node gives its grid: retaining and releasing it, skipping the camera while an
 * active grid is set, and drawing through the grid in visit. transformedBy isolates the model-view
 * matrix a node's transform produces, and sameMatrix compares two matrices within 1e-5 per
 * element.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "GridTestFixture.h"
#include "base_nodes/CCCamera.h"
#include "effects/CCGrid3D.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCGL.h"
#include "support/CountingGL.h"

using namespace lantern;

namespace {

bool sameMatrix(const kmMat4& a, const kmMat4& b)
{
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(a.mat[i] - b.mat[i]) > 1e-5f)
        {
            return false;
        }
    }
    return true;
}

class GridNodeHooks : public lantern_test::GridTest
{
protected:
    // The model-view matrix that the node's transform leaves.
    kmMat4 transformedBy(CCNode* node)
    {
        // Pushing and loading identity leaves only the node's own transform in the matrix, and the
        // pop restores the stack for the next call.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLPushMatrix();
        kmGLLoadIdentity();
        node->transform();
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        kmGLPopMatrix();
        return m;
    }
};

TEST_F(GridNodeHooks, ANodeRetainsItsGridAndReleasesItWhenReplacedOrDestroyed)
{
    CCGrid3D* first = CCGrid3D::create(CCSize(2, 2));
    CCGrid3D* second = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const unsigned int base = first->retainCount();
    CCNode* node = new CCNode();

    // setGrid retains a new grid once; setting the same grid again does not retain it twice, and
    // replacing it or destroying the node releases it.
    node->setGrid(first);
    EXPECT_EQ(first->retainCount(), base + 1);
    node->setGrid(first);
    EXPECT_EQ(first->retainCount(), base + 1) << "setting the same grid again";
    node->setGrid(second);
    EXPECT_EQ(first->retainCount(), base);
    EXPECT_EQ(second->retainCount(), base + 1);
    node->release();
    EXPECT_EQ(second->retainCount(), base);

    m_pNode->setGrid(first);
    m_pNode->setGrid(nullptr);
    EXPECT_EQ(m_pNode->getGrid(), nullptr);
    EXPECT_EQ(first->retainCount(), base);
}

TEST_F(GridNodeHooks, TheCameraAppliesOnlyWithoutAnActiveGrid)
{
    m_pNode->setContentSize(CCSize(100, 100));
    m_pNode->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const kmMat4 plain = transformedBy(m_pNode);
    // Moving the camera's eye changes the transform, giving a matrix distinct from the plain one.
    m_pNode->getCamera()->setEyeXYZ(30, 0, 1);
    const kmMat4 withCamera = transformedBy(m_pNode);
    EXPECT_FALSE(sameMatrix(plain, withCamera));

    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    m_pNode->setGrid(grid);
    const kmMat4 inactiveGrid = transformedBy(m_pNode);
    // An inactive grid leaves the camera in the transform; an active one removes it, so the matrix
    // equals the plain one.
    EXPECT_TRUE(sameMatrix(inactiveGrid, withCamera));
    grid->setActive(true);
    const kmMat4 activeGrid = transformedBy(m_pNode);
    EXPECT_TRUE(sameMatrix(activeGrid, plain));
}

TEST_F(GridNodeHooks, VisitDrawsAnActiveGridOnceAFrameAndRestoresTheBindingAndClearColour)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(4, 3));
    ASSERT_NE(grid, nullptr);
    m_pNode->setGrid(grid);
    GLint window = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    lantern_test::CountingGL counting;

    // Counts are cumulative since counting was made: the inactive visit draws nothing, the active
    // one adds exactly one element draw and one to g_uNumberOfDraws, and the invisible node adds
    // none.
    const unsigned int draws = g_uNumberOfDraws;
    m_pNode->visit();
    EXPECT_EQ(counting.counts().drawElements, 0) << "an inactive grid";

    grid->setActive(true);
    m_pNode->visit();
    EXPECT_EQ(counting.counts().drawElements, 1);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    // The visit must leave the framebuffer binding and the clear colour as they were before it.
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, window);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    EXPECT_FLOAT_EQ(clear[1], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.125f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);

    m_pNode->setVisible(false);
    m_pNode->visit();
    EXPECT_EQ(counting.counts().drawElements, 1) << "an invisible node";
}

}
