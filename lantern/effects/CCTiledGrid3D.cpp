/*
 * Lays out and edits the tiled mesh, where each cell is a separate quad of four points with its
 * own texture coordinates, so tiles can move apart. calculateVertexPoints numbers tiles column by
 * column and writes 12 vertex floats, 8 texture floats and 6 indices per tile, then keeps a
 * resting copy. tile, originalTile and setTile copy whole quads in and out, with indexOf finding
 * the tile.
 */
#include "effects/CCTiledGrid3D.h"

#include <cstring>

#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Four corners of three floats each.
const size_t kFloatsPerTile = 12;

ccQuad3 quadAt(const std::vector<float>& buffer, long index)
{
    ccQuad3 quad;
    // A refused position reads as an all-zero quad, as CCGrid3D returns (0, 0, 0).
    if (index < 0)
    {
        std::memset(&quad, 0, sizeof(quad));
        return quad;
    }
    // Copying quads with memcpy relies on ccQuad3 being exactly twelve packed floats; the
    // assertion stops the build otherwise.
    static_assert(sizeof(ccQuad3) == kFloatsPerTile * sizeof(float), "a quad is twelve packed floats");
    std::memcpy(&quad, &buffer[index], sizeof(quad));
    return quad;
}

}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize)
{
    // Four points per tile count toward the 16-bit index limit.
    if (!isValidGridSize(gridSize, true))
    {
        return nullptr;
    }
    return createAutoreleased(new CCTiledGrid3D(), [&](CCTiledGrid3D* p) { return p->initWithSize(gridSize); });
}

long CCTiledGrid3D::indexOf(const CCPoint& pos, const char* operation)
{
    const float w = m_sGridSize.width;
    const float h = m_sGridSize.height;
    // Written so that NaN fails too.
    if (pos.x >= 0.0f && pos.x < w && pos.y >= 0.0f && pos.y < h)
    {
        // Bounds are strict, since a w x h grid has tiles 0 to w - 1, where CCGrid3D has points 0
        // to w. In a 4 x 2 grid, tile (3, 1) starts at (3 * 2 + 1) * 12 = 84, the last quad of 96
        // floats.
        const long index = static_cast<long>((pos.x * h + pos.y) * 4 * 3);
        if (index + static_cast<long>(kFloatsPerTile) <= static_cast<long>(m_vertices.size()))
        {
            return index;
        }
    }
    CCLog("CCTiledGrid3D: %s: no tile (%g, %g) in a grid of %g x %g tiles", operation, pos.x, pos.y, w, h);
    return -1;
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos)
{
    return quadAt(m_vertices, indexOf(pos, "tile"));
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos)
{
    return quadAt(m_originalVertices, indexOf(pos, "originalTile"));
}

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords)
{
    const long i = indexOf(pos, "setTile");
    if (i < 0)
    {
        return;
    }
    std::memcpy(&m_vertices[i], &coords, sizeof(coords));
}

void CCTiledGrid3D::calculateVertexPoints()
{
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int w = static_cast<unsigned int>(m_sGridSize.width);
    const unsigned int h = static_cast<unsigned int>(m_sGridSize.height);
    // A 4 x 2 grid has 8 tiles: 96 vertex floats, 64 texture floats and 48 indices.
    const size_t tiles = static_cast<size_t>(w) * h;

    m_vertices.assign(tiles * kFloatsPerTile, 0.0f);
    m_texCoordinates.assign(tiles * 8, 0.0f);
    m_indices.assign(tiles * 6, 0);

    size_t k = 0;
    for (unsigned int x = 0; x < w; ++x)
    {
        for (unsigned int y = 0; y < h; ++y, ++k)
        {
            const float x1 = x * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y;
            const float y2 = y1 + m_obStep.y;
            // Bottom-left, bottom-right, top-left, top-right.
            const float corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
            for (int c = 0; c < 4; ++c)
            {
                // Tile k owns floats k * 12 to k * 12 + 11; no point is shared, so each tile
                // writes its four corners alone.
                float* v = &m_vertices[k * kFloatsPerTile + c * 3];
                v[0] = corners[c][0];
                v[1] = corners[c][1];
                v[2] = 0.0f;
                float* t = &m_texCoordinates[k * 8 + c * 2];
                t[0] = corners[c][0] / width;
                // Same texture mapping as the continuous mesh, so both show the texture alike when
                // at rest.
                t[1] = m_bIsTextureFlipped ? (imageH - corners[c][1]) / height : corners[c][1] / height;
            }
            // isValidGridSize keeps tiles * 4 at or below 65536, so base is at most 65532 and base
            // + 3 fits an unsigned short. The two triangles are bottom-left, bottom-right,
            // top-left and bottom-right, top-left, top-right.
            const unsigned short base = static_cast<unsigned short>(k * 4);
            const unsigned short tileIndices[6] = {base, static_cast<unsigned short>(base + 1),
                                                   static_cast<unsigned short>(base + 2),
                                                   static_cast<unsigned short>(base + 1),
                                                   static_cast<unsigned short>(base + 2),
                                                   static_cast<unsigned short>(base + 3)};
            std::memcpy(&m_indices[k * 6], tileIndices, sizeof(tileIndices));
        }
    }
    // The resting copy that originalTile reads and reuse refreshes.
    m_originalVertices = m_vertices;
}

NS_CC_END
