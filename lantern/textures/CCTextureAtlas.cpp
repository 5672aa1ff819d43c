/*
 * Keeps an array of textured quads in memory and draws runs of them, with one texture, as indexed
 * triangles. Each quad slot has six fixed indices, built once for the whole capacity. A ring of
 * vertex buffers, each with its own vertex array object, shares one index buffer. Edits change
 * only the array, and most of them mark it dirty. drawNumberOfQuads then uploads the needed front
 * of the array into the next ring buffer and draws through that buffer's vertex array object.
 * initWithTexture must succeed before any other call, and a capacity change re-sizes every buffer.
 */
#include "textures/CCTextureAtlas.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCAutoreleaseCreate.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

const unsigned int kIndicesPerQuad = 6;
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
const size_t kQuadIndexBytes = kIndicesPerQuad * sizeof(GLushort);
// Bytes from one vertex to the next, so each attribute is read at its own offset inside every
// vertex.
const GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);

// Logs and returns false when the run [first, first + count) does not fit in limit.
bool runFits(const char* operation, unsigned long long first, unsigned long long count,
             unsigned long long limit, const char* what)
{
    // Summed in 64 bits, so a large first plus count cannot wrap and pass the test: 4294967295
    // plus 1 gives 4294967296, not 0. A count of 0 only requires first to be at most limit.
    if (first + count <= limit)
    {
        return true;
    }
    CCLog("CCTextureAtlas: %s of quads %llu to %llu is past the %llu %s", operation, first,
          first + count - 1, limit, what);
    return false;
}

bool capacityAllowed(unsigned int capacity)
{
    // Indices are GLushort, so vertex numbers above 65535 could not be addressed. The bound is
    // checked before any memory or GL work.
    if (capacity <= CCTextureAtlas::kMaxAtlasQuads)
    {
        return true;
    }
    CCLog("CCTextureAtlas: capacity %u refused: 16-bit indices address at most %u quads", capacity,
          CCTextureAtlas::kMaxAtlasQuads);
    return false;
}

const GLvoid* byteOffset(size_t offset)
{
    // GL takes buffer offsets as pointers while a buffer is bound.
    return reinterpret_cast<const GLvoid*>(offset);
}

}

CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr)
    , m_uVAOnames{}
    , m_uVertexBuffers{}
    , m_uIndexBuffer(0)
    , m_uCurrentBuffer(0)
    , m_bDirty(false)
    , m_uUploadedQuads(0)
    , m_uTotalQuads(0)
    , m_uCapacity(0)
    , m_pTexture(nullptr)
    , m_pQuads(nullptr)
{
}

CCTextureAtlas::~CCTextureAtlas()
{
    free(m_pQuads);
    free(m_pIndices);
    // Unbind first, so the state cache never records a deleted name.
    ccGLBindVAO(0);
    // The index buffer and the vertex buffers are made together in setupVBOandVAO, so one name
    // tells whether both exist.
    if (m_uIndexBuffer)
    {
        glDeleteBuffers(1, &m_uIndexBuffer);
        glDeleteBuffers(kVertexBufferRing, m_uVertexBuffers);
    }
    // Checks the extension entry point too, since initWithTexture refuses to run without it.
    if (m_uVAOnames[0] && glDeleteVertexArraysOES)
    {
        glDeleteVertexArraysOES(kVertexBufferRing, m_uVAOnames);
    }
    CC_SAFE_RELEASE(m_pTexture);
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity)
{
    return createAutoreleased(new CCTextureAtlas(),
                              [&](CCTextureAtlas* atlas) { return atlas->initWithFile(file, capacity); });
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    return createAutoreleased(new CCTextureAtlas(),
                              [&](CCTextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
    {
        CCLog("CCTextureAtlas: no texture from %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCTextureAtlas::allocateArrays(unsigned int capacity)
{
    // At least one slot is allocated, so capacity 0 still gives non-null arrays; calloc also
    // zeroes the quads.
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(calloc(capacity ? capacity : 1, kQuadBytes));
    m_pIndices = static_cast<GLushort*>(calloc(capacity ? capacity : 1, kQuadIndexBytes));
    if (m_pQuads && m_pIndices)
    {
        return true;
    }
    free(m_pQuads);
    free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    return false;
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    if (!capacityAllowed(capacity))
    {
        return false;
    }
    // Checked before the texture is retained or memory allocated, so a refusal leaves nothing to
    // undo.
    if (!glGenVertexArraysOES)
    {
        CCLog("CCTextureAtlas: the GL has no vertex array objects");
        return false;
    }
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    setTexture(texture);
    if (!allocateArrays(capacity))
    {
        CCLog("CCTextureAtlas: no memory for %u quads", capacity);
        CC_SAFE_RELEASE_NULL(m_pTexture);
        m_uCapacity = 0;
        return false;
    }
    setupIndices();
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    ccReplaceRetained(m_pTexture, texture);
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads()
{
    // Marked dirty because the caller may write through the pointer; the next draw re-uploads.
    m_bDirty = true;
    return m_pQuads;
}

void CCTextureAtlas::fillQuadIndices(GLushort* indices, unsigned int quads)
{
    // Vertices 0 to 3 of a quad form the triangles (0,1,2) and (3,2,1), so quad 2 gets the indices
    // 8,9,10,11,10,9. The 16-bit cast holds because capacityAllowed bounds the quad count.
    for (unsigned int i = 0; i < quads; ++i)
    {
        GLushort* quad = &indices[i * kIndicesPerQuad];
        const GLushort first = static_cast<GLushort>(i * 4);
        quad[0] = first;
        quad[1] = first + 1;
        quad[2] = first + 2;
        quad[3] = first + 3;
        quad[4] = first + 2;
        quad[5] = first + 1;
    }
}

void CCTextureAtlas::setupIndices()
{
    fillQuadIndices(m_pIndices, m_uCapacity);
}

void CCTextureAtlas::setupQuadVertexArray(GLuint vao, GLuint vertexBuffer, const ccV3F_C4B_T2F_Quad* quads,
                                          unsigned int quadCount, GLuint indexBuffer, GLint positionComponents)
{
    ccGLBindVAO(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Allocates room for quadCount quads and copies in their current contents.
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes * quadCount, quads, GL_DYNAMIC_DRAW);
    // These settings belong to this VAO, not to the state cache's VAO 0.
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, positionComponents, GL_FLOAT, GL_FALSE, kVertexStride,
                          byteOffset(offsetof(ccV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          byteOffset(offsetof(ccV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          byteOffset(offsetof(ccV3F_C4B_T2F, texCoords)));
    // Binding the index buffer while the VAO is bound stores it in the VAO, so draws need not bind
    // it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
}

void CCTextureAtlas::setupVBOandVAO()
{
    glGenVertexArraysOES(kVertexBufferRing, m_uVAOnames);
    glGenBuffers(kVertexBufferRing, m_uVertexBuffers);
    glGenBuffers(1, &m_uIndexBuffer);
    for (unsigned int slot = 0; slot < kVertexBufferRing; ++slot)
    {
        setupQuadVertexArray(m_uVAOnames[slot], m_uVertexBuffers[slot], m_pQuads, m_uCapacity, m_uIndexBuffer, 3);
        // All VAOs share one index buffer, so its data is uploaded once, while the first VAO has
        // it bound.
        if (slot == 0)
        {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadIndexBytes * m_uCapacity, m_pIndices, GL_STATIC_DRAW);
        }
    }
    // The VAO is unbound before the element buffer, because unbinding that buffer while a VAO is
    // bound would detach the index buffer from that VAO.
    ccGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uCurrentBuffer = 0;
    // Every ring buffer now holds the full capacity, so draws need no upload until something is
    // marked dirty.
    m_uUploadedQuads = m_uCapacity;
}

void CCTextureAtlas::refillBuffers()
{
    // Works on VAO 0, so binding the index buffer here changes none of the atlas's VAOs.
    // Re-specifying a buffer keeps its name, so each VAO still points at the right buffer.
    ccGLBindVAO(0);
    for (GLuint buffer : m_uVertexBuffers)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, kQuadBytes * m_uCapacity, m_pQuads, GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadIndexBytes * m_uCapacity, m_pIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uCurrentBuffer = 0;
    m_uUploadedQuads = m_uCapacity;
}

void CCTextureAtlas::uploadQuads(unsigned int count)
{
    const size_t bytes = kQuadBytes * count;
    // Writes into the next ring buffer rather than the one the last draw read; drawNumberOfQuads
    // then binds that buffer's VAO.
    m_uCurrentBuffer = (m_uCurrentBuffer + 1) % kVertexBufferRing;
    glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffers[m_uCurrentBuffer]);
    void* mapped = ccGLCalls().mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    // Falls back to glBufferSubData when the map call returns null.
    if (mapped)
    {
        memcpy(mapped, m_pQuads, bytes);
        ccGLCalls().unmapBuffer(GL_ARRAY_BUFFER);
    }
    else
    {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_pQuads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Only this buffer holds these quads, and the others may hold older data, which is why draws
    // always use the current one.
    m_uUploadedQuads = count;
}

void CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!quad || !runFits("updateQuad", index, 1, m_uCapacity, "slots"))
    {
        return;
    }
    // Grows the count to cover the slot. With 3 quads in use, updating slot 5 makes the count 6,
    // and slots 3 and 4 keep whatever they held.
    m_uTotalQuads = index + 1 > m_uTotalQuads ? index + 1 : m_uTotalQuads;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    // Needs a free slot. The index may equal the count, which appends the quad.
    if (!quad || !runFits("insertQuad", m_uTotalQuads, 1, m_uCapacity, "slots")
        || !runFits("insertQuad", index, 0, m_uTotalQuads, "quads in use"))
    {
        return;
    }
    // With 4 quads in use, inserting at 1 moves quads 1 to 3 up to slots 2 to 4.
    const unsigned int moved = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (moved > 0)
    {
        memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadBytes * moved);
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex)
{
    if (fromIndex == newIndex || !runFits("insertQuadFromIndex", fromIndex, 1, m_uTotalQuads, "quads in use")
        || !runFits("insertQuadFromIndex", newIndex, 1, m_uTotalQuads, "quads in use"))
    {
        return;
    }
    // Moving quad 5 to slot 2 saves quad 5, shifts 2 to 4 up to 3 to 5, then writes the saved quad
    // at 2. Moving forward shifts the run down instead.
    const ccV3F_C4B_T2F_Quad saved = m_pQuads[fromIndex];
    if (fromIndex > newIndex)
    {
        memmove(&m_pQuads[newIndex + 1], &m_pQuads[newIndex], kQuadBytes * (fromIndex - newIndex));
    }
    else
    {
        memmove(&m_pQuads[fromIndex], &m_pQuads[fromIndex + 1], kQuadBytes * (newIndex - fromIndex));
    }
    m_pQuads[newIndex] = saved;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    removeQuadsAtIndex(index, 1);
}

void CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount)
{
    if (!runFits("removeQuadsAtIndex", index, amount, m_uTotalQuads, "quads in use"))
    {
        return;
    }
    // With 10 quads in use, removing 2 at index 3 moves quads 5 to 9 down to 3 to 7 and leaves a
    // count of 8.
    const unsigned int following = m_uTotalQuads - index - amount;
    if (following > 0)
    {
        memmove(&m_pQuads[index], &m_pQuads[index + amount], kQuadBytes * following);
    }
    m_uTotalQuads -= amount;
    m_bDirty = true;
}

void CCTextureAtlas::removeAllQuads()
{
    // Only the count changes; the array keeps its contents until they are overwritten.
    m_uTotalQuads = 0;
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity)
    {
        return true;
    }
    if (!capacityAllowed(newCapacity))
    {
        return false;
    }
    const unsigned int oldCapacity = m_uCapacity;
    const size_t slots = newCapacity ? newCapacity : 1;
    // The new quad block is stored before the index realloc, so a later failure frees the live
    // block rather than a stale pointer.
    void* quads = realloc(m_pQuads, slots * kQuadBytes);
    if (quads)
    {
        m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(quads);
    }
    void* indices = quads ? realloc(m_pIndices, slots * kQuadIndexBytes) : nullptr;
    // On failure the atlas is left empty, with no arrays and capacity 0.
    if (!quads || !indices)
    {
        CCLog("CCTextureAtlas: no memory for %u quads", newCapacity);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    m_pIndices = static_cast<GLushort*>(indices);
    if (newCapacity > oldCapacity)
    {
        // Only the added slots are zeroed; a shrink instead clamps the count to the new capacity.
        memset(&m_pQuads[oldCapacity], 0, kQuadBytes * (newCapacity - oldCapacity));
    }
    m_uTotalQuads = m_uTotalQuads < newCapacity ? m_uTotalQuads : newCapacity;
    m_uCapacity = newCapacity;
    setupIndices();
    // Every index is rebuilt and every ring buffer re-specified at the new size.
    refillBuffers();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    if (runFits("increaseTotalQuadsWith", m_uTotalQuads, amount, m_uCapacity, "slots"))
    {
        // Only the count grows; the new slots keep whatever they held.
        m_uTotalQuads += amount;
    }
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex)
{
    if (amount == 0 || oldIndex == newIndex
        || !runFits("moveQuadsFromIndex", oldIndex, amount, m_uTotalQuads, "quads in use")
        || !runFits("moveQuadsFromIndex", newIndex, amount, m_uTotalQuads, "quads in use"))
    {
        return;
    }
    // The run is copied out first, because the shifted quads overwrite its place. Moving 2 quads
    // from 6 to 2 saves quads 6 and 7, shifts 2 to 5 up to 4 to 7, then writes the saved pair at 2
    // and 3.
    const std::vector<ccV3F_C4B_T2F_Quad> run(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount]);
    if (newIndex < oldIndex)
    {
        memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], kQuadBytes * (oldIndex - newIndex));
    }
    else
    {
        memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], kQuadBytes * (newIndex - oldIndex));
    }
    memcpy(&m_pQuads[newIndex], run.data(), kQuadBytes * amount);
    m_bDirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex)
{
    if (!runFits("moveQuadsFromIndex", index, 0, m_uTotalQuads, "quads in use"))
    {
        return;
    }
    // Moves every quad from index to the end of the used range. The target only has to fit within
    // the capacity, and the count does not change.
    const unsigned int amount = m_uTotalQuads - index;
    if (amount == 0 || !runFits("moveQuadsFromIndex", newIndex, amount, m_uCapacity, "slots"))
    {
        return;
    }
    // memmove, because the source and target ranges may overlap.
    memmove(&m_pQuads[newIndex], &m_pQuads[index], kQuadBytes * amount);
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount)
{
    if (runFits("fillWithEmptyQuadsFromIndex", index, amount, m_uCapacity, "slots"))
    {
        memset(&m_pQuads[index], 0, kQuadBytes * amount);
    }
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0 || !runFits("drawNumberOfQuads", start, n, m_uCapacity, "slots"))
    {
        return;
    }
    // With no texture, texture 0 is bound.
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    // The upload covers every quad the draw reads, from the front of the array.
    const unsigned int needed = start + n;
    // Uploads when edits are pending or when the draw reads past what the current buffer holds:
    // starting at 4 with 3 quads needs 7.
    if (m_bDirty || needed > m_uUploadedQuads)
    {
        uploadQuads(needed);
        m_bDirty = false;
    }
    ccGLBindVAO(m_uVAOnames[m_uCurrentBuffer]);
    // The index offset is in bytes into the shared index buffer, so starting at 4 begins 4 × 12 =
    // 48 bytes in and draws 18 indices.
    ccGLCalls().drawElements(GL_TRIANGLES, static_cast<GLsizei>(n * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                             byteOffset(start * kQuadIndexBytes));
    ++g_uNumberOfDraws;
}

NS_CC_END
