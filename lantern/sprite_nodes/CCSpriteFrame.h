#ifndef LANTERN_CCSPRITEFRAME_H
#define LANTERN_CCSPRITEFRAME_H

// One image inside a texture: its rectangle, whether it is stored turned by 90 degrees, and
// the trimming data (offset and untrimmed size) a sprite needs to place it. Kept in points
// and in pixels, tied by the director's content scale factor.

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCTexture2D;

class CC_DLL CCSpriteFrame : public CCObject
{
public:
    CCSpriteFrame();
    CCSpriteFrame(const CCSpriteFrame&) = delete;
    CCSpriteFrame& operator=(const CCSpriteFrame&) = delete;
    ~CCSpriteFrame() override;

    // Rect in points.
    static CCSpriteFrame* create(const char* filename, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    // Everything in pixels.
    static CCSpriteFrame* create(const char* filename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    // Rect in points; no offset, the rect's size untrimmed.
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    // Everything in pixels.
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);

    // The texture set, else the texture cache's image of the file name (asked on every
    // call, never stored here), else null.
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* texture);

    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offset);
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    // The size setters leave the other unit as it was.
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& size) { m_obOriginalSize = size; }
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& size) { m_obOriginalSizeInPixels = size; }
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // Returned retained; keeps the file name and the texture.
    CCObject* copyWithZone(CCZone* pZone) override;

private:
    void setGeometryInPixels(const CCRect& rect, bool rotated, const CCPoint& offset,
                             const CCSize& originalSize);

    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture;
    std::string m_strTextureFilename;
};

NS_CC_END

#endif
