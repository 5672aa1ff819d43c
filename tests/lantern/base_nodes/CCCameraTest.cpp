/*
 * Checks that a camera with its initial eye, center and up leaves the model-view matrix at
 * identity when located. It also checks that moving the eye marks the camera dirty until one
 * locate builds a look-at matrix, that restore brings back the starting values, and that a visited
 * node applies its camera about its anchor after its own transform. SetUp pushes a fresh identity
 * model-view matrix and TearDown pops it, so each test starts from identity and leaves the stack
 * as it found it.
 */
#include <algorithm>
#include <cfloat>

#include <gtest/gtest.h>

#include "base_nodes/CCCamera.h"
#include "base_nodes/CCNode.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class CameraTest : public lantern_test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The mode is selected before the push so that the push, the load and the matching pop in
        // TearDown all act on the model-view stack.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLPushMatrix();
        kmGLLoadIdentity();
    }
    void TearDown() override
    {
        // Popped before the base TearDown, mirroring SetUp, where the push comes after the base
        // SetUp.
        kmGLPopMatrix();
        SceneTest::TearDown();
    }

    // Reads the current top of the model-view stack, which is where locate and visit leave their
    // result.
    static kmMat4 modelView()
    {
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        return m;
    }
};

bool sameMatrix(const kmMat4& a, const kmMat4& b)
{
    // Compares all 16 floats with an absolute tolerance of 1e-5, because the expected matrices are
    // rebuilt here and may differ from the camera's in the last bits.
    return std::equal(a.mat, a.mat + 16, b.mat, [](float x, float y) { return std::abs(x - y) < 1e-5f; });
}

kmMat4 identity()
{
    kmMat4 m;
    kmMat4Identity(&m);
    return m;
}

TEST_F(CameraTest, FreshCameraLocatesWithTheIdentity)
{
    CCCamera* camera = new CCCamera();
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    // The eye starts FLT_EPSILON along z from a center at the origin, the same value the static
    // getZEye reports, with up along +y; a fresh camera is not dirty.
    EXPECT_EQ(z, FLT_EPSILON);
    EXPECT_EQ(CCCamera::getZEye(), FLT_EPSILON);
    camera->getUpXYZ(&x, &y, &z);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(camera->isDirty());

    camera->locate();

    EXPECT_TRUE(sameMatrix(modelView(), identity()));
    camera->release();
}

TEST_F(CameraTest, MovedCameraRebuildsItsMatrixOnceThenReusesIt)
{
    CCCamera* camera = new CCCamera();
    camera->setEyeXYZ(0, 0, 10);
    // Any setter marks the camera dirty; locate below clears the flag.
    EXPECT_TRUE(camera->isDirty());

    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    kmMat4 expected;
    kmVec3 eye = {0, 0, 10}, center = {0, 0, 0}, up = {0, 1, 0};
    // The expected matrix is built independently from the same eye, center and up that the camera
    // now holds.
    kmMat4LookAt(&expected, &eye, &center, &up);
    EXPECT_TRUE(sameMatrix(modelView(), expected));

    // Not dirty: the same matrix multiplies the current one again.
    kmGLLoadIdentity();
    camera->locate();
    EXPECT_TRUE(sameMatrix(modelView(), expected));
    camera->release();
}

TEST_F(CameraTest, RestoreReturnsToTheInitialValues)
{
    CCCamera* camera = new CCCamera();
    camera->setEyeXYZ(1, 2, 3);
    camera->setCenterXYZ(4, 5, 6);
    camera->setUpXYZ(1, 0, 0);
    camera->locate();
    // The description reports only the center, with two decimals per component.
    EXPECT_STREQ(camera->description(), "<CCCamera | center = (4.00,5.00,6.00)>");

    camera->restore();

    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, FLT_EPSILON);
    camera->getCenterXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
    // Null pointers are accepted for the components the caller does not want; only y is read here.
    camera->getUpXYZ(nullptr, &y, nullptr);
    EXPECT_EQ(y, 1);
    // After restore the camera is clean again, and locating from identity gives identity, as a
    // fresh camera does.
    EXPECT_FALSE(camera->isDirty());
    kmGLLoadIdentity();
    camera->locate();
    EXPECT_TRUE(sameMatrix(modelView(), identity()));
    camera->release();
}

// Records the model-view matrix it draws under.
class MatrixNode : public CCNode
{
public:
    kmMat4 seen;
    // Captures the matrix in force when the node draws, so after visit has applied the node's
    // transform and its camera.
    void draw() override { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); }
};

TEST_F(CameraTest, NodeAppliesItsCameraAboutTheAnchorAfterItsTransform)
{
    auto* node = new MatrixNode();
    // A 40 by 20 node with a centred anchor has its anchor at (20, 10) in points, the offset used
    // by the translations below.
    node->setContentSize(CCSize(40, 20));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(CCPoint(100, 50));
    node->visit();
    const kmMat4 withoutCamera = node->seen;

    // A fresh camera changes nothing.
    node->getCamera();
    node->visit();
    EXPECT_TRUE(sameMatrix(node->seen, withoutCamera));

    // Moved: transform, then translate to the anchor, look, translate back.
    node->getCamera()->setEyeXYZ(0, 0, 10);
    node->visit();
    kmMat4 lookAt;
    kmVec3 eye = {0, 0, 10}, center = {0, 0, 0}, up = {0, 1, 0};
    kmMat4LookAt(&lookAt, &eye, &center, &up);
    kmMat4 toAnchor, fromAnchor, expected;
    // (20, 10) is 0.5 × 40 and 0.5 × 20, the anchor in points.
    kmMat4Translation(&toAnchor, 20, 10, 0);
    kmMat4Translation(&fromAnchor, -20, -10, 0);
    // The expected matrix is withoutCamera × toAnchor × lookAt × fromAnchor, so points are moved
    // off the anchor first, looked at, moved back and then placed by the node's transform.
    kmMat4Multiply(&expected, &withoutCamera, &toAnchor);
    kmMat4Multiply(&expected, &expected, &lookAt);
    kmMat4Multiply(&expected, &expected, &fromAnchor);
    EXPECT_TRUE(sameMatrix(node->seen, expected));
    // Visiting located the moved camera, which cleared its dirty flag just as a direct locate
    // does.
    EXPECT_FALSE(node->getCamera()->isDirty());
    node->release();
}

}
