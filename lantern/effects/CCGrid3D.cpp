/*
 * Lays out and edits the continuous mesh. calculateVertexPoints fills the point,
 * texture-coordinate and index buffers from the grid size, the step and the texture, then copies
 * the points as the resting ones. vertex, originalVertex and setVertex each reach one point
 * through indexOf, which refuses positions outside the mesh.
 */
#include "effects/CCGrid3D.h"

#include <algorithm>

#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

CCGrid3D* CCGrid3D::create(const CCSize& gridSize)
{
    // Refused before anything is allocated, so a size whose points would not fit 16-bit indices
    // never reaches calculateVertexPoints.
    if (!isValidGridSize(gridSize, false))
    {
        return nullptr;
    }
    return createAutoreleased(new CCGrid3D(), [&](CCGrid3D* p) { return p->initWithSize(gridSize); });
}

long CCGrid3D::indexOf(const CCPoint& pos, const char* operation)
{
    const float w = m_sGridSize.width;
    const float h = m_sGridSize.height;
    // Written so that NaN fails too.
    if (pos.x >= 0.0f && pos.x <= w && pos.y >= 0.0f && pos.y <= h)
    {
        // Points go column by column, h + 1 per column, 3 floats each: in a 4 x 2 grid, point (1,
        // 2) starts at (2 + 1 * 3) * 3 = 15.
        const long index = static_cast<long>((pos.y + pos.x * (h + 1)) * 3);
        // Also refuses every point while the buffer is still empty, as before
        // calculateVertexPoints has run.
        if (index + 3 <= static_cast<long>(m_vertices.size()))
        {
            return index;
        }
    }
    CCLog("CCGrid3D: %s: no point (%g, %g) in a grid of %g x %g cells", operation, pos.x, pos.y, w, h);
    return -1;
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos)
{
    const long i = indexOf(pos, "vertex");
    return i < 0 ? vertex3(0, 0, 0) : vertex3(m_vertices[i], m_vertices[i + 1], m_vertices[i + 2]);
}

ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos)
{
    const long i = indexOf(pos, "originalVertex");
    return i < 0 ? vertex3(0, 0, 0)
                 : vertex3(m_originalVertices[i], m_originalVertices[i + 1], m_originalVertices[i + 2]);
}

void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& vertex)
{
    const long i = indexOf(pos, "setVertex");
    if (i < 0)
    {
        return;
    }
    m_vertices[i] = vertex.x;
    m_vertices[i + 1] = vertex.y;
    m_vertices[i + 2] = vertex.z;
}

void CCGrid3D::calculateVertexPoints()
{
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int w = static_cast<unsigned int>(m_sGridSize.width);
    const unsigned int h = static_cast<unsigned int>(m_sGridSize.height);
    // A 4 x 2 grid has 5 x 3 = 15 points: 45 vertex floats, 30 texture floats and 4 * 2 * 6 = 48
    // indices.
    const size_t points = static_cast<size_t>(w + 1) * (h + 1);

    // assign resizes and zeroes, so laying the mesh out again on restart keeps nothing from the
    // earlier layout.
    m_vertices.assign(points * 3, 0.0f);
    m_texCoordinates.assign(points * 2, 0.0f);
    m_indices.assign(static_cast<size_t>(w) * h * 6, 0);

    for (unsigned int x = 0; x < w; ++x)
    {
        for (unsigned int y = 0; y < h; ++y)
        {
            const size_t cell = static_cast<size_t>(y) * w + x;
            const float x1 = x * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y;
            const float y2 = y1 + m_obStep.y;
            // Corners counter-clockwise from bottom-left: for x = 1, y = 0 in a 4 x 2 grid, a = 3,
            // b = 6, c = 7, d = 4.
            const unsigned short a = static_cast<unsigned short>(x * (h + 1) + y);
            const unsigned short b = static_cast<unsigned short>((x + 1) * (h + 1) + y);
            const unsigned short c = static_cast<unsigned short>((x + 1) * (h + 1) + (y + 1));
            const unsigned short d = static_cast<unsigned short>(x * (h + 1) + (y + 1));
            // Two triangles per cell, a-b-d and b-c-d, sharing the b-d diagonal.
            const unsigned short cellIndices[6] = {a, b, d, b, c, d};
            std::copy(cellIndices, cellIndices + 6, m_indices.begin() + cell * 6);

            const unsigned short corners[4] = {a, b, c, d};
            const float cornerXY[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
            // Neighbouring cells write a shared corner with equal values, so the order in which
            // cells are visited does not change the result.
            for (int k = 0; k < 4; ++k)
            {
                const size_t p = corners[k];
                m_vertices[p * 3] = cornerXY[k][0];
                m_vertices[p * 3 + 1] = cornerXY[k][1];
                m_vertices[p * 3 + 2] = 0.0f;
                // Dividing by the whole texture's size means content smaller than the texture maps
                // below 1. Flipped, y counts down from the content height: imageH 600, height 1024
                // and y 100 give 500 / 1024.
                m_texCoordinates[p * 2] = cornerXY[k][0] / width;
                m_texCoordinates[p * 2 + 1] =
                    m_bIsTextureFlipped ? (imageH - cornerXY[k][1]) / height : cornerXY[k][1] / height;
            }
        }
    }
    // The resting copy that originalVertex reads and reuse refreshes.
    m_originalVertices = m_vertices;
}

NS_CC_END
