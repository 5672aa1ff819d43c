/*
 * Fills one GL texture object from raw pixels, a decoded image, rendered text or a compressed
 * file, and records its size, format and the texture-coordinate extent of its content. Uploads of
 * pixel data all end in initWithData, which makes a fresh GL name, sets linear filtering and edge
 * clamping, and picks the position-texture program. initWithImage chooses and converts a format
 * before that call, and initWithString renders into an image and passes it to initWithImage. The
 * PVR and ETC paths instead take over a name their readers made, through adoptName. Two file-level
 * settings, the default alpha format and the PVR premultiplied flag, are shared by every texture
 * and are read only when a texture is filled.
 */
#include "textures/CCTexture2D.h"

#include <cstdlib>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTextureETC.h"
#include "textures/CCTexturePVR.h"
#include "textures/CCTexturePixelConverter.h"

NS_CC_BEGIN

namespace {

// Read by initWithImage for each image with alpha; changing it affects only textures filled
// afterwards.
CCTexture2DPixelFormat s_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
// Copied into each texture initWithPVRFile fills; textures already made keep the value they got.
bool s_PVRHaveAlphaPremultiplied = false;

// One row per pixel format, indexed by the enum's value, so the rows must stay in the enum's
// order.
struct FormatInfo
{
    const char* name;
    unsigned int bitsPerPixel;
    // 0 for the compressed formats, which only the PVR reader uploads.
    GLenum glFormat;
    GLenum glType;
};

const FormatInfo kFormats[] = {
    {"RGBA8888", 32, GL_RGBA, GL_UNSIGNED_BYTE},
    {"RGB888", 32, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGB565", 16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {"A8", 8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {"I8", 8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {"AI88", 16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"RGBA4444", 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {"RGB5A1", 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {"PVRTC4", 4, 0, 0},
    {"PVRTC2", 2, 0, 0},
};
const unsigned int kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);
// Returned by bitsPerPixelForFormat for a value outside the table, so a caller can tell it from
// any real size.
const unsigned int kUnknownBitsPerPixel = 0xFFFFFFFFu;

const FormatInfo* formatInfo(CCTexture2DPixelFormat format)
{
    // The cast turns any negative value into a huge one, so it too fails the bound and yields
    // null.
    const unsigned int index = static_cast<unsigned int>(format);
    return index < kFormatCount ? &kFormats[index] : nullptr;
}

// RGB888 rows are uploaded three bytes a pixel, whatever bitsPerPixelForFormat says.
unsigned int uploadBitsPerPixel(CCTexture2DPixelFormat format)
{
    return format == kCCTexture2DPixelFormat_RGB888 ? 24 : formatInfo(format)->bitsPerPixel;
}

// Picks the largest of 8, 4, 2 or 1 that divides a row, so GL reads rows without padding. For
// example, 30 RGB888 pixels make 90 bytes, which neither 8 nor 4 divides, so the result is 2; 30
// RGBA8888 pixels make 120 bytes, so the result is 8.
GLint unpackAlignmentForRow(unsigned long rowBytes)
{
    if (rowBytes % 8 == 0)
    {
        return 8;
    }
    if (rowBytes % 4 == 0)
    {
        return 4;
    }
    return rowBytes % 2 == 0 ? 2 : 1;
}

// The vertical alignment picks the row, so it must be one of the three values
// isKnownVerticalAlignment accepts. Any horizontal value other than left or center falls to the
// right-hand column.
CCImage::ETextAlign textAlignFor(CCTextAlignment horizontal, CCVerticalTextAlignment vertical)
{
    static const CCImage::ETextAlign kAligns[3][3] = {
        {CCImage::kAlignTopLeft, CCImage::kAlignTop, CCImage::kAlignTopRight},
        {CCImage::kAlignLeft, CCImage::kAlignCenter, CCImage::kAlignRight},
        {CCImage::kAlignBottomLeft, CCImage::kAlignBottom, CCImage::kAlignBottomRight},
    };
    int column = 2;
    if (horizontal == kCCTextAlignmentLeft)
    {
        column = 0;
    }
    else if (horizontal == kCCTextAlignmentCenter)
    {
        column = 1;
    }
    return kAligns[vertical][column];
}

bool isKnownVerticalAlignment(CCVerticalTextAlignment vertical)
{
    return vertical == kCCVerticalTextAlignmentTop || vertical == kCCVerticalTextAlignmentCenter
        || vertical == kCCVerticalTextAlignmentBottom;
}

// Maps a 0 to 255 channel to 0..1 for the image renderer: 255 gives 1.0, and 128 gives about
// 0.502.
float unitColor(unsigned char component)
{
    return component / 255.0f;
}

}

CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Default)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uName(0)
    , m_fMaxS(0.0f)
    , m_fMaxT(0.0f)
    , m_bHasPremultipliedAlpha(false)
    , m_bHasMipmaps(false)
    , m_pShaderProgram(nullptr)
{
}

CCTexture2D::~CCTexture2D()
{
    CC_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName)
    {
        ccGLDeleteTexture(m_uName);
    }
}

CCSize CCTexture2D::getContentSize()
{
    // Divides by the scale, so 200 pixels at a factor of 2 report 100 points.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void CCTexture2D::setShaderProgram(CCGLProgram* pShaderProgram)
{
    ccReplaceRetained(m_pShaderProgram, pShaderProgram);
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat,
                               unsigned int pixelsWide, unsigned int pixelsHigh,
                               const CCSize& contentSize)
{
    const FormatInfo* info = formatInfo(pixelFormat);
    if (!info)
    {
        CCLog("CCTexture2D: unknown pixel format %d", static_cast<int>(pixelFormat));
        return false;
    }
    // Uses the upload size, which is 24 bits for RGB888 rather than the table's 32, so the
    // alignment matches the bytes GL actually reads.
    const unsigned long rowBytes =
        static_cast<unsigned long>(pixelsWide) * uploadBitsPerPixel(pixelFormat) / 8;
    // Set before the upload, because GL applies the unpack alignment when glTexImage2D reads the
    // data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRow(rowBytes));

    // A texture filled again must not keep its old name alive.
    if (m_uName)
    {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A name is still made, and the sizes and format are still recorded, when nothing is uploaded.
    if (info->glFormat)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, info->glFormat, static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, info->glFormat, info->glType, data);
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // This is the fraction of the texture the content fills: content 100 wide in 128 pixels gives
    // 0.78125. A zero width gives 0 instead of dividing by zero.
    m_fMaxS = pixelsWide ? contentSize.width / pixelsWide : 0.0f;
    m_fMaxT = pixelsHigh ? contentSize.height / pixelsHigh : 0.0f;
    // Reset here so a refill never keeps the flags of earlier data; callers that know better set
    // them afterwards.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithImage(CCImage* uiImage)
{
    if (!uiImage)
    {
        CCLog("CCTexture2D: no image to make a texture of");
        return false;
    }
    const unsigned int width = uiImage->getWidth();
    const unsigned int height = uiImage->getHeight();
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Refused before any conversion or GL work, so an oversized image leaves the texture
    // unchanged.
    if (width > static_cast<unsigned int>(maxTextureSize) || height > static_cast<unsigned int>(maxTextureSize))
    {
        CCLog("CCTexture2D: image of %u x %u is larger than the GL allows (%d)", width, height,
              maxTextureSize);
        return false;
    }

    // Decoded images always carry four bytes a pixel; has-alpha only picks the format.
    CCTexture2DPixelFormat format = s_defaultAlphaPixelFormat;
    // Without alpha, 8 or more bits per component keeps full colour as RGB888; fewer bits drop to
    // RGB565.
    if (!uiImage->hasAlpha())
    {
        format = uiImage->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888
                                                     : kCCTexture2DPixelFormat_RGB565;
    }
    const unsigned char* pixels = uiImage->getData();
    std::vector<unsigned char> converted;
    // When the converter reports no conversion, or the image has no data, the decoded bytes are
    // uploaded as they are. A converted copy lives in the vector, which stays alive until
    // initWithData returns.
    if (pixels && CCTexturePixelConverter::convertFromRGBA8888(
                      pixels, static_cast<size_t>(width) * height, format, converted))
    {
        pixels = converted.data();
    }
    const CCSize size(static_cast<float>(width), static_cast<float>(height));
    if (!initWithData(pixels, format, width, height, size))
    {
        return false;
    }
    // Must follow initWithData, which clears the flag.
    m_bHasPremultipliedAlpha = uiImage->isPremultipliedAlpha();
    return true;
}

bool CCTexture2D::initWithString(const char* text, const ccFontDefinition& textDefinition,
                                 CCTextPlacement* pTrimmedTo)
{
    if (!text)
    {
        CCLog("CCTexture2D: no text to render");
        return false;
    }
    if (!isKnownVerticalAlignment(textDefinition.m_vertAlignment))
    {
        return false;
    }
    const CCImage::ETextAlign align = textAlignFor(textDefinition.m_alignment, textDefinition.m_vertAlignment);
    const ccFontShadow& shadow = textDefinition.m_shadow;
    const ccFontStroke& stroke = textDefinition.m_stroke;
    const bool shadowOn = shadow.m_shadowEnabled;
    const bool strokeOn = stroke.m_strokeEnabled;

    CCImage* image = new CCImage();
    // Shadow and stroke values are passed as zeros while their effect is off, so leftover settings
    // in the definition do not reach the renderer.
    const bool rendered = image->initWithStringShadowStroke(
        text, static_cast<int>(textDefinition.m_dimensions.width),
        static_cast<int>(textDefinition.m_dimensions.height), align,
        textDefinition.m_fontName.c_str(), textDefinition.m_fontSize,
        unitColor(textDefinition.m_fontFillColor.r), unitColor(textDefinition.m_fontFillColor.g),
        unitColor(textDefinition.m_fontFillColor.b), shadowOn,
        shadowOn ? shadow.m_shadowOffset.width : 0.0f, shadowOn ? shadow.m_shadowOffset.height : 0.0f,
        shadowOn ? shadow.m_shadowOpacity : 0.0f, shadowOn ? shadow.m_shadowBlur : 0.0f, strokeOn,
        strokeOn ? unitColor(stroke.m_strokeColor.r) : 0.0f,
        strokeOn ? unitColor(stroke.m_strokeColor.g) : 0.0f,
        strokeOn ? unitColor(stroke.m_strokeColor.b) : 0.0f, strokeOn ? stroke.m_strokeSize : 0.0f, pTrimmedTo,
        &textDefinition.m_paragraphDirections);
    // initWithImage runs only when rendering succeeded; the image is released on both paths.
    const bool result = rendered && initWithImage(image);
    image->release();
    return result;
}

bool CCTexture2D::initWithPVRFile(const char* file)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    // A reader that fails releases itself.
    if (!pvr->initWithContentsOfFile(file))
    {
        return false;
    }
    // Set before the reader is released, since the texture now owns that name and deletes it in
    // its destructor.
    pvr->setRetainName(true);
    adoptName(pvr->getName(), pvr->getWidth(), pvr->getHeight());
    // Taken from the file-level setting at load time, not from the file.
    m_bHasPremultipliedAlpha = s_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // More than one level means the file carried its own mipmaps, so the filter setters pick
    // mipmap filters.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    return true;
}

bool CCTexture2D::initWithETCFile(const char* file)
{
    CCTextureETC* etc = new CCTextureETC();
    const bool loaded = etc->initWithFile(file);
    if (loaded)
    {
        adoptName(etc->getName(), etc->getWidth(), etc->getHeight());
        m_bHasPremultipliedAlpha = true;
    }
    etc->release();
    return loaded;
}

// Deletes any name held before. The content is the full size, so maxS and maxT are 1. The pixel
// format and the mipmap and premultiplied flags are left to the caller.
void CCTexture2D::adoptName(GLuint name, unsigned int width, unsigned int height)
{
    if (m_uName)
    {
        ccGLDeleteTexture(m_uName);
    }
    m_uName = name;
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = width;
    m_uPixelsHigh = height;
    m_tContentSize = CCSize(static_cast<float>(width), static_cast<float>(height));
}

void CCTexture2D::drawAtPoint(const CCPoint& point)
{
    // Pixels times the content fraction gives the content size in pixels, so 128 × 0.78125 draws a
    // quad 100 wide.
    const GLfloat width = m_uPixelsWide * m_fMaxS;
    const GLfloat height = m_uPixelsHigh * m_fMaxT;
    // Strip order is bottom-left, bottom-right, top-left, top-right, matching the texture
    // coordinates drawQuad pairs with them.
    const GLfloat vertices[8] = {
        point.x, point.y, point.x + width, point.y, point.x, point.y + height, point.x + width, point.y + height,
    };
    drawQuad(vertices);
}

void CCTexture2D::drawInRect(const CCRect& rect)
{
    const float left = rect.origin.x;
    const float bottom = rect.origin.y;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;
    // The content is stretched over the whole rectangle; its aspect ratio is not kept.
    const GLfloat vertices[8] = {left, bottom, right, bottom, left, top, right, top};
    drawQuad(vertices);
}

void CCTexture2D::drawQuad(const GLfloat vertices[8])
{
    if (!m_pShaderProgram)
    {
        return;
    }
    // Row 0 of the data sits at t = 0, so the top vertices take it.
    const GLfloat coordinates[8] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};

    // Client-side arrays belong to VAO 0, which this also binds.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    // With no array buffer bound, GL reads both pointers below as client memory; both arrays live
    // in this stack frame until the draw call returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Binds first because glTexParameteri acts on whichever texture is bound.
void CCTexture2D::bindAndSetFilters(GLint minFilter, GLint magFilter)
{
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void CCTexture2D::setTexParameters(const ccTexParams& texParams)
{
    bindAndSetFilters(texParams.minFilter, texParams.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texParams.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texParams.wrapT);
}

void CCTexture2D::setAliasTexParameters()
{
    // With mipmaps, the minifying filter must be a mipmap filter for the extra levels to be used.
    bindAndSetFilters(m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    bindAndSetFilters(m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
}

void CCTexture2D::generateMipmap()
{
    ccGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Recorded so later alias or anti-alias calls choose mipmap filters.
    m_bHasMipmaps = true;
}

const char* CCTexture2D::stringForFormat()
{
    const FormatInfo* info = formatInfo(m_ePixelFormat);
    return info ? info->name : nullptr;
}

unsigned int CCTexture2D::bitsPerPixelForFormat()
{
    return bitsPerPixelForFormat(m_ePixelFormat);
}

unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    const FormatInfo* info = formatInfo(format);
    return info ? info->bitsPerPixel : kUnknownBitsPerPixel;
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

// The length is ignored, and the data stays the caller's to free.
void* CCTexture2D::keepData(void* data, unsigned int length)
{
    CC_UNUSED_PARAM(length);
    return data;
}

void CCTexture2D::releaseData(void* data)
{
    // The memory must come from malloc, calloc or realloc; free accepts null.
    free(data);
}

NS_CC_END
