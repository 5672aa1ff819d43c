#ifndef LANTERN_CCGRIDBASE_H
#define LANTERN_CCGRIDBASE_H

// A grid deforms the picture of a node: while it is active, the node's visit draws into the
// grid's window-sized texture (beforeDraw) and the grid then draws that texture back through
// a mesh of vertices that grid actions move (afterDraw). CCGrid3D and CCTiledGrid3D are the
// two meshes.

#include <vector>

#include "CCDirector.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCGLProgram;
class CCGrabber;
class CCNode;
class CCTexture2D;

class CC_DLL CCGridBase : public CCObject
{
public:
    // Points a mesh may have: its indices are 16-bit.
    static const unsigned int kMaxGridPoints = 65536;
    // Bytes of the grid's texture: 4096 x 4096 RGBA, the window of a 4K screen rounded up. A
    // script's content scale factor can make the window far larger, each grid half a GiB.
    static const unsigned long kMaxGridTextureBytes = 64ul << 20;

    CCGridBase();
    ~CCGridBase() override;

    // A cleared texture the size of the window in pixels, rounded up to powers of two. False,
    // with a log line, when a side is beyond GL_MAX_TEXTURE_SIZE, the texture beyond
    // kMaxGridTextureBytes, memory is short or the framebuffer will not take the texture.
    bool initWithSize(const CCSize& gridSize);
    bool initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Whether gridSize counts whole cells, at least one each way, with every point of the
    // mesh reachable by a 16-bit index; logs why not.
    static bool isValidGridSize(const CCSize& gridSize, bool tiled);

    bool isActive() { return m_bActive; }
    // Switching off also restores the director's projection.
    void setActive(bool bActive);
    int getReuseGrid() { return m_nReuseGrid; }
    void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }
    const CCSize& getGridSize() { return m_sGridSize; }
    const CCPoint& getStep() { return m_obStep; }
    bool isTextureFlipped() { return m_bIsTextureFlipped; }
    CCTexture2D* getTexture() { return m_pTexture; }

    // Whether this is a mesh of separate tiles.
    virtual bool isTiled() const = 0;

    void beforeDraw();
    void afterDraw(CCNode* pTarget);
    void set2DProjection();

    // Draws the mesh with one glDrawElements.
    virtual void blit();
    // With a positive reuse count, the current points become the resting ones and the count
    // goes down by one.
    virtual void reuse();
    // Builds the mesh; the base has none.
    virtual void calculateVertexPoints() {}
    // Back to the state of a grid just made, on the same texture: the mesh laid out again,
    // no reuse pending. False, changing nothing, when the texture is not of the window's size
    // in pixels, as a new grid's would be.
    bool restart();

    const std::vector<unsigned short>& getIndices() const { return m_indices; }
    const std::vector<float>& getTexCoordinates() const { return m_texCoordinates; }

protected:

    bool m_bActive;
    int m_nReuseGrid;
    CCSize m_sGridSize;
    CCTexture2D* m_pTexture;
    CCPoint m_obStep;
    CCGrabber* m_pGrabber;
    bool m_bIsTextureFlipped;
    CCGLProgram* m_pShaderProgram;
    ccDirectorProjection m_directorProjection;
    // Laid out by the subclass: 2 texture coordinates and 3 coordinates per point, 6 indices
    // per cell.
    std::vector<float> m_texCoordinates;
    std::vector<float> m_vertices;
    std::vector<float> m_originalVertices;
    std::vector<unsigned short> m_indices;
};

NS_CC_END

#endif
