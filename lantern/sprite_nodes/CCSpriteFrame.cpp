/*
 * Holds one image region of a texture in both points and pixels, where pixels are points times the
 * director's content scale factor. Every creator builds the frame through createWith, which runs
 * one init and then autoreleases. Every init ends in setGeometryInPixels, which derives the point
 * values. A frame holds a retained texture, a file name or both, and the setters recompute the
 * other unit with the scale factor in force at the call.
 */
#include "sprite_nodes/CCSpriteFrame.h"

#include "CCDirector.h"
#include "cocoa/CCCopying.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

float contentScaleFactor()
{
    // Read on each call, so every conversion uses the factor in force at that moment.
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

CCRect scaledRect(const CCRect& rect, float factor)
{
    return CCRect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                  rect.size.height * factor);
}

CCRect dividedRect(const CCRect& rect, float divisor)
{
    return CCRect(rect.origin.x / divisor, rect.origin.y / divisor, rect.size.width / divisor,
                  rect.size.height / divisor);
}

template <typename Init>
CCSpriteFrame* createWith(Init init)
{
    CCSpriteFrame* pFrame = new CCSpriteFrame();
    // init's answer is not read, since every init here answers true. The frame is autoreleased, so
    // a caller must retain it to keep it.
    init(pFrame);
    pFrame->autorelease();
    return pFrame;
}

}

CCSpriteFrame::CCSpriteFrame()
    : m_bRotated(false)
    , m_pobTexture(nullptr)
{
}

CCSpriteFrame::~CCSpriteFrame()
{
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect)
{
    return createWith([&](CCSpriteFrame* f) { f->initWithTextureFilename(filename, rect); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    return createWith([&](CCSpriteFrame* f) { f->initWithTexture(texture, rect); });
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect, bool rotated,
                                     const CCPoint& offset, const CCSize& originalSize)
{
    return createWith(
        [&](CCSpriteFrame* f) { f->initWithTextureFilename(filename, rect, rotated, offset, originalSize); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    return createWith(
        [&](CCSpriteFrame* f) { f->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    // Converts points to pixels. Example with factor 2: (10, 10, 32, 32) becomes (20, 20, 64, 64).
    // The untrimmed size is the rect's own pixel size and the offset is zero.
    const CCRect rectInPixels = scaledRect(rect, contentScaleFactor());
    return initWithTexture(texture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect)
{
    const CCRect rectInPixels = scaledRect(rect, contentScaleFactor());
    return initWithTextureFilename(filename, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                    const CCPoint& offset, const CCSize& originalSize)
{
    setTexture(texture);
    setGeometryInPixels(rect, rotated, offset, originalSize);
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize)
{
    // Any texture held is dropped, so getTexture goes to the cache by this file name. A null file
    // name leaves the name empty and getTexture null.
    setTexture(nullptr);
    m_strTextureFilename = filename ? filename : "";
    setGeometryInPixels(rect, rotated, offset, originalSize);
    return true;
}

void CCSpriteFrame::setGeometryInPixels(const CCRect& rect, bool rotated, const CCPoint& offset,
                                        const CCSize& originalSize)
{
    const float csf = contentScaleFactor();
    m_obRectInPixels = rect;
    // Example with factor 2: an offset of (4, -2) pixels becomes (2, -1) points, and a 64 by 64
    // rect becomes 32 by 32.
    m_obRect = dividedRect(rect, csf);
    m_obOffsetInPixels = offset;
    m_obOffset = CCPoint(offset.x / csf, offset.y / csf);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = CCSize(originalSize.width / csf, originalSize.height / csf);
    m_bRotated = rotated;
}

CCTexture2D* CCSpriteFrame::getTexture()
{
    if (m_pobTexture)
    {
        return m_pobTexture;
    }
    if (!m_strTextureFilename.empty())
    {
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* texture)
{
    // Setting the texture already held does nothing.
    if (texture == m_pobTexture)
    {
        return;
    }
    ccReplaceRetained(m_pobTexture, texture);
}

void CCSpriteFrame::setRect(const CCRect& rect)
{
    m_obRect = rect;
    // Each setter stores the value given and recomputes the other unit with the current factor, so
    // the two stay tied.
    m_obRectInPixels = scaledRect(rect, contentScaleFactor());
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = dividedRect(rectInPixels, contentScaleFactor());
}

void CCSpriteFrame::setOffset(const CCPoint& offset)
{
    const float csf = contentScaleFactor();
    m_obOffset = offset;
    m_obOffsetInPixels = CCPoint(offset.x * csf, offset.y * csf);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels)
{
    const float csf = contentScaleFactor();
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = CCPoint(offsetInPixels.x / csf, offsetInPixels.y / csf);
}

CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    CCSpriteFrame* pCopy = new CCSpriteFrame();
    // Pixel values are copied, so nothing is rescaled even if the factor has changed. This init
    // clears the texture, so the texture is set again afterwards.
    pCopy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated,
                                   m_obOffsetInPixels, m_obOriginalSizeInPixels);
    pCopy->setTexture(m_pobTexture);
    // Returned from new and not autoreleased, so the caller owns it.
    return pCopy;
}

NS_CC_END
