/*
 * Keeps a CPU-side array of vertex records (position, byte colour, texture coordinate).
 * drawSegment and drawPolygon append triangles to it, growing it through ensureCapacity. The array
 * is mirrored into one buffer object, whose attribute layout a vertex array object captures in
 * init. Every change sets m_bDirty; render re-uploads only then and issues a single triangle draw
 * of the used records. init must succeed before drawing, because draw skips a node with no vertex
 * array object and every append writes through m_pBuffer.
 */
#include "draw_nodes/CCDrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// About 320 MB of vertex records: a bound no drawing needs, so a runaway count is refused.
const unsigned int kMaxBufferCapacity = 16u * 1024 * 1024;
// The stride for all three attributes, which interleave within one record.
const GLsizei kRecordBytes = sizeof(ccV2F_C4B_T2F);

// Truncated toward zero, low 8 bits kept; a value no int holds gives 0.
unsigned char colorByte(float component)
{
    // Example: 0.5 scales to 127.5 and truncates to 127, while 1.5 gives 382, whose low byte is
    // 126. NaN and infinities fail the range test.
    const double scaled = static_cast<double>(component) * 255.0;
    if (!(std::fabs(scaled) < 2147483648.0))
    {
        return 0;
    }
    return static_cast<unsigned char>(static_cast<int>(scaled) & 0xFF);
}

ccColor4B colorBytes(const ccColor4F& color)
{
    return ccColor4B{colorByte(color.r), colorByte(color.g), colorByte(color.b), colorByte(color.a)};
}

ccVertex2F v2f(const CCPoint& p)
{
    return ccVertex2F{p.x, p.y};
}

ccTex2F t2f(const CCPoint& p)
{
    return ccTex2F{p.x, p.y};
}

// Attribute offsets into the bound buffer are passed in pointer form, as the GL calls take them.
const GLvoid* byteOffset(size_t offset)
{
    return reinterpret_cast<const GLvoid*>(offset);
}

// Per-point data for drawPolygon. offset is the miter direction at the point, and normal is the
// unit normal of the edge leaving it.
struct PolygonCorner
{
    CCPoint offset;
    CCPoint normal;
};

}

CCDrawNode::CCDrawNode()
    : m_uVao(0)
    , m_uVbo(0)
    , m_nBufferCapacity(0)
    , m_nBufferCount(0)
    , m_pBuffer(nullptr)
    , m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_bDirty(false)
{
}

CCDrawNode::~CCDrawNode()
{
    free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo)
    {
        glDeleteBuffers(1, &m_uVbo);
        m_uVbo = 0;
    }
    if (m_uVao)
    {
        glDeleteVertexArraysOES(1, &m_uVao);
        // Binding 0 afterwards leaves no deleted name as the current vertex array object.
        ccGLBindVAO(0);
        m_uVao = 0;
    }
}

CCDrawNode* CCDrawNode::create()
{
    return createAutoreleased(new CCDrawNode(), [](CCDrawNode* node) { return node->init(); });
}

bool CCDrawNode::init()
{
    m_sBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
    // The count is 0 here, so the capacity becomes 0 + max(512, 0) = 512 records.
    ensureCapacity(kInitialCapacity);
    if (!m_pBuffer)
    {
        return false;
    }

    glGenVertexArraysOES(1, &m_uVao);
    ccGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    // The buffer object is sized to the whole capacity, and render re-specifies it at the current
    // capacity whenever the node is dirty, so growth is picked up there.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_nBufferCapacity) * kRecordBytes, m_pBuffer,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kRecordBytes,
                          byteOffset(offsetof(ccV2F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kRecordBytes,
                          byteOffset(offsetof(ccV2F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kRecordBytes,
                          byteOffset(offsetof(ccV2F_C4B_T2F, texCoords)));
    // The vertex array object keeps the buffer binding and all three attribute layouts; unbinding
    // both leaves nothing of this node bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLBindVAO(0);
    m_bDirty = true;
    return true;
}

void CCDrawNode::ensureCapacity(unsigned int count)
{
    // The count stays at or below the capacity, so this difference is the free room.
    if (count <= m_nBufferCapacity - m_nBufferCount)
    {
        return;
    }
    // Example: with capacity 512, 500 used and 18 more asked, 18 > 12, so grown = 512 + max(18,
    // 512) = 1024. Growing by at least the capacity keeps repeated appends cheap.
    const unsigned int grown = m_nBufferCapacity + std::max(count, m_nBufferCapacity);
    if (count > kMaxBufferCapacity || grown > kMaxBufferCapacity)
    {
        CCLog("CCDrawNode: refusing to grow past %u vertices (%u in use, %u more asked)", kMaxBufferCapacity,
              m_nBufferCount, count);
        // On refusal or failure the buffer is left unchanged; callers re-check the free room and
        // skip their drawing.
        return;
    }
    // realloc keeps the old block when it fails, so assigning only on success keeps m_pBuffer
    // valid.
    void* buffer = realloc(m_pBuffer, static_cast<size_t>(grown) * kRecordBytes);
    if (!buffer)
    {
        CCLog("CCDrawNode: no memory for %u vertices", grown);
        return;
    }
    m_pBuffer = static_cast<ccV2F_C4B_T2F*>(buffer);
    m_nBufferCapacity = grown;
}

void CCDrawNode::render()
{
    if (m_bDirty)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // The full capacity is uploaded, not just the used records, so the buffer object always
        // matches the array's size.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_nBufferCapacity) * kRecordBytes, m_pBuffer,
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    ccGLBindVAO(m_uVao);
    // Only the first m_nBufferCount records are drawn, so a cleared node issues a draw of zero
    // vertices.
    ccGLCalls().drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++g_uNumberOfDraws;
}

void CCDrawNode::draw()
{
    if (!m_pShaderProgram || !m_uVao)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

void CCDrawNode::append(const ccVertex2F& position, const ccColor4B& color, const ccTex2F& texCoord)
{
    m_pBuffer[m_nBufferCount++] = ccV2F_C4B_T2F{position, color, texCoord};
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    const unsigned int vertexCount = 18;
    ensureCapacity(vertexCount);
    // Checked again because ensureCapacity may have refused to grow.
    if (m_nBufferCapacity - m_nBufferCount < vertexCount)
    {
        return;
    }
    const CCPoint a = from;
    const CCPoint b = to;
    // n is the unit normal of the segment, and t is perpendicular to it, along the segment; both
    // are scaled by radius to place the eight outline points.
    const CCPoint n = ccpNormalize(ccpPerp(ccpSub(b, a)));
    const CCPoint t = ccpPerp(n);
    const CCPoint nw = ccpMult(n, radius);
    const CCPoint tw = ccpMult(t, radius);
    const CCPoint v0 = ccpSub(b, ccpAdd(nw, tw));
    const CCPoint v1 = ccpAdd(b, ccpSub(nw, tw));
    const CCPoint v2 = ccpSub(b, nw);
    const CCPoint v3 = ccpAdd(b, nw);
    const CCPoint v4 = ccpSub(a, nw);
    const CCPoint v5 = ccpAdd(a, nw);
    const CCPoint v6 = ccpSub(a, ccpSub(nw, tw));
    const CCPoint v7 = ccpAdd(a, ccpAdd(nw, tw));

    const ccColor4B c = colorBytes(color);
    const CCPoint negN = ccpNeg(n);
    // Six triangles: two for the cap at to, two for the body, and two for the cap at from. Each
    // texture coordinate is that vertex's offset from its end point divided by radius; for
    // example, v0 = to − radius·(n + t) gets −(n + t).
    const CCPoint corners[18][2] = {
        {v0, ccpNeg(ccpAdd(n, t))}, {v1, ccpSub(n, t)}, {v2, negN},
        {v3, n}, {v1, ccpSub(n, t)}, {v2, negN},
        {v3, n}, {v4, negN}, {v2, negN},
        {v3, n}, {v4, negN}, {v5, n},
        {v6, ccpSub(t, n)}, {v4, negN}, {v5, n},
        {v6, ccpSub(t, n)}, {v7, ccpAdd(n, t)}, {v5, n},
    };
    for (const auto& corner : corners)
    {
        append(v2f(corner[0]), c, t2f(corner[1]));
    }
    m_bDirty = true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count < 2)
    {
        return;
    }
    // (kMaxBufferCapacity + 6) / 9 is the largest count whose 9 × count − 6 stays within the
    // capacity bound, which also keeps that product from wrapping.
    if (count > (kMaxBufferCapacity + 6) / 9)
    {
        CCLog("CCDrawNode: refusing a polygon of %u points", count);
        return;
    }
    // Example: a square (count 4) takes 2 fill triangles (6 vertices) and 4 edge quads (24
    // vertices), 30 in all, which is 9 × 4 − 6.
    const unsigned int vertexCount = 9 * count - 6;
    ensureCapacity(vertexCount);
    if (m_nBufferCapacity - m_nBufferCount < vertexCount)
    {
        return;
    }

    std::vector<PolygonCorner> corners(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        // Indexes wrap, so the first point's predecessor is the last point and the last point's
        // successor is the first.
        const CCPoint prev = verts[(i + count - 1) % count];
        const CCPoint cur = verts[i];
        const CCPoint next = verts[(i + 1) % count];
        const CCPoint nIn = ccpNormalize(ccpPerp(ccpSub(cur, prev)));
        const CCPoint nOut = ccpNormalize(ccpPerp(ccpSub(next, cur)));
        // Dividing the summed unit normals by 1 + their dot product gives the miter. At a
        // right-angle turn the dot is 0 and the offset is nIn + nOut, of length √2, which reaches
        // the corner of the widened outline.
        const double denominator = static_cast<double>(ccpDot(nIn, nOut)) + 1.0;
        // Where the outline turns back on itself the two normals cancel: the outgoing one
        // alone gives the offset.
        const CCPoint offset =
            denominator == 0.0 ? nOut : ccpMult(ccpAdd(nIn, nOut), static_cast<float>(1.0 / denominator));
        corners[i] = PolygonCorner{offset, nOut};
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Without a border the fill is pulled back half a unit along each miter, to the inner edge of
    // the fringe drawn below.
    const float inset = outline ? 0.0f : 0.5f;
    const ccColor4B fill = colorBytes(fillColor);
    const ccTex2F zero = ccTex2F{0, 0};
    // A fan from the first point: count − 2 triangles, which cover the shape when it is convex.
    for (unsigned int i = 0; i + 2 < count; ++i)
    {
        append(v2f(ccpSub(verts[0], ccpMult(corners[0].offset, inset))), fill, zero);
        append(v2f(ccpSub(verts[i + 1], ccpMult(corners[i + 1].offset, inset))), fill, zero);
        append(v2f(ccpSub(verts[i + 2], ccpMult(corners[i + 2].offset, inset))), fill, zero);
    }

    const float w = outline ? borderWidth : 0.5f;
    const ccColor4B edge = outline ? colorBytes(borderColor) : fill;
    for (unsigned int i = 0; i < count; ++i)
    {
        const unsigned int j = (i + 1) % count;
        const CCPoint e = corners[i].normal;
        // Texture coordinates run from −normal on the inner side to +normal on the outer; without
        // a border the inner side gets zero.
        const ccTex2F inner = outline ? t2f(ccpNeg(e)) : zero;
        const ccTex2F outer = t2f(e);
        const ccVertex2F inner0 = v2f(ccpSub(verts[i], ccpMult(corners[i].offset, w)));
        const ccVertex2F inner1 = v2f(ccpSub(verts[j], ccpMult(corners[j].offset, w)));
        const ccVertex2F outer0 = v2f(ccpAdd(verts[i], ccpMult(corners[i].offset, w)));
        const ccVertex2F outer1 = v2f(ccpAdd(verts[j], ccpMult(corners[j].offset, w)));
        // Two triangles per edge span the quad between the inner and outer offset points at its
        // two ends.
        append(inner0, edge, inner);
        append(inner1, edge, inner);
        append(outer1, edge, outer);
        append(inner0, edge, inner);
        append(outer0, edge, outer);
        append(outer1, edge, outer);
    }
    m_bDirty = true;
}

void CCDrawNode::clear()
{
    m_nBufferCount = 0;
    m_bDirty = true;
}

NS_CC_END
