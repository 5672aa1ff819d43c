#ifndef LANTERN_CCGRID3D_H
#define LANTERN_CCGRID3D_H

// One continuous mesh: W x H cells whose corners are shared, (W + 1) x (H + 1) points
// numbered column by column. Grid actions read the resting points and write moved ones.

#include "effects/CCGridBase.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CC_DLL CCGrid3D : public CCGridBase
{
public:
    // Null, with a log line, for a size isValidGridSize refuses or when initWithSize fails.
    static CCGrid3D* create(const CCSize& gridSize);

    bool isTiled() const override { return false; }

    // Grid points outside the mesh read as (0, 0, 0) and are never written; each such call
    // leaves a log line.
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);

    void calculateVertexPoints() override;

    unsigned int getPointCount() const { return static_cast<unsigned int>(m_vertices.size() / 3); }

private:
    // The float index of the point's x, or -1 when the point lies outside the mesh.
    long indexOf(const CCPoint& pos, const char* operation);
};

NS_CC_END

#endif
