#ifndef LANTERN_CCDRAWNODE_H
#define LANTERN_CCDRAWNODE_H

// A node holding a growing list of coloured triangles (segments with round ends and
// polygons with an optional border) in one vertex buffer, drawn with one draw call a frame
// and uploaded only when changed.

#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCDrawNode : public CCNode
{
public:
    // Capacity of a new node, in vertex records.
    static const unsigned int kInitialCapacity = 512;

    CCDrawNode();
    CCDrawNode(const CCDrawNode&) = delete;
    CCDrawNode& operator=(const CCDrawNode&) = delete;
    ~CCDrawNode() override;

    static CCDrawNode* create();
    bool init() override;
    void draw() override;

    // Room for count more vertex records: the buffer grows by the larger of count and its
    // capacity.
    void ensureCapacity(unsigned int count);
    // Uploads when changed and draws every triangle.
    void render();

    // 18 vertices: a body of width 2 × radius and two rounded caps.
    void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
    // 9 × count − 6 vertices; fewer than 2 points are ignored. Without a visible border
    // the edges get a half-unit fringe in the fill colour.
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    // Empties the list and keeps the buffer.
    void clear();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getBufferCapacity() const { return m_nBufferCapacity; }
    unsigned int getBufferCount() const { return m_nBufferCount; }
    const ccV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

protected:
    void append(const ccVertex2F& position, const ccColor4B& color, const ccTex2F& texCoord);

    GLuint m_uVao;
    GLuint m_uVbo;
    unsigned int m_nBufferCapacity;
    unsigned int m_nBufferCount;
    ccV2F_C4B_T2F* m_pBuffer;
    ccBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

NS_CC_END

#endif
