#ifndef LANTERN_CCTILEDGRID3D_H
#define LANTERN_CCTILEDGRID3D_H

// A mesh of separate tiles: one quad of its own per cell, numbered column by column, so that
// tiles can move apart.

#include "ccTypes.h"
#include "effects/CCGridBase.h"

NS_CC_BEGIN

class CC_DLL CCTiledGrid3D : public CCGridBase
{
public:
    // Null, with a log line, for a size isValidGridSize refuses or when initWithSize fails.
    static CCTiledGrid3D* create(const CCSize& gridSize);

    bool isTiled() const override { return true; }

    // Tiles outside the grid read as four (0, 0, 0) corners and are never written; each such
    // call leaves a log line.
    ccQuad3 tile(const CCPoint& pos);
    ccQuad3 originalTile(const CCPoint& pos);
    void setTile(const CCPoint& pos, const ccQuad3& coords);

    void calculateVertexPoints() override;

    unsigned int getTileCount() const { return static_cast<unsigned int>(m_vertices.size() / 12); }

private:
    // The float index of the tile's first corner, or -1 when the tile lies outside the grid.
    long indexOf(const CCPoint& pos, const char* operation);
};

NS_CC_END

#endif
