#include "support/image_support/TGAlib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

const unsigned long kIdLengthOffset = 0;
const unsigned long kColourMapTypeOffset = 1;
const unsigned long kColourMapLengthOffset = 5;
const unsigned long kColourMapEntryBitsOffset = 7;
const unsigned char kHasColourMap = 1;
const unsigned long kTypeOffset = 2;
const unsigned long kWidthOffset = 12;
const unsigned long kHeightOffset = 14;
const unsigned long kDepthOffset = 16;
const unsigned long kDescriptorOffset = 17;
const unsigned char kTopRowFirstBit = 0x20;
const unsigned char kRunPacketBit = 0x80;
const unsigned char kPacketCountMask = 0x7F;
// From this depth up pixels are stored B, G, R(, A).
const int kSwappedDepth = 24;

short readLittleEndianShort(const unsigned char* bytes)
{
    return static_cast<short>(bytes[0] | (bytes[1] << 8));
}

// Where the pixel data starts in a file of at least a header: after the identification
// field and after a colour map the file declares, even one its image type does not use.
// At most 18 + 255 + 65,535 x 4 bytes in, so it may lie past the end of a short file.
size_t pixelDataOffset(const unsigned char* buffer)
{
    size_t offset = kTGAHeaderSize + buffer[kIdLengthOffset];
    if (buffer[kColourMapTypeOffset] == kHasColourMap)
    {
        const size_t entries = buffer[kColourMapLengthOffset] | (buffer[kColourMapLengthOffset + 1] << 8);
        offset += entries * ((buffer[kColourMapEntryBitsOffset] + 7u) / 8u);
    }
    return offset;
}

size_t bytesPerPixel(const tImageTGA* info)
{
    return info->pixelDepth / 8;
}

// Pixel bytes of the record's image, or 0 for sizes that do not describe one.
size_t pixelBytes(const tImageTGA* info)
{
    if (info->width < 0 || info->height < 0)
    {
        return 0;
    }
    return static_cast<size_t>(info->width) * static_cast<size_t>(info->height) * bytesPerPixel(info);
}

void copyPixel(unsigned char* dst, const unsigned char* src, size_t size, bool swap)
{
    memcpy(dst, src, size);
    if (swap)
    {
        dst[0] = src[2];
        dst[2] = src[0];
    }
}

// Decodes the packets where the pixel data starts. Data that ends early or a packet that runs
// past the last pixel is refused: such a file is broken, whatever part of it was read.
bool loadRunLengthImageData(const unsigned char* buffer, unsigned long bufSize, tImageTGA* info)
{
    const size_t pixelSize = bytesPerPixel(info);
    const size_t pixelCount = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
    const bool swap = info->pixelDepth >= kSwappedDepth;
    unsigned char* out = info->imageData;
    size_t offset = pixelDataOffset(buffer);
    size_t pixel = 0;
    while (pixel < pixelCount)
    {
        if (offset >= bufSize)
        {
            CCLog("TGA: run-length data ends at pixel %zu of %zu", pixel, pixelCount);
            return false;
        }
        const unsigned char packet = buffer[offset++];
        const size_t count = (packet & kPacketCountMask) + 1u;
        if (count > pixelCount - pixel)
        {
            CCLog("TGA: run-length packet of %zu pixels runs past the image at pixel %zu", count, pixel);
            return false;
        }
        const size_t valuesStored = (packet & kRunPacketBit) ? 1 : count;
        if (valuesStored * pixelSize > bufSize - offset)
        {
            CCLog("TGA: run-length data ends at pixel %zu of %zu", pixel, pixelCount);
            return false;
        }
        for (size_t i = 0; i < count; ++i)
        {
            const unsigned char* value = buffer + offset + (valuesStored == 1 ? 0 : i * pixelSize);
            copyPixel(out + (pixel + i) * pixelSize, value, pixelSize, swap);
        }
        offset += valuesStored * pixelSize;
        pixel += count;
    }
    return true;
}

// Whether the pixel data can hold the picture it declares: every pixel stored, or
// for run-length data at most 128 pixels a packet of a count byte and one pixel. Checked
// before the pixels are allocated, so a short file claiming a large picture costs nothing.
bool dataCanHold(const unsigned char* buffer, const tImageTGA* info, unsigned long bufSize)
{
    const size_t start = pixelDataOffset(buffer);
    const size_t available = bufSize > start ? bufSize - start : 0;
    if (info->type != TGA_TYPE_RLE_TRUE_COLOR)
    {
        return available >= pixelBytes(info);
    }
    const size_t packets = available / (1 + bytesPerPixel(info));
    const size_t pixelCount = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
    return (pixelCount + kPacketCountMask) / (kPacketCountMask + 1u) <= packets;
}

// Sizes and depths this reader can hold; anything else is a forged or foreign header.
bool checkImageSize(const tImageTGA* info)
{
    if (info->width <= 0 || info->height <= 0)
    {
        CCLog("TGA: refused image size %d x %d", info->width, info->height);
        return false;
    }
    if (info->pixelDepth == 0 || info->pixelDepth % 8 != 0 || info->pixelDepth > 32)
    {
        CCLog("TGA: refused pixel depth %d", info->pixelDepth);
        return false;
    }
    if (pixelBytes(info) > kTGAMaxPixelBytes)
    {
        CCLog("TGA: image of %d x %d is too large", info->width, info->height);
        return false;
    }
    return true;
}

// Fills the record from a whole file; the status tells how far it got.
void loadFromBuffer(unsigned char* buffer, unsigned long size, tImageTGA* info)
{
    if (!tgaLoadHeader(buffer, size, info))
    {
        CCLog("TGA: header of %lu bytes is too short", size);
        info->status = TGA_ERROR_HEADER;
        return;
    }
    if (info->type == TGA_TYPE_INDEXED)
    {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return;
    }
    if (info->type != TGA_TYPE_TRUE_COLOR && info->type != TGA_TYPE_GREY && info->type != TGA_TYPE_RLE_TRUE_COLOR)
    {
        info->status = TGA_ERROR_UNSUPPORTED_TYPE;
        return;
    }
    if (!checkImageSize(info))
    {
        info->status = TGA_ERROR_HEADER;
        return;
    }
    if (!dataCanHold(buffer, info, size))
    {
        CCLog("TGA: %lu bytes can not hold an image of %d x %d", size, info->width, info->height);
        info->status = TGA_ERROR_PIXEL_DATA;
        return;
    }
    // Cleared, so that nothing uninitialised is ever handed on.
    info->imageData = static_cast<unsigned char*>(calloc(pixelBytes(info), 1));
    if (!info->imageData)
    {
        info->status = TGA_ERROR_HEADER;
        return;
    }
    const bool loaded = info->type == TGA_TYPE_RLE_TRUE_COLOR
        ? loadRunLengthImageData(buffer, size, info)
        : tgaLoadImageData(buffer, size, info);
    if (!loaded)
    {
        info->status = TGA_ERROR_PIXEL_DATA;
        return;
    }
    info->status = TGA_OK;
    if (info->flipped)
    {
        tgaFlipImage(info);
        if (info->flipped)
        {
            info->status = TGA_ERROR_HEADER;
        }
    }
}

}  // namespace

bool tgaLoadHeader(unsigned char* buffer, unsigned long bufSize, tImageTGA* info)
{
    if (!buffer || !info || bufSize < kTypeOffset + 1)
    {
        return false;
    }
    info->type = buffer[kTypeOffset];
    if (bufSize < kDepthOffset + 1)
    {
        return false;
    }
    info->width = readLittleEndianShort(buffer + kWidthOffset);
    info->height = readLittleEndianShort(buffer + kHeightOffset);
    info->pixelDepth = buffer[kDepthOffset];
    if (bufSize < kDescriptorOffset + 1)
    {
        return false;
    }
    info->flipped = (buffer[kDescriptorOffset] & kTopRowFirstBit) ? 1 : 0;
    return true;
}

bool tgaLoadImageData(unsigned char* buffer, unsigned long bufSize, tImageTGA* info)
{
    if (!buffer || !info || !info->imageData || bytesPerPixel(info) == 0 || info->width < 0 || info->height < 0
        || bufSize < kTGAHeaderSize)
    {
        return false;
    }
    const size_t total = pixelBytes(info);
    const size_t start = pixelDataOffset(buffer);
    if (bufSize < start || bufSize - start < total)
    {
        CCLog("TGA: pixel data of %lu bytes is shorter than the %zu the header asks for",
              bufSize < start ? 0ul : bufSize - start, total);
        return false;
    }
    memcpy(info->imageData, buffer + start, total);
    if (info->pixelDepth >= kSwappedDepth)
    {
        const size_t pixelSize = bytesPerPixel(info);
        for (size_t i = 0; i < total; i += pixelSize)
        {
            unsigned char blue = info->imageData[i];
            info->imageData[i] = info->imageData[i + 2];
            info->imageData[i + 2] = blue;
        }
    }
    return true;
}

void tgaFlipImage(tImageTGA* info)
{
    if (!info || !info->imageData || info->width <= 0 || info->height <= 0)
    {
        return;
    }
    const size_t rowSize = static_cast<size_t>(info->width) * bytesPerPixel(info);
    unsigned char* row = static_cast<unsigned char*>(malloc(rowSize > 0 ? rowSize : 1));
    if (!row)
    {
        return;
    }
    for (int y = 0; y < info->height / 2; ++y)
    {
        unsigned char* top = info->imageData + y * rowSize;
        unsigned char* bottom = info->imageData + (info->height - 1 - y) * rowSize;
        memcpy(row, top, rowSize);
        memcpy(top, bottom, rowSize);
        memcpy(bottom, row, rowSize);
    }
    free(row);
    info->flipped = 0;
}

tImageTGA* tgaLoad(const char* pszFilename)
{
    if (!pszFilename)
    {
        return nullptr;
    }
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> buffer(
        CCFileUtils::sharedFileUtils()->getFileData(pszFilename, "rb", &size, true));
    if (!buffer)
    {
        // Not there: getFileData has told the debug log.
        return nullptr;
    }
    if (size == 0)
    {
        CCLog("TGA: %s is empty", pszFilename);
        return nullptr;
    }
    tImageTGA* info = static_cast<tImageTGA*>(calloc(1, sizeof(tImageTGA)));
    if (!info)
    {
        return nullptr;
    }
    loadFromBuffer(buffer.get(), size, info);
    return info;
}

void tgaDestroy(tImageTGA* info)
{
    if (!info)
    {
        return;
    }
    free(info->imageData);
    free(info);
}

NS_CC_END
