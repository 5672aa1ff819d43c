/*
 * Draws a sprite's quad as a triangle fan over points given in the quad's unit square. Each added
 * point is kept in m_fanPoints and mapped by ParsePt to a vertex in m_fanVertices, interpolating
 * position and texture coordinates between the quad's corners. UpdateFan redoes that mapping
 * whenever the texture rect, the texture coordinates or a dirty transform rewrite the quad. draw
 * binds the shader, blend and texture itself and feeds the vertices straight from client memory,
 * falling back to the plain sprite draw below three points or without a shader.
 */
#include "CCFanSprite.h"

#include <cstddef>

#include "CCDirector.h"
#include "platform/CCGL.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;

namespace {

// Bytes from one vertex to the next, since position, colour and texture coordinates interleave in
// one struct.
const GLsizei kFanVertexStride = sizeof(ccV3F_C4B_T2F);
// The fewest points that make one triangle of a fan.
const size_t kMinFanPoints = 3;

// Shared create path: the callable decides, and on false the new sprite is deleted, else
// autoreleased.
template <typename T>
CCFanSprite* created(T init)
{
    CCFanSprite* sprite = new CCFanSprite();
    if (!init(sprite))
    {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}

CCFanSprite::~CCFanSprite() = default;

CCFanSprite* CCFanSprite::create(const char* file)
{
    // A null file name fails before initWithFile is called.
    return created([file](CCFanSprite* sprite) { return file && sprite->initWithFile(file); });
}

CCFanSprite* CCFanSprite::create()
{
    return created([](CCFanSprite* sprite) { return sprite->init(); });
}

void CCFanSprite::AddFanPoint(const CCPoint* point)
{
    if (!point)
    {
        return;
    }
    m_fanPoints.push_back(*point);
    // Every add maps all points again, so n adds do about n squared mappings.
    UpdateFan();
}

void CCFanSprite::ClearFanList()
{
    // Only the points go; m_fanVertices keeps its old entries until the next UpdateFan, and draw
    // counts points, so it falls back to the plain sprite.
    m_fanPoints.clear();
}

void CCFanSprite::Copy(CCFanSprite* other)
{
    // Copying from itself is refused, since appending to the vector being walked would break the
    // loop.
    if (!other || other == this)
    {
        return;
    }
    for (const CCPoint& point : other->m_fanPoints)
    {
        AddFanPoint(&point);
    }
}

void CCFanSprite::ParsePt(const CCPoint& point, ccV3F_C4B_T2F& vertex)
{
    const ccV3F_C4B_T2F& tl = m_sQuad.tl;
    const ccV3F_C4B_T2F& bl = m_sQuad.bl;
    const ccV3F_C4B_T2F& br = m_sQuad.br;
    // x runs from bottom left to bottom right, y from bottom left to top left: with bl (0, 0), br
    // (100, 0) and tl (0, 50), the point (0.5, 0.2) becomes (50, 10).
    vertex.vertices.x = bl.vertices.x + point.x * (br.vertices.x - bl.vertices.x);
    vertex.vertices.y = bl.vertices.y + point.y * (tl.vertices.y - bl.vertices.y);
    // Depth and colour come from the bottom-left corner alone, so per-corner colours draw as one
    // colour.
    vertex.vertices.z = bl.vertices.z;
    vertex.colors = bl.colors;
    // Texture coordinates follow the same fractions; points outside 0 to 1 extrapolate beyond the
    // frame.
    vertex.texCoords.u = bl.texCoords.u + point.x * (br.texCoords.u - bl.texCoords.u);
    vertex.texCoords.v = bl.texCoords.v + point.y * (tl.texCoords.v - bl.texCoords.v);
}

void CCFanSprite::UpdateFan()
{
    m_fanVertices.resize(m_fanPoints.size());
    for (size_t i = 0; i < m_fanPoints.size(); ++i)
    {
        ParsePt(m_fanPoints[i], m_fanVertices[i]);
    }
}

void CCFanSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    CCSprite::setTextureRect(rect, rotated, untrimmedSize);
    // The base rewrites m_sQuad, so the fan is mapped again from the new corners.
    UpdateFan();
}

void CCFanSprite::setTextureCoords(CCRect rect)
{
    CCSprite::setTextureCoords(rect);
    UpdateFan();
}

void CCFanSprite::updateTransform()
{
    // Read before the base call, since the base rewrites the quad when dirty and the flag may no
    // longer show that afterwards.
    const bool wasDirty = isDirty();
    CCSprite::updateTransform();
    if (wasDirty)
    {
        UpdateFan();
    }
}

void CCFanSprite::draw()
{
    if (m_fanPoints.size() < kMinFanPoints || !m_pShaderProgram)
    {
        CCSprite::draw();
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // Unbinds any array buffer so that the attribute pointers below are read as addresses in
    // m_fanVertices.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const char* first = reinterpret_cast<const char*>(m_fanVertices.data());
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kFanVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kFanVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kFanVertexStride,
                          first + offsetof(ccV3F_C4B_T2F, colors));
    // The first point is the hub that every triangle of the fan shares.
    ccGLCalls().drawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(m_fanPoints.size()));
    // Counted like any other draw in the director's statistics.
    ++g_uNumberOfDraws;
}
