/*
 * Loads a PowerVR file into one GL texture. initWithContentsOfFile reads the whole file and
 * inflates it when the path contains ".ccz" or ".gz". It then tries the version 2 header and, if
 * that is refused, the version 3 header. Each unpacker validates the sides, uses selectRow to pick
 * the kRows entry for the pixel format, and records every mipmap level through addLevel as a
 * pointer into the file buffer. useWholeChainOnly may then cut the table to one level before
 * createGLTexture uploads it. The level pointers live only as long as the buffer, so they are
 * cleared before the load returns.
 */
#include "textures/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "CCConfiguration.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "shaders/ccGLStateCache.h"
#include "support/zip_support/ZipUtils.h"

NS_CC_BEGIN

namespace {

// Both header layouts are 52 bytes long, and every field read below lies inside them, so a shorter
// file is neither version.
const unsigned int kHeaderSize = 52;
const unsigned int kPVRv2Tag = 0x21525650;      // "PVR!"
const unsigned int kPVRv3Version = 0x03525650;  // "PVR" 3
// No GL texture side reaches this; it keeps every level size inside 64 bits.
const unsigned int kMaxPVRSide = 65536;

// These values index kRows, so their order must match the order of its entries.
enum PixelFormatRow
{
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowI8,
    kRowAI88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

// One upload description per PixelFormatRow, in the same order. Compressed rows carry no format or
// type because glCompressedTexImage2D takes only the internal format. bpp is bits per pixel, and
// levelBytes sizes each level from it.
const ccPVRTexturePixelFormatInfo kRows[] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, kCCTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 2, true, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 4, true, kCCTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, kCCTexture2DPixelFormat_PVRTC4},
};

// Pairs a format code read from a file with the row it selects. The code is 64 bits wide so that
// version 3 formats fit.
struct FormatCode
{
    unsigned long long code;
    PixelFormatRow row;
};

// Matched against only the low byte of the version 2 header's pixel type word.
const FormatCode kV2PixelTypes[] = {
    {0x10, kRowRGBA4444}, {0x11, kRowRGBA5551}, {0x12, kRowRGBA8888}, {0x13, kRowRGB565},
    {0x15, kRowRGB888},   {0x16, kRowI8},       {0x17, kRowAI88},     {0x1A, kRowBGRA8888},
    {0x1B, kRowA8},       {0x18, kRowPVRTC2RGBA}, {0x19, kRowPVRTC4RGBA},
};

// Version 3 formats: channel letters in the low word, bits per channel in the high word.
constexpr unsigned long long v3Format(char c0, char c1, char c2, char c3, unsigned b0, unsigned b1,
                                      unsigned b2, unsigned b3)
{
    // For example, v3Format('a', 0, 0, 0, 8, 0, 0, 0) puts the letter in byte 0 and the 8 in byte
    // 4, with every other byte zero. Bytes 8 to 15 of a file, read as two little-endian words,
    // give the same layout.
    return static_cast<unsigned long long>(static_cast<unsigned char>(c0))
        | static_cast<unsigned long long>(static_cast<unsigned char>(c1)) << 8
        | static_cast<unsigned long long>(static_cast<unsigned char>(c2)) << 16
        | static_cast<unsigned long long>(static_cast<unsigned char>(c3)) << 24
        | static_cast<unsigned long long>(b0) << 32 | static_cast<unsigned long long>(b1) << 40
        | static_cast<unsigned long long>(b2) << 48 | static_cast<unsigned long long>(b3) << 56;
}

// The codes 0 to 3 have a zero high word. Every lettered code has a non-zero bit count in its high
// word, so the two kinds can not collide.
const FormatCode kV3PixelFormats[] = {
    {v3Format('b', 'g', 'r', 'a', 8, 8, 8, 8), kRowBGRA8888},
    {v3Format('r', 'g', 'b', 'a', 8, 8, 8, 8), kRowRGBA8888},
    {v3Format('r', 'g', 'b', 'a', 4, 4, 4, 4), kRowRGBA4444},
    {v3Format('r', 'g', 'b', 'a', 5, 5, 5, 1), kRowRGBA5551},
    {v3Format('r', 'g', 'b', 0, 5, 6, 5, 0), kRowRGB565},
    {v3Format('r', 'g', 'b', 0, 8, 8, 8, 0), kRowRGB888},
    {v3Format('a', 0, 0, 0, 8, 0, 0, 0), kRowA8},
    {v3Format('l', 0, 0, 0, 8, 0, 0, 0), kRowI8},
    {v3Format('l', 'a', 0, 0, 8, 8, 0, 0), kRowAI88},
    {0, kRowPVRTC2RGB},
    {1, kRowPVRTC2RGBA},
    {2, kRowPVRTC4RGB},
    {3, kRowPVRTC4RGBA},
};

// Linear scan that returns the row of the first entry with the code, or null when none matches;
// selectRow turns null into a logged failure.
template <size_t N>
const ccPVRTexturePixelFormatInfo* rowForCode(const FormatCode (&table)[N], unsigned long long code)
{
    for (const FormatCode& entry : table)
    {
        if (entry.code == code)
        {
            return &kRows[entry.row];
        }
    }
    return nullptr;
}

// Little-endian 32-bit read at any alignment. Callers keep offset + 3 inside the buffer; for
// header fields the 52-byte length check does this.
unsigned int readWord(const unsigned char* data, unsigned int offset)
{
    return static_cast<unsigned int>(data[offset]) | static_cast<unsigned int>(data[offset + 1]) << 8
        | static_cast<unsigned int>(data[offset + 2]) << 16 | static_cast<unsigned int>(data[offset + 3]) << 24;
}

// Zero is refused. For 64, 64 & 63 is 0, so it passes; for 96, 96 & 95 is 64, so it fails.
bool isPowerOfTwo(unsigned int value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// False, with a log line naming the file, for sides no texture can have. A zero side
// would pass every level-size check yet be uploaded as a side of 1.
bool sidesFit(const char* path, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0)
    {
        CCLog("CCTexturePVR: %s is %u x %u: it has a side of 0", path, width, height);
        return false;
    }
    if (width > kMaxPVRSide || height > kMaxPVRSide)
    {
        CCLog("CCTexturePVR: %s is %u x %u, larger than any texture", path, width, height);
        return false;
    }
    return true;
}

// Lower-cases a copy so the extension tests match any case, e.g. "A.PVR.CCZ".
std::string lowerCased(const char* text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Lets unique_ptr free the buffer with delete[]; a plain unique_ptr<unsigned char> would use
// delete.
struct ArrayDeleter
{
    void operator()(unsigned char* p) const { delete[] p; }
};
using FileData = std::unique_ptr<unsigned char, ArrayDeleter>;

// The whole file, inflated when its name says ".ccz" or ".gz"; -1 as the length on failure.
FileData readPVRFile(const char* path, long& length)
{
    // The suffix may appear anywhere in the lower-cased path. ".ccz" is tested first, so a path
    // containing both takes the ".ccz" inflater.
    const std::string lower = lowerCased(path);
    unsigned char* data = nullptr;
    if (lower.find(".ccz") != std::string::npos)
    {
        length = ZipUtils::ccInflateCCZFile(path, &data);
    }
    else if (lower.find(".gz") != std::string::npos)
    {
        length = ZipUtils::ccInflateGZipFile(path, &data);
    }
    else
    {
        unsigned long size = 0;
        data = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size, true);
        // A read that yields no buffer is reported as -1, the failure value the caller tests.
        length = data ? static_cast<long>(size) : -1;
    }
    return FileData(data);
}

}

CCTexturePVR::CCTexturePVR()
    : m_uNumberOfMipmaps(0)
    , m_uWidth(0)
    , m_uHeight(0)
    , m_uName(0)
    , m_bRetainName(false)
    , m_eFormat(kCCTexture2DPixelFormat_Default)
    , m_pPixelFormatInfo(nullptr)
    , m_pPath("")
{
    // The initialiser list leaves the level table unset; reset fills it with empty entries.
    reset();
}

CCTexturePVR::~CCTexturePVR()
{
    // A name of 0 means no texture was created.
    if (m_uName && !m_bRetainName)
    {
        ccGLDeleteTexture(m_uName);
    }
}

// Clears everything the unpackers fill, but not m_uName, m_bRetainName or m_pPath. A texture from
// an earlier load therefore survives until createGLTexture replaces it.
void CCTexturePVR::reset()
{
    for (ccPVRMipmap& level : m_asMipmaps)
    {
        level = ccPVRMipmap{nullptr, 0};
    }
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_eFormat = kCCTexture2DPixelFormat_Default;
    m_pPixelFormatInfo = nullptr;
}

bool CCTexturePVR::initWithContentsOfFile(const char* path)
{
    if (!path)
    {
        CCLog("CCTexturePVR: no file name");
        release();
        return false;
    }
    // The caller's string is kept only for log lines during this call. The pointer is dropped
    // before returning, so it never outlives the call.
    m_pPath = path;
    long length = -1;
    // data owns the file buffer until this function returns, and every level address points into
    // it.
    FileData data = readPVRFile(path, length);
    if (!data || length < 0)
    {
        // The reader has logged a broken file; one that is not there is the debug log's.
        CCDebugLog("CCTexturePVR: can not read %s", path);
        release();
        return false;
    }
    // Clears levels from an earlier load before either unpacker fills the table.
    reset();
    const unsigned int size = static_cast<unsigned int>(length);
    bool loaded = false;
    // The version 2 reader goes first, keyed on its tag at byte 44. When it refuses, the version 3
    // reader gets the same bytes, keyed on the word at byte 0.
    if (unpackPVRv2Data(data.get(), size) || unpackPVRv3Data(data.get(), size))
    {
        // Trimming runs before the upload so that createGLTexture sees the final level count.
        useWholeChainOnly();
        loaded = createGLTexture();
    }
    else
    {
        CCLog("CCTexturePVR: can not load %s as a version 2 or 3 PVR file", path);
    }
    // The GL texture holds the pixels now; the level table must not outlive the data.
    for (ccPVRMipmap& level : m_asMipmaps)
    {
        level.address = nullptr;
    }
    m_pPath = "";
    if (!loaded)
    {
        release();
    }
    return loaded;
}

// Accepts the row only when this renderer can upload it. On success the row and its engine format
// are used for every later level and for the upload.
bool CCTexturePVR::selectRow(const ccPVRTexturePixelFormatInfo* row, unsigned long long formatCode)
{
    if (!row)
    {
        CCLog("CCTexturePVR: %s has an unknown pixel format 0x%llx", m_pPath, formatCode);
        return false;
    }
    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    if (row->compressed && !configuration->supportsPVRTC())
    {
        CCLog("CCTexturePVR: %s holds PVRTC data, which this renderer can not upload", m_pPath);
        return false;
    }
    // BGRA8888 is the one uncompressed row that needs a configuration check. It is recognised by
    // address because every row comes from kRows.
    if (row == &kRows[kRowBGRA8888] && !configuration->supportsBGRA8888())
    {
        CCLog("CCTexturePVR: %s holds BGRA8888 data, which this renderer can not upload", m_pPath);
        return false;
    }
    m_pPixelFormatInfo = row;
    m_eFormat = row->ccPixelFormat;
    return true;
}

// Version 2 fields: height at byte 4, width at 8, pixel type at 16, level data length at 20 and
// the tag at 44. The levels start right after the 52-byte header.
bool CCTexturePVR::unpackPVRv2Data(const unsigned char* data, unsigned int length)
{
    if (length < kHeaderSize || readWord(data, 44) != kPVRv2Tag)
    {
        return false;
    }
    const unsigned int height = readWord(data, 4);
    const unsigned int width = readWord(data, 8);
    if (!sidesFit(m_pPath, width, height))
    {
        return false;
    }
    if (!CCConfiguration::sharedConfiguration()->supportsNPOT()
        && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
    {
        CCLog("CCTexturePVR: %s is %u x %u, not a power of two", m_pPath, width, height);
        return false;
    }
    // Only the low byte names the format; the other bits of the word are ignored.
    const unsigned int pixelType = readWord(data, 16) & 0xFF;
    if (!selectRow(rowForCode(kV2PixelTypes, pixelType), pixelType))
    {
        return false;
    }
    const unsigned int dataLength = readWord(data, 20);
    // Written as length - 52 rather than dataLength + 52 so the sum can not wrap; length is at
    // least 52 here.
    if (dataLength > length - kHeaderSize)
    {
        CCLog("CCTexturePVR: %s claims %u bytes of levels, the file holds %u", m_pPath, dataLength,
              length - kHeaderSize);
        return false;
    }
    m_uWidth = width;
    m_uHeight = height;

    const unsigned char* levels = data + kHeaderSize;
    unsigned int offset = 0;
    unsigned int levelWidth = width;
    unsigned int levelHeight = height;
    // Each pass takes one level and halves the size until the declared bytes are used up. A 256 x
    // 256 RGBA4444 file with dataLength 174762 yields nine levels: 131072, 32768, 8192, 2048, 512,
    // 128, 32, 8 and 2 bytes. The declared length, not the file length, bounds each level.
    while (offset < dataLength)
    {
        if (!addLevel(levels, offset, dataLength, levelWidth, levelHeight))
        {
            return false;
        }
    }
    return true;
}

// Version 3 fields: version word at byte 0, 64-bit pixel format at 8, height at 24, width at 28,
// mipmap count at 44 and metadata length at 48. The metadata is skipped and the levels follow it.
bool CCTexturePVR::unpackPVRv3Data(const unsigned char* data, unsigned int length)
{
    if (length < kHeaderSize || readWord(data, 0) != kPVRv3Version)
    {
        return false;
    }
    const unsigned long long formatCode =
        static_cast<unsigned long long>(readWord(data, 8)) | static_cast<unsigned long long>(readWord(data, 12)) << 32;
    if (!selectRow(rowForCode(kV3PixelFormats, formatCode), formatCode))
    {
        return false;
    }
    const unsigned int height = readWord(data, 24);
    const unsigned int width = readWord(data, 28);
    if (!sidesFit(m_pPath, width, height))
    {
        return false;
    }
    const unsigned int mipmapCount = readWord(data, 44);
    // A count of 0 passes the check and leaves the table empty.
    if (mipmapCount > CC_PVRMIPMAP_MAX)
    {
        CCLog("CCTexturePVR: %s claims %u mipmap levels, at most %u are read", m_pPath, mipmapCount,
              CC_PVRMIPMAP_MAX);
        return false;
    }
    const unsigned int metadataSize = readWord(data, 48);
    // This bound keeps kHeaderSize + metadataSize at or below length, so offset starts inside the
    // file or at its end.
    if (metadataSize > length - kHeaderSize)
    {
        CCLog("CCTexturePVR: %s has %u bytes of metadata, past the end of the file", m_pPath, metadataSize);
        return false;
    }
    m_uWidth = width;
    m_uHeight = height;

    unsigned int offset = kHeaderSize + metadataSize;
    unsigned int levelWidth = width;
    unsigned int levelHeight = height;
    for (unsigned int i = 0; i < mipmapCount; ++i)
    {
        // addLevel needs at least one byte left. An uncompressed level cut short still fails
        // there, but a compressed one is taken at the shorter length.
        if (offset >= length)
        {
            CCLog("CCTexturePVR: %s ends before mipmap level %u", m_pPath, i);
            return false;
        }
        // Here end is the file length, so the levels are bounded by the file itself.
        if (!addLevel(data, offset, length, levelWidth, levelHeight))
        {
            return false;
        }
    }
    return true;
}

// Sizes the level from the current width and height, clamps it to the bytes left before end, and
// stores a pointer into data. Compressed levels may be taken short; uncompressed ones must be
// whole.
bool CCTexturePVR::addLevel(const unsigned char* data, unsigned int& offset, unsigned int end,
                            unsigned int& width, unsigned int& height)
{
    // The table bound matters most for version 2, whose level count comes only from its data
    // length.
    if (m_uNumberOfMipmaps >= CC_PVRMIPMAP_MAX)
    {
        CCLog("CCTexturePVR: %s holds more than %u mipmap levels", m_pPath, CC_PVRMIPMAP_MAX);
        return false;
    }
    const ccPVRTexturePixelFormatInfo* row = m_pPixelFormatInfo;
    const unsigned long long size = levelBytes(*row, width, height);
    // end - offset can not wrap, because both callers keep offset below end.
    const unsigned int length = static_cast<unsigned int>(std::min<unsigned long long>(size, end - offset));
    // A clamped level may be shorter than what glTexImage2D reads for its size.
    if (!row->compressed && length < size)
    {
        CCLog("CCTexturePVR: %s: mipmap level %u needs %llu bytes, the file holds %u", m_pPath,
              m_uNumberOfMipmaps, size, length);
        return false;
    }
    m_asMipmaps[m_uNumberOfMipmaps] = ccPVRMipmap{data + offset, length};
    ++m_uNumberOfMipmaps;
    offset += length;
    // Halving rounds down and stops at 1, e.g. 5 x 2 becomes 2 x 1 and then 1 x 1. createGLTexture
    // derives the same sizes with a shift.
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
    return true;
}

// Uncompressed example: 64 x 32 RGB565 is 64 * 32 * 16 / 8 = 4096 bytes, computed in 64 bits. A
// PVRTC4 block is 8 bytes, so 64 x 64 is 16 x 16 blocks, 2048 bytes. A PVRTC2 block is also 8
// bytes, so 64 x 64 is 8 x 16 blocks, 1024 bytes. With the 2 x 2 block floor, both 4 x 4 and 1 x 1
// PVRTC4 levels take 32 bytes.
unsigned long long CCTexturePVR::levelBytes(const ccPVRTexturePixelFormatInfo& row, unsigned int width,
                                            unsigned int height)
{
    if (!row.compressed)
    {
        return static_cast<unsigned long long>(width) * height * row.bpp / 8;
    }
    // PVRTC blocks are 4 x 4 pixels at 4 bits a pixel and 8 x 4 at 2; a level holds at least
    // 2 x 2 of them, however small it is.
    const unsigned int blockWidth = row.ccPixelFormat == kCCTexture2DPixelFormat_PVRTC4 ? 4 : 8;
    const unsigned int blockHeight = 4;
    const unsigned long long widthBlocks = std::max(width / blockWidth, 2u);
    const unsigned long long heightBlocks = std::max(height / blockHeight, 2u);
    return widthBlocks * heightBlocks * (blockWidth * blockHeight * row.bpp / 8);
}

// The full chain has one level per halving of the longer side, plus 1: 256 x 64 needs nine levels,
// 256 down to 1. A single level, or a table at least that long, is left alone; 5 of those 9 would
// drop to 1.
void CCTexturePVR::useWholeChainOnly()
{
    unsigned int chain = 1;
    for (unsigned int side = std::max(m_uWidth, m_uHeight); side > 1; side /= 2)
    {
        ++chain;
    }
    if (m_uNumberOfMipmaps <= 1 || m_uNumberOfMipmaps >= chain)
    {
        return;
    }
    CCLog("CCTexturePVR: %s holds %u of the %u mipmap levels down to 1 x 1; only the first is used", m_pPath,
          m_uNumberOfMipmaps, chain);
    m_uNumberOfMipmaps = 1;
}

bool CCTexturePVR::createGLTexture()
{
    // With no levels there is nothing to upload, and the call succeeds without creating a texture.
    if (m_uNumberOfMipmaps == 0)
    {
        return true;
    }
    // A name left from an earlier load is deleted before a new one is generated.
    if (m_uName)
    {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // Errors left by earlier calls must not fail this upload.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Rows are packed tightly in the file. With the default alignment of 4, GL would expect
    // padding after each row, e.g. after the 9 bytes of a 3-pixel RGB888 row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // Mipmap filtering is used only when several levels exist, and useWholeChainOnly has by then
    // ensured they form a full chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const ccPVRTexturePixelFormatInfo* row = m_pPixelFormatInfo;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i)
    {
        // The same halving as addLevel, so each size matches the bytes stored for that level.
        const GLsizei width = static_cast<GLsizei>(std::max(m_uWidth >> i, 1u));
        const GLsizei height = static_cast<GLsizei>(std::max(m_uHeight >> i, 1u));
        const ccPVRMipmap& level = m_asMipmaps[i];
        if (row->compressed)
        {
            if (!CCConfiguration::sharedConfiguration()->supportsPVRTC())
            {
                CCLog("CCTexturePVR: %s holds PVRTC data, which this renderer can not upload", m_pPath);
                return false;
            }
            glCompressedTexImage2D(GL_TEXTURE_2D, i, row->internalFormat, width, height, 0,
                                   static_cast<GLsizei>(level.len), level.address);
        }
        else
        {
            glTexImage2D(GL_TEXTURE_2D, i, row->internalFormat, width, height, 0, row->format, row->type,
                         level.address);
        }
        // Checked after every level so the log names the one that failed. The texture keeps its
        // name, so the destructor deletes it.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
        {
            CCLog("CCTexturePVR: %s: GL error 0x%04x uploading mipmap level %u", m_pPath, error, i);
            return false;
        }
    }
    return true;
}

NS_CC_END
