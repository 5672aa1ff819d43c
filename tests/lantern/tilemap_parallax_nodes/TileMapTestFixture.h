#ifndef LANTERN_TEST_TILEMAPTESTFIXTURE_H
#define LANTERN_TEST_TILEMAPTESTFIXTURE_H

// For tile-map cases: the texture fixture (headless GL, bundle folder, pixel projection)
// with a fresh director, a tileset image of distinct tiles under the bundle, and a check
// of a layer's invariant: one quad per non-empty cell, in cell order, drawing that cell's
// tile at its place, with each cell sprite at its quad.

#include <string>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "support/TextureTestFixture.h"

namespace lantern {
class CCTMXLayer;
}

namespace lantern_test {

class TileMapTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }
    // A tileset of columns × rows tiles of size pixels at bundle/relativePath.
    std::string writeTileset(const std::string& relativePath, int columns, int rows, int size);
};

// Every cell of an orthogonal or isometric layer whose tiles are square.
::testing::AssertionResult layerIsConsistent(lantern::CCTMXLayer* layer);

}

#endif
