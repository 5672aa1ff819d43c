#include "platform/CCImage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <webp/decode.h>

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImageCodec.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCClientFiles.h"

NS_CC_BEGIN

namespace {

const int kBytesPerPixel = 4;
// Text boxes and lines are measured against this when the caller sets no limit.
const float kUnlimitedTextExtent = 2147483648.0f;  // 2^31
// Quality of saved JPEG files, on libjpeg's 0 to 100 scale (full quality).
const int kJpegSaveQuality = 100;
// Font size used when the caller gives none.
const int kDefaultFontSize = 12;

typedef std::unique_ptr<unsigned char[]> ByteBuffer;

// A shadow offset, blur or stroke width in pixels as the text renderer takes it: no
// bitmap reaches past an image's longest side, so neither need these; NaN is none.
float effectPixels(float value)
{
    const float limit = static_cast<float>(CCImage::kMaxImageSide);
    if (!(value == value))
    {
        return 0.0f;
    }
    return std::max(-limit, std::min(value, limit));
}

std::atomic<unsigned long long> s_textBytesRendered(0);

// Bytes of a width × height RGBA bitmap, or 0 when either side is 0 or out of range,
// or the whole is larger than an image may be.
size_t bitmapBytes(unsigned long width, unsigned long height)
{
    return CCImageCodec::decodedBytes(width, height, CCImage::kMaxImageBytes);
}

void premultiplyAlpha(unsigned char* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i, pixels += kBytesPerPixel)
    {
        const unsigned int a = pixels[3];
        for (int c = 0; c < 3; ++c)
        {
            pixels[c] = static_cast<unsigned char>((pixels[c] * a + 127) / 255);
        }
    }
}

// Straight-alpha copy of premultiplied pixels, for file formats that store straight alpha.
ByteBuffer unpremultipliedCopy(const unsigned char* pixels, size_t pixelCount)
{
    ByteBuffer out(new unsigned char[pixelCount * kBytesPerPixel]);
    unsigned char* dst = out.get();
    for (size_t i = 0; i < pixelCount; ++i, pixels += kBytesPerPixel, dst += kBytesPerPixel)
    {
        const unsigned int a = pixels[3];
        for (int c = 0; c < 3; ++c)
        {
            dst[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (pixels[c] * 255u + a / 2) / a));
        }
        dst[3] = static_cast<unsigned char>(a);
    }
    return out;
}

ByteBuffer rgbCopy(const unsigned char* pixels, size_t pixelCount)
{
    ByteBuffer out(new unsigned char[pixelCount * 3]);
    unsigned char* dst = out.get();
    for (size_t i = 0; i < pixelCount; ++i, pixels += kBytesPerPixel, dst += 3)
    {
        dst[0] = pixels[0];
        dst[1] = pixels[1];
        dst[2] = pixels[2];
    }
    return out;
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasPngExtension(const std::string& path)
{
    std::string name = fileNameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
    {
        return false;
    }
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

// The family a font name asks for: its last path component without the extension.
std::string fontFamilyOf(const char* pFontName)
{
    std::string family = fileNameOf(pFontName ? pFontName : "");
    const size_t dot = family.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
    {
        family.erase(dot);
    }
    return family;
}

// A renderer with the font the name asks for at the size; null, with a log line, when no
// font at all can be had.
std::unique_ptr<CCImageTextRenderer> rendererWithFont(const char* pFontName, int fontSize)
{
    std::unique_ptr<CCImageTextRenderer> renderer = CCImageTextRenderer::createPlatformRenderer();
    if (!renderer->selectFont(fontFamilyOf(pFontName), static_cast<float>(fontSize)))
    {
        CCLog("CCImage: no font for %s", CCLogQuoted(pFontName).c_str());
        return nullptr;
    }
    return renderer;
}

CCTextDrawing::HorizontalAlignment horizontalAlignmentOf(int align)
{
    switch (align & 0x0F)
    {
    case 2:
        return CCTextDrawing::kRight;
    case 3:
        return CCTextDrawing::kCenter;
    default:
        return CCTextDrawing::kLeft;
    }
}

// First row of the text inside a box taller than the text, by the vertical nibble.
int verticalStartOf(int align, float boxHeight, float textHeight)
{
    if (boxHeight <= textHeight)
    {
        return 0;
    }
    switch ((align >> 4) & 0x0F)
    {
    case 1:
        return 0;
    case 3:
        return static_cast<int>((boxHeight - textHeight) / 2);
    default:
        return static_cast<int>(boxHeight - textHeight);
    }
}

// The width lines wrap at in a box of the width: no wrapping without a box.
float wrapWidthOf(float boxWidth)
{
    return boxWidth > 0 ? boxWidth : kUnlimitedTextExtent;
}

// Lines split at "\n", each measured alone (the first and the last in their directions): the
// widest width and the summed heights, and how far the ink reaches past the first line and
// the last.
CCSize measureText(CCImageTextRenderer& renderer, const std::string& text, float boxWidth, float boxHeight,
                   const CCParagraphDirections& directions, CCTextReach& reach)
{
    const float maxWidth = wrapWidthOf(boxWidth);
    const float maxHeight = boxHeight > 0 ? boxHeight : kUnlimitedTextExtent;
    CCSize total;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find('\n', start);
        const CCParagraphDirection direction = start == 0 ? directions.first
                                               : end == std::string::npos ? directions.last
                                                                          : CCParagraphDirection::kFromText;
        renderer.setParagraphDirections(CCParagraphDirections{direction, direction});
        const CCSize line = renderer.measure(text.substr(start, end == std::string::npos ? end : end - start),
                                             maxWidth, maxHeight);
        reach.above = start == 0 ? renderer.measuredReach().above : reach.above;
        reach.below = renderer.measuredReach().below;
        total.width = std::max(total.width, line.width);
        total.height += line.height;
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return total;
}

// A rectangle of a text bitmap in pixels, y growing downward.
struct TextRegion
{
    unsigned int x;
    unsigned int y;
    unsigned int width;
    unsigned int height;
};

// The part of the whole bitmap the drawn text can reach: its block of lines where the
// alignment puts it, widened by what a glyph may reach past its advance and its line (half
// a font size, or as far as its ink reaches past the first and last lines), and by the stroke,
// the shadow's offset and its blur; within the whole.
TextRegion inkRegion(const CCTextDrawing& drawing, const CCSize& textSize, const CCTextReach& reach, int fontSize,
                     const TextRegion& whole)
{
    float left = drawing.x;
    if (drawing.alignment == CCTextDrawing::kCenter)
    {
        left += (drawing.width - textSize.width) / 2;
    }
    else if (drawing.alignment == CCTextDrawing::kRight)
    {
        left += drawing.width - textSize.width;
    }
    const float glyphMargin = std::ceil(fontSize / 2.0f);
    const float strokeMargin = drawing.stroke ? std::ceil(drawing.strokeSize) : 0.0f;
    float marginX = glyphMargin + strokeMargin;
    float marginY = strokeMargin;
    if (drawing.shadow)
    {
        const float spread = 2 * std::ceil(std::max(0.0f, drawing.shadowBlur)) + 2;
        marginX += std::ceil(std::fabs(drawing.shadowDeltaX)) + spread;
        marginY += std::ceil(std::fabs(drawing.shadowDeltaY)) + spread;
    }
    const float above = marginY + std::max(glyphMargin, static_cast<float>(reach.above));
    const float below = marginY + std::max(glyphMargin, static_cast<float>(reach.below));
    auto clampTo = [](float value, unsigned int limit) {
        return static_cast<unsigned int>(std::min(std::max(value, 0.0f), static_cast<float>(limit)));
    };
    const unsigned int x0 = clampTo(std::floor(left - marginX), whole.width);
    const unsigned int x1 = clampTo(std::ceil(left + textSize.width + marginX), whole.width);
    const unsigned int y0 = clampTo(std::floor(drawing.y - above), whole.height);
    const unsigned int y1 = clampTo(std::ceil(drawing.y + textSize.height + below), whole.height);
    return TextRegion{x0, y0, std::max(x1 - x0, 1u), std::max(y1 - y0, 1u)};
}

}  // namespace

unsigned long long CCImage::textBytesRendered()
{
    return s_textBytesRendered.load(std::memory_order_relaxed);
}

CCImage::CCImage()
    : m_nWidth(0)
    , m_nHeight(0)
    , m_nBitsPerComponent(0)
    , m_pData(nullptr)
    , m_bHasAlpha(false)
    , m_bPreMulti(false)
{
}

CCImage::~CCImage()
{
    CC_SAFE_DELETE_ARRAY(m_pData);
}

void CCImage::adoptPixels(unsigned char* pPixels, unsigned int width, unsigned int height,
                          int bitsPerComponent, bool preMulti)
{
    delete[] m_pData;
    m_pData = pPixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bitsPerComponent;
    m_bHasAlpha = true;
    m_bPreMulti = preMulti;
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType)
{
    if (!strPath)
    {
        CCLog("CCImage: no image file name");
        return false;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(strPath);
    return initWithImageFileThreadSafe(fullPath.c_str(), imageType);
}

bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType)
{
    if (!fullpath)
    {
        CCLog("CCImage: no image file name");
        return false;
    }
    // The file's own budget, or the document's it is read for.
    CCDecodeBudget::Scope budget(fullpath);
    if (CCDecodeBudget::spent())
    {
        return false;
    }
    unsigned long size = 0;
    ByteBuffer data(CCFileUtils::sharedFileUtils()->getFileData(fullpath, "rb", &size, true));
    if (!data)
    {
        // Not there: getFileData has told the debug log.
        return false;
    }
    if (size == 0)
    {
        CCLog("CCImage: %s is empty", fullpath);
        return false;
    }
    if (size > static_cast<unsigned long>(INT32_MAX))
    {
        CCLog("CCImage: %s is too large (%lu bytes)", fullpath, size);
        return false;
    }
    if (!initWithImageData(data.get(), static_cast<int>(size), imageType, 0, 0, 8))
    {
        // A spent budget has said why in its one line.
        if (!CCDecodeBudget::spent())
        {
            CCLog("CCImage: can not decode %s", fullpath);
        }
        return false;
    }
    return true;
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt,
                                int nWidth, int nHeight, int nBitsPerComponent)
{
    if (!pData || nDataLen <= 0)
    {
        CCLog("CCImage: no image data");
        return false;
    }
    if (eFmt != kFmtRawData && CCDecodeBudget::spent())
    {
        return false;
    }
    switch (eFmt)
    {
    case kFmtWebp:
        return _initWithWebpData(pData, nDataLen);
    case kFmtRawData:
        return _initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent, false);
    default:
        return _initWithEncodedData(pData, nDataLen);
    }
}

bool CCImage::_initWithEncodedData(void* pData, int nDataLen)
{
    CCDecodedImage decoded;
    if (!CCImageCodec::platformCodec().decode(static_cast<const unsigned char*>(pData),
                                              static_cast<size_t>(nDataLen), kMaxImageBytes, decoded))
    {
        return false;
    }
    if (bitmapBytes(decoded.width, decoded.height) == 0)
    {
        CCLog("CCImage: decoded image of %u x %u is out of range", decoded.width, decoded.height);
        return false;
    }
    // Textures blend premultiplied content, so anything with an alpha channel is premultiplied here.
    if (decoded.hasAlpha)
    {
        premultiplyAlpha(decoded.pixels.get(), static_cast<size_t>(decoded.width) * decoded.height);
    }
    adoptPixels(decoded.pixels.release(), decoded.width, decoded.height, 8, decoded.hasAlpha);
    return true;
}

bool CCImage::_initWithWebpData(void* pData, int nDataLen)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
    {
        CCLog("CCImage: WebP decoder version mismatch");
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(pData);
    if (WebPGetFeatures(bytes, static_cast<size_t>(nDataLen), &config.input) != VP8_STATUS_OK
        || config.input.width <= 0 || config.input.height <= 0)
    {
        CCLog("CCImage: not a WebP image");
        return false;
    }
    const unsigned int width = static_cast<unsigned int>(config.input.width);
    const unsigned int height = static_cast<unsigned int>(config.input.height);
    const size_t size = bitmapBytes(width, height);
    if (size == 0)
    {
        CCLog("CCImage: WebP image of %u x %u is too large", width, height);
        return false;
    }
    if (!CCDecodeBudget::takeImageBytes(size))
    {
        return false;
    }
    ByteBuffer pixels(new unsigned char[size]);
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(width * kBytesPerPixel);
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(bytes, static_cast<size_t>(nDataLen), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
    {
        CCLog("CCImage: WebP decoding failed (status %d)", static_cast<int>(status));
        return false;
    }
    // WebP delivers straight alpha; the flag keeps whatever the image said before.
    adoptPixels(pixels.release(), width, height, 8, m_bPreMulti);
    return true;
}

bool CCImage::_initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight,
                               int nBitsPerComponent, bool bPreMulti)
{
    CC_UNUSED_PARAM(bPreMulti);
    if (nWidth <= 0 || nHeight <= 0)
    {
        CCLog("CCImage: raw image of %d x %d", nWidth, nHeight);
        return false;
    }
    const size_t size = bitmapBytes(static_cast<unsigned long>(nWidth), static_cast<unsigned long>(nHeight));
    if (size == 0)
    {
        CCLog("CCImage: raw image of %d x %d is too large", nWidth, nHeight);
        return false;
    }
    // Never read past the caller's buffer, whatever the size claims.
    if (static_cast<size_t>(nDataLen) < size)
    {
        CCLog("CCImage: raw image of %d x %d needs %zu bytes, got %d", nWidth, nHeight, size, nDataLen);
        return false;
    }
    ByteBuffer pixels(new unsigned char[size]);
    memcpy(pixels.get(), pData, size);
    adoptPixels(pixels.release(), static_cast<unsigned int>(nWidth), static_cast<unsigned int>(nHeight),
                nBitsPerComponent, m_bPreMulti);
    return true;
}

bool CCImage::initWithString(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                             const char* pFontName, int nSize)
{
    return initWithStringShadowStroke(pText, nWidth, nHeight, eAlignMask, pFontName, nSize,
                                      1, 1, 1, false, 0, 0, 0, 0, false, 1, 1, 1, 1);
}

bool CCImage::initWithStringShadowStroke(const char* pText, int nWidth, int nHeight,
                                         ETextAlign eAlignMask, const char* pFontName, int nSize,
                                         float textTintR, float textTintG, float textTintB,
                                         bool shadow, float shadowDeltaX, float shadowDeltaY,
                                         float shadowIntensity, float shadowBlur,
                                         bool stroke, float strokeR, float strokeG, float strokeB,
                                         float strokeSize, CCTextPlacement* pTrimmedTo,
                                         const CCParagraphDirections* pDirections)
{
    CC_UNUSED_PARAM(shadowIntensity);
    shadowDeltaX = effectPixels(shadowDeltaX);
    shadowDeltaY = effectPixels(shadowDeltaY);
    shadowBlur = effectPixels(shadowBlur);
    strokeSize = effectPixels(strokeSize);
    if (!pText)
    {
        CCLog("CCImage: no text to render");
        return false;
    }
    const std::string text(pText);
    const float boxWidth = static_cast<float>(static_cast<unsigned int>(nWidth));
    const float boxHeight = static_cast<float>(static_cast<unsigned int>(nHeight));

    const int fontSize = nSize > 0 ? nSize : kDefaultFontSize;
    std::unique_ptr<CCImageTextRenderer> renderer = rendererWithFont(pFontName, fontSize);
    if (!renderer)
    {
        return false;
    }

    const CCParagraphDirections directions = pDirections ? *pDirections : CCParagraphDirections();
    CCTextReach reach;
    const CCSize lines = measureText(*renderer, text, boxWidth, boxHeight, directions, reach);
    // Without a box the label grows to hold the ink past its first and last lines; a box keeps
    // its size and its lines, their ink cut at its edges.
    const float grownAbove = boxHeight > 0 ? 0.0f : static_cast<float>(reach.above);
    const float grownBelow = boxHeight > 0 ? 0.0f : static_cast<float>(reach.below);
    const CCSize textSize(lines.width, lines.height + grownAbove + grownBelow);
    const int verticalStart = verticalStartOf(eAlignMask, boxHeight, textSize.height);
    float width = boxWidth > 0 && boxWidth > textSize.width ? boxWidth : textSize.width;
    float height = boxHeight > 0 && boxHeight > textSize.height ? boxHeight : textSize.height;

    // The shadow and the stroke reach past the text; the bitmap grows to keep them.
    const int strokePadding = stroke ? static_cast<int>(std::ceil(strokeSize)) : 0;
    int padX = strokePadding;
    int padY = strokePadding;
    if (shadow)
    {
        padX = std::max(strokePadding, std::abs(static_cast<int>(shadowDeltaX)));
        padY = std::max(strokePadding, std::abs(static_cast<int>(shadowDeltaY)));
    }
    width += padX;
    height += padY;

    if (!(width > 0 && height > 0))
    {
        // Nothing to draw (an empty text in no box): no bitmap, and nothing went wrong.
        return false;
    }
    if (!(width <= kMaxImageSide && height <= kMaxImageSide))
    {
        CCLog("CCImage: text bitmap of %.0f x %.0f is too large", width, height);
        return false;
    }

    CCTextDrawing drawing;
    drawing.x = shadowDeltaX < 0 ? static_cast<float>(padX) : 0.0f;
    // The first row sits padY below the top, so a shadow cast upward stays inside.
    drawing.y = static_cast<float>(shadowDeltaY > 0 ? verticalStart + padY : verticalStart) + grownAbove;
    drawing.width = width - padX;
    drawing.height = height - padY - grownAbove;
    drawing.alignment = horizontalAlignmentOf(eAlignMask);
    // The lines measured, in a picture that a glyph wider than the box widened.
    drawing.wrapWidth = wrapWidthOf(boxWidth);
    drawing.fillR = textTintR;
    drawing.fillG = textTintG;
    drawing.fillB = textTintB;
    drawing.stroke = stroke;
    drawing.strokeR = strokeR;
    drawing.strokeG = strokeG;
    drawing.strokeB = strokeB;
    drawing.strokeSize = strokeSize;
    drawing.shadow = shadow;
    drawing.shadowDeltaX = shadowDeltaX;
    drawing.shadowDeltaY = shadowDeltaY;
    drawing.shadowBlur = shadowBlur;

    const TextRegion whole = {0, 0, static_cast<unsigned int>(width), static_cast<unsigned int>(height)};
    const TextRegion region = pTrimmedTo ? inkRegion(drawing, lines, reach, fontSize, whole) : whole;
    const size_t size = bitmapBytes(region.width, region.height);
    if (size == 0 || size > kMaxTextBytes)
    {
        CCLog("CCImage: text bitmap of %u x %u is empty or too large", region.width, region.height);
        return false;
    }
    s_textBytesRendered.fetch_add(size, std::memory_order_relaxed);
    ByteBuffer pixels(new unsigned char[size]());
    // The region is drawn as it lies in the whole bitmap: the same pixels, moved.
    drawing.x -= static_cast<float>(region.x);
    drawing.y -= static_cast<float>(region.y);
    CCTextCanvas canvas;
    canvas.pixels = pixels.get();
    canvas.width = region.width;
    canvas.height = region.height;
    renderer->setParagraphDirections(directions);
    renderer->draw(text, drawing, canvas);

    adoptPixels(pixels.release(), canvas.width, canvas.height, 8, true);
    if (pTrimmedTo)
    {
        pTrimmedTo->wholeWidth = whole.width;
        pTrimmedTo->wholeHeight = whole.height;
        pTrimmedTo->x = region.x;
        pTrimmedTo->y = region.y;
        pTrimmedTo->grownBelow = static_cast<unsigned int>(grownBelow);
    }
    return true;
}

bool CCImage::lastCharacterOfString(const char* pText, const char* pFontName, int nSize, CCTextEnd& end)
{
    end = CCTextEnd();
    std::unique_ptr<CCImageTextRenderer> renderer = rendererWithFont(pFontName, nSize > 0 ? nSize : kDefaultFontSize);
    if (!renderer)
    {
        return false;
    }
    if (pText)
    {
        end = renderer->lastCharacter(pText);
    }
    return true;
}

bool CCImage::encodeForFile(const std::string& path, bool bIsToRGB, std::vector<unsigned char>& encoded) const
{
    if (!m_pData)
    {
        CCLog("CCImage: nothing to save to %s", path.c_str());
        return false;
    }
    const size_t pixelCount = static_cast<size_t>(m_nWidth) * m_nHeight;
    const CCImageCodec& codec = CCImageCodec::platformCodec();
    bool ok = false;
    if (hasPngExtension(path) && m_bHasAlpha && !bIsToRGB)
    {
        ok = codec.encodePng(unpremultipliedCopy(m_pData, pixelCount).get(), m_nWidth, m_nHeight, 4, encoded);
    }
    else if (hasPngExtension(path))
    {
        ok = codec.encodePng(rgbCopy(m_pData, pixelCount).get(), m_nWidth, m_nHeight, 3, encoded);
    }
    else
    {
        ok = codec.encodeJpeg(rgbCopy(m_pData, pixelCount).get(), m_nWidth, m_nHeight, kJpegSaveQuality, encoded);
    }
    if (!ok)
    {
        CCLog("CCImage: can not encode %s", path.c_str());
    }
    return ok;
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB)
{
    if (!pszFilePath)
    {
        CCLog("CCImage: no file to save to");
        return false;
    }
    const std::string path(pszFilePath);
    // Refused before the work of encoding: scripts name the path.
    std::vector<unsigned char> encoded;
    if (!CCClientFiles::mayWrite(path) || !encodeForFile(path, bIsToRGB, encoded))
    {
        return false;
    }
    return CCClientFiles::write(path, reinterpret_cast<const char*>(encoded.data()), encoded.size());
}

NS_CC_END
