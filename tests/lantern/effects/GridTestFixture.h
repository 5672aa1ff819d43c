#ifndef LANTERN_TEST_GRIDTESTFIXTURE_H
#define LANTERN_TEST_GRIDTESTFIXTURE_H

// For grid cases: the shared headless view as the director's GL view (640 x 960 pixels,
// content scale 1) in a 2D projection, and a running node to put grids on. Actions are
// started and updated by hand, so each case chooses its progress values.

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "support/HeadlessGL.h"

namespace lantern_test {

class GridTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }

    // A node that stays alive until the end of the case.
    lantern::CCNode* newNode();

    lantern::CCNode* m_pNode = nullptr;
};

::testing::AssertionResult vertexNear(const lantern::ccVertex3F& actual, const lantern::ccVertex3F& expected,
                                      float tolerance = 1e-4f);
::testing::AssertionResult quadNear(const lantern::ccQuad3& actual, const lantern::ccQuad3& expected,
                                    float tolerance = 1e-4f);
// A quad with its corners moved by (dx, dy, dz).
lantern::ccQuad3 movedQuad(lantern::ccQuad3 quad, float dx, float dy, float dz);

}

#endif
