#ifndef LANTERN_CCTEXTUREPVR_H
#define LANTERN_CCTEXTUREPVR_H

// Reads PowerVR texture files (version 2 and 3 layouts, raw or as ".ccz" or gzip), finds
// every mipmap level in the data and uploads them all into one GL texture, which a
// CCTexture2D then adopts. Main thread only.

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

// The most mipmap levels a file may hold.
static const unsigned int CC_PVRMIPMAP_MAX = 16;

struct ccPVRMipmap
{
    const unsigned char* address;
    unsigned int len;
};

// One uncompressed or PVRTC pixel layout and its GL upload.
struct ccPVRTexturePixelFormatInfo
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    unsigned int bpp;
    bool compressed;
    CCTexture2DPixelFormat ccPixelFormat;
};

class CC_DLL CCTexturePVR : public CCObject
{
public:
    CCTexturePVR();
    CCTexturePVR(const CCTexturePVR&) = delete;
    CCTexturePVR& operator=(const CCTexturePVR&) = delete;
    // Deletes the GL texture unless an adopting texture took its name.
    ~CCTexturePVR() override;

    // On failure the reader releases itself before returning false: the caller must not
    // release it again.
    bool initWithContentsOfFile(const char* path);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

    // Bytes of one level of width x height in the row's layout.
    static unsigned long long levelBytes(const ccPVRTexturePixelFormatInfo& row, unsigned int width,
                                         unsigned int height);

private:
    void reset();
    bool unpackPVRv2Data(const unsigned char* data, unsigned int length);
    bool unpackPVRv3Data(const unsigned char* data, unsigned int length);
    // Takes the level at offset, at most end - offset bytes long, into the table; moves
    // the offset past it and halves the size. False when the level can not be used.
    bool addLevel(const unsigned char* data, unsigned int& offset, unsigned int end,
                  unsigned int& width, unsigned int& height);
    // GL samples a mipmapped texture only when every level down to 1 x 1 is there: a chain
    // cut short would draw black, so its first level is then used alone.
    void useWholeChainOnly();
    bool selectRow(const ccPVRTexturePixelFormatInfo* row, unsigned long long formatCode);
    bool createGLTexture();

    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    GLuint m_uName;
    bool m_bRetainName;
    CCTexture2DPixelFormat m_eFormat;
    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
    // Only for the log lines.
    const char* m_pPath;
};

NS_CC_END

#endif
