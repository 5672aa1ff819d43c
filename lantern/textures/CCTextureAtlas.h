#ifndef LANTERN_CCTEXTUREATLAS_H
#define LANTERN_CCTEXTUREATLAS_H

// An array of textured, coloured quads that share one texture, drawn as any leading run
// with one indexed draw call. The quads are mirrored into a vertex buffer refreshed only
// after a change; a fixed index buffer makes two triangles of every quad and a vertex
// array object records the attribute layout once. Main thread only.
//
// The vertex buffers are a small ring kept at the capacity's size: each upload writes the
// next one, so it never waits for a frame the driver is still drawing from the last, and
// never makes the driver allocate new storage, as re-specifying a buffer every frame would.

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCTexture2D;

class CC_DLL CCTextureAtlas : public CCObject
{
public:
    // Indices are 16 bits wide: four vertices a quad address at most this many quads.
    static const unsigned int kMaxAtlasQuads = 16384;
    // Vertex buffers in the upload ring: one being written, the ones of up to two frames
    // the driver may still read.
    static const unsigned int kVertexBufferRing = 3;

    // Writes the six indices of each of the first quads: triangles (tl, bl, tr) and
    // (br, tr, bl) of the vertices 4i .. 4i + 3.
    static void fillQuadIndices(GLushort* indices, unsigned int quads);
    // Binds the vertex array object and records in it the quads uploaded into vertexBuffer,
    // their position, colour and texture-coordinate attributes, and indexBuffer, left bound
    // for an index upload. positionComponents is 3 for x, y, z, or 2 where z is never set.
    static void setupQuadVertexArray(GLuint vao, GLuint vertexBuffer, const ccV3F_C4B_T2F_Quad* quads,
                                     unsigned int quadCount, GLuint indexBuffer, GLint positionComponents);

    CCTextureAtlas();
    CCTextureAtlas(const CCTextureAtlas&) = delete;
    CCTextureAtlas& operator=(const CCTextureAtlas&) = delete;
    // Frees the arrays, deletes the buffers and the VAO, releases the texture.
    ~CCTextureAtlas() override;

    // Autoreleased; null when initialisation fails.
    static CCTextureAtlas* create(const char* file, unsigned int capacity);
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);

    // The texture comes from the shared texture cache.
    bool initWithFile(const char* file, unsigned int capacity);
    // False when the capacity is above kMaxAtlasQuads or the GL lacks vertex array objects.
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CCTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(CCTexture2D* texture);
    // Marks the atlas dirty: the caller may write into the array.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // Replaces the array pointer only: the old array is not freed and nothing is marked.
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    bool isDirty() { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

    // Quad edits. Each marks the atlas dirty unless said otherwise; an index or amount
    // outside the quads in use (or the capacity, where a slot is written) is logged and
    // changes nothing.
    void updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // The caller grows the capacity first when it is full.
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    // Only the count: neither the arrays nor the dirty flag change.
    void removeAllQuads();
    // Grows or shrinks the arrays (cutting the quads in use down to the new capacity).
    // A capacity above kMaxAtlasQuads is refused and leaves the atlas as it was.
    bool resizeCapacity(unsigned int newCapacity);
    // Counts more quads in use without writing any; not marked dirty.
    void increaseTotalQuadsWith(unsigned int amount);
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    // Moves the quads from index to the end of those in use to start at newIndex; the
    // count and the dirty flag stay.
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    // Zeroes the slots; not marked dirty.
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    // One draw call of n quads from quad start; the caller has set the program, its
    // uniforms and the blend function.
    void drawNumberOfQuads(unsigned int n, unsigned int start);
    void drawNumberOfQuads(unsigned int n) { drawNumberOfQuads(n, 0); }
    void drawQuads() { drawNumberOfQuads(m_uTotalQuads, 0); }

protected:
    bool allocateArrays(unsigned int capacity);
    void setupIndices();
    void setupVBOandVAO();
    void refillBuffers();
    // Writes the first count quads into the next vertex buffer of the ring.
    void uploadQuads(unsigned int count);

    GLushort* m_pIndices;
    // One vertex array object per vertex buffer of the ring; all share the element buffer.
    GLuint m_uVAOnames[kVertexBufferRing];
    GLuint m_uVertexBuffers[kVertexBufferRing];
    GLuint m_uIndexBuffer;
    // The ring slot the last upload wrote, which draws read.
    unsigned int m_uCurrentBuffer;
    bool m_bDirty;
    // Quads the current vertex buffer holds since the last upload.
    unsigned int m_uUploadedQuads;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CCTexture2D* m_pTexture;
    ccV3F_C4B_T2F_Quad* m_pQuads;
};

NS_CC_END

#endif
