#ifndef LANTERN_CCIMAGE_H
#define LANTERN_CCIMAGE_H

// An uncompressed RGBA8888 bitmap made from an encoded image file (PNG, JPEG, WebP),
// raw pixels or rendered text, ready for upload as a texture; it can save itself as
// PNG or JPEG. Rows run top to bottom, 4 bytes a pixel, without padding.

#include <string>
#include <vector>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

struct CCTextEnd;
struct CCParagraphDirections;

// Where a trimmed text bitmap lies in the whole bitmap its box would make, in pixels with
// y growing downward.
struct CCTextPlacement
{
    unsigned int wholeWidth = 0;
    unsigned int wholeHeight = 0;
    unsigned int x = 0;
    unsigned int y = 0;
    // Rows the bitmap grew below its last line to hold ink reaching past it (no box height).
    unsigned int grownBelow = 0;
};

class CC_DLL CCImage : public CCObject
{
public:
    enum EImageFormat
    {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown
    };

    // High nibble: vertical place (1 top, 2 bottom, 3 centre); low nibble: horizontal
    // place (1 left, 2 right, 3 centre).
    enum ETextAlign
    {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11
    };

    // Widest and tallest bitmap an image holds; its sides are kept as 16-bit values.
    static const unsigned int kMaxImageSide = 0xFFFF;
    // Largest pixel buffer an image allocates, so a forged header cannot ask for more: 4096 x
    // 4096, twice the texture side every device the game ran on takes.
    static const unsigned long kMaxImageBytes = 64ul * 1024 * 1024;
    // Largest text bitmap: 2048 x 2048, the texture side every device the game ran on takes.
    // A font size is a few bytes of a layout, and rendering costs several times the bitmap.
    static const unsigned long kMaxTextBytes = 16ul * 1024 * 1024;

    // Bytes of text bitmaps this process has rendered so far (any thread): readers of
    // documents whose labels render text (layouts) hold them to a budget.
    static unsigned long long textBytesRendered();

    CCImage();
    virtual ~CCImage();

    // Resolves the name through the file utilities and decodes the file (read descrambled).
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    // The same for a full path resolved earlier; safe on the texture loader thread.
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType = kFmtPng);

    // Decodes an encoded image held in memory, or copies raw RGBA8888 pixels when the
    // format is kFmtRawData (then width, height and bits per component describe them).
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kFmtUnKnown,
                           int nWidth = 0, int nHeight = 0, int nBitsPerComponent = 8);

    // Renders text in white without shadow or stroke. A width or height of 0 is unlimited.
    bool initWithString(const char* pText, int nWidth = 0, int nHeight = 0,
                        ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr,
                        int nSize = 0);

    // Renders text with a fill colour and an optional shadow and stroke (colours 0 to 1).
    // The shadow's y offset points up; its opacity is not used. Given pTrimmedTo, the
    // bitmap keeps only the part of the whole that the text can reach, and pTrimmedTo says
    // where it lies: a box far larger than its text then costs what the text needs. Given
    // pDirections, its first and last paragraphs read in those directions.
    bool initWithStringShadowStroke(const char* pText, int nWidth, int nHeight,
                                    ETextAlign eAlignMask, const char* pFontName, int nSize,
                                    float textTintR, float textTintG, float textTintB,
                                    bool shadow, float shadowDeltaX, float shadowDeltaY,
                                    float shadowIntensity, float shadowBlur,
                                    bool stroke, float strokeR, float strokeG, float strokeB,
                                    float strokeSize, CCTextPlacement* pTrimmedTo = nullptr,
                                    const CCParagraphDirections* pDirections = nullptr);

    // Where the text's last character lies in the bitmap initWithString renders of it with no
    // box (left aligned, no shadow or stroke), in pixels; false when no font can be had.
    static bool lastCharacterOfString(const char* pText, const char* pFontName, int nSize, CCTextEnd& end);

    unsigned char* getData() { return m_pData; }
    // Pixels, not bytes: width × height.
    int getDataLen() { return static_cast<int>(m_nWidth) * static_cast<int>(m_nHeight); }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

    // PNG when the file name ends in ".png" (any case), otherwise JPEG at full quality;
    // bIsToRGB drops the alpha channel of a PNG. Written atomically and readable by the owner
    // only, and only inside the client's folders (CCClientFiles); false when the image is
    // empty, the path is refused or the file could not be written.
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);
    // The bytes saveToFile would write for the path; false, with a log line, when the image
    // is empty or can not be encoded.
    bool encodeForFile(const std::string& path, bool bIsToRGB, std::vector<unsigned char>& encoded) const;

    virtual unsigned short getWidth() { return m_nWidth; }
    virtual unsigned short getHeight() { return m_nHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }

protected:
    bool _initWithWebpData(void* pData, int nDataLen);
    bool _initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight,
                          int nBitsPerComponent, bool bPreMulti);
    // PNG, JPEG and TIFF through the platform codec, recognised by content.
    bool _initWithEncodedData(void* pData, int nDataLen);

    // Takes ownership of a new[] buffer of width × height × 4 bytes, replacing the old one.
    void adoptPixels(unsigned char* pPixels, unsigned int width, unsigned int height,
                     int bitsPerComponent, bool preMulti);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;

public:
    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;
};

NS_CC_END

#endif
