/*
 * Provides the GridTest fixture and helpers that compare vertices and quads with a tolerance.
 * SetUp gives the director the shared view, a 2D projection and one node. newNode retains each
 * node it makes in a file-level list, and TearDown releases that list after removing every action
 * and before purging the director, so targets stay alive for as long as the actions that point at
 * them. quadNear checks the corners in a fixed order and reports the first one that is off by
 * name.
 */
#include "GridTestFixture.h"

#include <cmath>
#include <vector>

#include "platform/linux/CCEGLView.h"

using namespace lantern;

namespace lantern_test {

namespace {

// This holds the nodes retained by newNode during the current case only; TearDown releases and
// clears it.
std::vector<CCNode*> s_nodes;

// std::to_string prints six decimals, which is enough to show small misses in failure messages.
std::string text(const ccVertex3F& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}

void GridTest::SetUp()
{
    GLTest::SetUp();
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    director()->setProjection(kCCDirectorProjection2D);
    m_pNode = newNode();
}

void GridTest::TearDown()
{
    // Actions are removed first, while their target nodes are still retained.
    director()->getActionManager()->removeAllActions();
    for (CCNode* pNode : s_nodes)
    {
        pNode->release();
    }
    s_nodes.clear();
    director()->purgeDirector();
}

CCNode* GridTest::newNode()
{
    CCNode* pNode = CCNode::create();
    // CCNode::create hands back an autoreleased node; this retain keeps it alive until TearDown
    // releases it.
    pNode->retain();
    s_nodes.push_back(pNode);
    return pNode;
}

::testing::AssertionResult vertexNear(const ccVertex3F& actual, const ccVertex3F& expected, float tolerance)
{
    // Each axis is tested on its own with a strict >, so a difference exactly equal to the
    // tolerance passes. A tolerance of 0 therefore demands exact equality.
    if (std::fabs(actual.x - expected.x) > tolerance || std::fabs(actual.y - expected.y) > tolerance ||
        std::fabs(actual.z - expected.z) > tolerance)
    {
        return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult quadNear(const ccQuad3& actual, const ccQuad3& expected, float tolerance)
{
    const ccVertex3F* a[4] = {&actual.bl, &actual.br, &actual.tl, &actual.tr};
    const ccVertex3F* e[4] = {&expected.bl, &expected.br, &expected.tl, &expected.tr};
    const char* names[4] = {"bl", "br", "tl", "tr"};
    for (int k = 0; k < 4; ++k)
    {
        ::testing::AssertionResult r = vertexNear(*a[k], *e[k], tolerance);
        if (!r)
        {
            return r << " at " << names[k];
        }
    }
    return ::testing::AssertionSuccess();
}

ccQuad3 movedQuad(ccQuad3 quad, float dx, float dy, float dz)
{
    // The quad is taken by value, so only the copy is shifted and the caller's quad is unchanged.
    for (ccVertex3F* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
    {
        v->x += dx;
        v->y += dy;
        v->z += dz;
    }
    return quad;
}

}
