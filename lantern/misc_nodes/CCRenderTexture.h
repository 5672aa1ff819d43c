#ifndef LANTERN_CCRENDERTEXTURE_H
#define LANTERN_CCRENDERTEXTURE_H

// A node that owns an off-screen target: whatever is drawn between begin and end lands in
// its texture, which it shows through a vertically flipped sprite. The content can be read
// back into an image and saved as PNG or JPEG.

#include "base_nodes/CCNode.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

class CCSprite;

enum tCCImageFormat
{
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
};

class CC_DLL CCRenderTexture : public CCNode
{
public:
    // The packed depth-stencil renderbuffer format, also attached as the stencil.
    static const GLuint kPackedDepthStencilFormat = 0x88F0;

    CCRenderTexture();
    CCRenderTexture(const CCRenderTexture&) = delete;
    CCRenderTexture& operator=(const CCRenderTexture&) = delete;
    ~CCRenderTexture() override;

    // Sizes in points. Null for a side that is not positive or that exceeds the GL's
    // largest texture, and for a framebuffer GL reports incomplete.
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    virtual CCSprite* getSprite() { return m_pSprite; }
    // Null is accepted: the node then shows nothing.
    virtual void setSprite(CCSprite* pSprite);

    // Render textures must not be begun inside each other: only one previous framebuffer
    // is kept.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();

    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the framebuffer bound at the time: meant for use between begin and end.
    void clearStencil(int stencilValue);

    // A new image the caller owns (not autoreleased); flipped, its first row is the top of
    // the picture. Null when there is no texture or no memory for the pixels.
    CCImage* newCCImage(bool flipImage = true);

    // Saves with alpha. An absolute path must lie inside the writable folder; a relative
    // one is placed there; a ".." component is refused.
    bool saveToFile(const char* szFilePath);
    // Saves without alpha as name (relative, no "..") under the writable folder; the
    // name's extension chooses PNG or JPEG, the format argument is not used.
    bool saveToFile(const char* name, tCCImageFormat format);

    void visit() override;
    void draw() override;

    CCTexture2D* getTexture() { return m_pTexture; }

protected:
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        GLbitfield flags);
    bool saveImage(const std::string& path, bool keepAlpha);

    CCSprite* m_pSprite;
    GLuint m_uFBO;
    GLuint m_uDepthRenderBuffer;
    GLint m_nOldFBO;
    // Held by the node too: a script may drop or replace the sprite and still draw into
    // the target.
    CCTexture2D* m_pTexture;
    CCTexture2D* m_pTextureCopy;
    CCTexture2DPixelFormat m_ePixelFormat;
};

NS_CC_END

#endif
