/*
 * Declares the nine-part stretchable sprite. The create forms wrap the init forms, and those end
 * in updateWithBatchNode, which cuts the parts. The inset setters and setCapInsets rebuild the
 * parts, while setContentSize and setPreferredSize only mark the layout dirty for the next visit.
 * Colour and opacity are kept in this class's own fields and pushed to each part.
 */
#ifndef LANTERN_EXT_CCSCALE9SPRITE_H
#define LANTERN_EXT_CCSCALE9SPRITE_H

// One image region drawn as a resizable panel: cap insets cut it into a 3 x 3 grid whose
// corners keep their size, edges stretch along one axis and centre along both. The nine
// parts are sprites on one batch node, so a panel draws in one call. Main thread only.

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCGeometry.h"

namespace lantern {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;
}

NS_CC_EXT_BEGIN

class CC_DLL CCScale9Sprite : public lantern::CCNodeRGBA
{
public:
    CCScale9Sprite();
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file, lantern::CCRect rect, lantern::CCRect capInsets);
    static CCScale9Sprite* create(const char* file, lantern::CCRect rect);
    static CCScale9Sprite* create(lantern::CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(lantern::CCSpriteFrame* frame, lantern::CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(lantern::CCSpriteFrame* frame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name, lantern::CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name);

    virtual lantern::CCSize getOriginalSize() const { return m_originalSize; }
    // The last size given to setPreferredSize; a rebuild resets it to the original size.
    virtual lantern::CCSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(lantern::CCSize size);
    // The insets as last given, which are zero when the default thirds are in use;
    // m_capInsetsInternal holds the ones actually applied.
    virtual lantern::CCRect getCapInsets() { return m_capInsets; }
    virtual void setCapInsets(lantern::CCRect capInsets);
    // Each inset is a distance from one edge of the region, and each setter rebuilds the parts.
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    // rotated means the region is stored turned a quarter turn in the texture.
    virtual bool initWithBatchNode(lantern::CCSpriteBatchNode* batchnode, lantern::CCRect rect, bool rotated,
                                   lantern::CCRect capInsets);
    virtual bool initWithBatchNode(lantern::CCSpriteBatchNode* batchnode, lantern::CCRect rect,
                                   lantern::CCRect capInsets);
    virtual bool initWithFile(const char* file, lantern::CCRect rect, lantern::CCRect capInsets);
    virtual bool initWithFile(const char* file, lantern::CCRect rect);
    virtual bool initWithFile(lantern::CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(lantern::CCSpriteFrame* frame, lantern::CCRect capInsets);
    virtual bool initWithSpriteFrame(lantern::CCSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name, lantern::CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* name);
    // Rebuilds the nine parts; false only without a batch node and its texture.
    virtual bool updateWithBatchNode(lantern::CCSpriteBatchNode* batchnode, lantern::CCRect rect, bool rotated,
                                     lantern::CCRect capInsets);
    virtual void setSpriteFrame(lantern::CCSpriteFrame* frame);
    // The batch node that holds the parts; null until a texture has been given.
    virtual lantern::CCSpriteBatchNode* getScale9Image() { return m_scale9Image; }

    // A new sprite on the same batch node and region with other insets; null on failure.
    CCScale9Sprite* resizableSpriteWithCapInsets(lantern::CCRect capInsets);

    bool init() override;
    void setContentSize(const lantern::CCSize& size) override;
    void visit() override;

    unsigned char getOpacity() override { return m_opacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    const lantern::ccColor3B& getColor() override { return m_color; }
    void setColor(const lantern::ccColor3B& color) override;
    void updateDisplayedColor(const lantern::ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

protected:
    // Turns the four edge distances into a cap-inset rect and rebuilds.
    void updateCapInset();
    // Scales and places the parts to fill the content size; called from visit while the layout is
    // dirty.
    void updatePositions();

private:
    void releaseParts();
    lantern::CCSprite* makePart(const lantern::CCRect& region, bool rotated);

    // The size of the region, set at each rebuild.
    lantern::CCSize m_originalSize;
    lantern::CCSize m_preferredSize;
    lantern::CCRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    // False until the first rebuild; after that, a rebuild restores opacity and colour.
    bool m_spritesGenerated = false;
    // The region within the texture that the parts are cut from; it is reused by setCapInsets and
    // resizableSpriteWithCapInsets.
    lantern::CCRect m_spriteRect;
    bool m_spriteFrameRotated = false;
    lantern::CCRect m_capInsetsInternal;
    // Set by size changes and init, and cleared by visit after the layout runs.
    bool m_positionsAreDirty = false;
    lantern::CCSpriteBatchNode* m_scale9Image = nullptr;
    // Each part is held by one reference from makePart and set to null by releaseParts.
    lantern::CCSprite* m_topLeft = nullptr;
    lantern::CCSprite* m_top = nullptr;
    lantern::CCSprite* m_topRight = nullptr;
    lantern::CCSprite* m_left = nullptr;
    lantern::CCSprite* m_centre = nullptr;
    lantern::CCSprite* m_right = nullptr;
    lantern::CCSprite* m_bottomLeft = nullptr;
    lantern::CCSprite* m_bottom = nullptr;
    lantern::CCSprite* m_bottomRight = nullptr;
    bool m_opacityModifyRGB = false;
    unsigned char m_opacity = 255;
    lantern::ccColor3B m_color;
};

NS_CC_EXT_END

#endif
