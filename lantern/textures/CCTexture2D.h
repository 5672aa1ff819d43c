#ifndef LANTERN_CCTEXTURE2D_H
#define LANTERN_CCTEXTURE2D_H

// One GL texture object: raw pixels in one of ten formats, a decoded image converted to the
// process-wide default format, rendered text, or the levels a PVR file uploaded; its
// filtering and wrapping, mipmaps, and drawing itself as a quad. Main thread only.

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "label_nodes/CCFontDefinition.h"
#include "platform/CCGL.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCGLProgram;
class CCImage;
struct CCTextPlacement;

enum CCTexture2DPixelFormat
{
    kCCTexture2DPixelFormat_RGBA8888,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,

    // Short names the scripts know.
    kTexture2DPixelFormat_RGBA8888 = kCCTexture2DPixelFormat_RGBA8888,
    kTexture2DPixelFormat_RGB888 = kCCTexture2DPixelFormat_RGB888,
    kTexture2DPixelFormat_RGB565 = kCCTexture2DPixelFormat_RGB565,
    kTexture2DPixelFormat_A8 = kCCTexture2DPixelFormat_A8,
    kTexture2DPixelFormat_RGBA4444 = kCCTexture2DPixelFormat_RGBA4444,
    kTexture2DPixelFormat_RGB5A1 = kCCTexture2DPixelFormat_RGB5A1,
    kTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_Default,
};

class CC_DLL CCTexture2D : public CCObject
{
public:
    CCTexture2D();
    CCTexture2D(const CCTexture2D&) = delete;
    CCTexture2D& operator=(const CCTexture2D&) = delete;
    // Releases the program and deletes the GL texture.
    ~CCTexture2D() override;

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    // In points: the content size in pixels over the director's content scale factor.
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);

    // Uploads level 0 of pixels laid out in the format; the content size is the useful
    // part, in pixels. Formats without a GL mapping upload nothing. Always true.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // Converts the image to the default alpha format and uploads it; false for a null
    // image or one larger than the GL allows.
    bool initWithImage(CCImage* uiImage);
    // Renders the text and uploads it; false for an unknown vertical alignment or when
    // the text can not be rendered. Given pTrimmedTo, only the part of the box the text
    // can reach is kept (CCImage::initWithStringShadowStroke).
    bool initWithString(const char* text, const ccFontDefinition& textDefinition,
                        CCTextPlacement* pTrimmedTo = nullptr);
    // Adopts the texture a PVR file uploads (every level); no shader program is set.
    bool initWithPVRFile(const char* file);
    // ETC files are not supported on this platform: always false.
    bool initWithETCFile(const char* file);

    // Draws the whole content with the first row of the pixel data at the top, in pixels.
    // A texture without a shader program (PVR, ETC) draws nothing.
    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    void setTexParameters(const ccTexParams& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();
    bool hasMipmaps() { return m_bHasMipmaps; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }

    const CCSize& getContentSizeInPixels() { return m_tContentSize; }

    // The format's name ("RGBA8888" ...), null outside the table.
    const char* stringForFormat();
    // 32 for RGB888 as for RGBA8888; all bits set outside the table.
    unsigned int bitsPerPixelForFormat();
    static unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

    // The format images with alpha are converted to; initially RGBA8888.
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    // Whether textures read from PVR files count as premultiplied; initially false.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // No copy is kept on this platform: the data comes back unchanged.
    void* keepData(void* data, unsigned int length);
    // Frees data allocated with malloc.
    void releaseData(void* data);

private:
    void drawQuad(const GLfloat vertices[8]);
    void bindAndSetFilters(GLint minFilter, GLint magFilter);
    // Takes over a GL texture a file reader made; its whole size is content.
    void adoptName(GLuint name, unsigned int width, unsigned int height);

    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    CCGLProgram* m_pShaderProgram;
};

NS_CC_END

#endif
