#ifndef LANTERN_CCATLASNODE_H
#define LANTERN_CCATLASNODE_H

// A coloured node that draws a run of equally sized tiles cut from one texture through a
// texture atlas, tinted by a shader uniform. Subclasses (char-map labels, tile-map atlases)
// fill the quads in updateAtlasValues. Main thread only.

#include "base_nodes/CCNodeRGBA.h"
#include "base_nodes/CCTextureProtocol.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;
class CCTextureAtlas;

class CC_DLL CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol
{
public:
    CCAtlasNode();
    CCAtlasNode(const CCAtlasNode&) = delete;
    CCAtlasNode& operator=(const CCAtlasNode&) = delete;
    ~CCAtlasNode() override;

    // Autoreleased; null when the file gives no texture or the atlas can not be made.
    static CCAtlasNode* create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    void draw() override;

    void setOpacity(unsigned char opacity) override;
    // The colour as set when opacity modifies it, else the real colour.
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* textureAtlas);
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }
    // Nothing here: subclasses rebuild the quads.
    virtual void updateAtlasValues();
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    // Measure the texture in pixels instead of points at the next calculateMaxItems.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor);

protected:
    void calculateMaxItems();
    void updateBlendFunc();

    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    ccColor3B m_tColorUnmodified;
    CCTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    ccBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    GLint m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

NS_CC_END

#endif
