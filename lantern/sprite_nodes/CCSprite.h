#ifndef LANTERN_CCSPRITE_H
#define LANTERN_CCSPRITE_H

// A node that shows one rectangle of a texture (a whole image, a part of it, or a sprite-sheet
// frame stored trimmed or turned by 90 degrees) from one quad record. Unbatched it draws its
// own quad; under a CCSpriteBatchNode its quad lives in the batch node's atlas and is rebuilt
// by updateTransform when dirty. Main thread only.

#include "base_nodes/CCNodeRGBA.h"
#include "base_nodes/CCTextureProtocol.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// The atlas index of a sprite that has no quad in an atlas.
static const unsigned int CCSpriteIndexNotInitialized = 0xffffffff;

class CC_DLL CCSprite : public CCNodeRGBA, public CCTextureProtocol
{
public:
    // Key of the 2 x 2 white texture shown by a sprite without texture.
    static const char* const kPlaceholderTextureKey;

    CCSprite();
    CCSprite(const CCSprite&) = delete;
    CCSprite& operator=(const CCSprite&) = delete;
    ~CCSprite() override;

    // Each is null when its init fails.
    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    // The white placeholder with zero size.
    bool init() override;

    // Geometry setters mark a batched sprite (and its subtree) dirty.
    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;

    // While batched, children must be sprites; they join the batch node's atlas.
    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    void sortAllChildren() override;
    void draw() override;
    void updateTransform() override;

    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override;

    // A null texture is refused here (its size is needed).
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    // The main initialiser; a null texture shows the white placeholder.
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // Unbatched only: a batched sprite keeps drawing from the batch node's texture.
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual CCSpriteBatchNode* getBatchNode();
    // Null makes the sprite unbatched again.
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);

    // Rect in points.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);

    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame on every call.
    virtual CCSpriteFrame* displayFrame();
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }
    virtual void setTextureCoords(CCRect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool bValue);

    void setFlipX(bool bFlipX);
    bool isFlipX() { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY() { return m_bFlipY; }
    void updateColor();

    ccV3F_C4B_T2F_Quad getQuad() { return m_sQuad; }
    const CCRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() { return m_bRectRotated; }
    unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* pobTextureAtlas) { m_pobTextureAtlas = pobTextureAtlas; }
    const CCPoint& getOffsetPosition() { return m_obOffsetPosition; }

protected:
    // After a geometry change of a batched sprite.
    void markDirtyForBatch();
    // The quad's corners in node space, as an unbatched sprite draws them.
    void writeUnbatchedQuadPositions();
    // Logs and refuses what the batch node's atlas can not take as a child of this sprite.
    bool canTakeBatchedChild(CCNode* pChild);

    CCTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    CCSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    CCAffineTransform m_transformToBatch;
    ccBlendFunc m_sBlendFunc;
    CCTexture2D* m_pobTexture;
    CCRect m_obRect;
    bool m_bRectRotated;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

NS_CC_END

#endif
