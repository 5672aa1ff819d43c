#ifndef LANTERN_TGALIB_H
#define LANTERN_TGALIB_H

// The TGA reader of tile-map atlases: uncompressed and run-length true-colour and grey
// images, loaded bottom row first with pixels of 24 bits or more as R, G, B(, A).

#include "CCPlatformMacros.h"

NS_CC_BEGIN

enum
{
    TGA_OK = 0,
    // Pixel data missing, short, or a run-length packet running past the image.
    TGA_ERROR_PIXEL_DATA = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    // Header unreadable, sizes refused, or out of memory.
    TGA_ERROR_HEADER = 4,
    TGA_ERROR_UNSUPPORTED_TYPE = 5
};

// Image types read from byte 2 of the header.
enum
{
    TGA_TYPE_INDEXED = 1,
    TGA_TYPE_TRUE_COLOR = 2,
    TGA_TYPE_GREY = 3,
    TGA_TYPE_RLE_TRUE_COLOR = 10
};

// The header is 18 bytes; pixel data follows it, the identification field it counts and any
// colour map it declares.
static const unsigned long kTGAHeaderSize = 18;
// Largest pixel buffer a TGA may ask for, so a forged header can not claim gigabytes.
static const unsigned long kTGAMaxPixelBytes = 256ul * 1024 * 1024;

typedef struct sImageTGA
{
    int status;
    unsigned char type;
    unsigned char pixelDepth;
    signed short width;
    signed short height;
    // From the C allocator; freed by tgaDestroy.
    unsigned char* imageData;
    // 1 while the rows are stored top row first.
    int flipped;
} tImageTGA;

// Fills type, width, height, pixel depth and flipped; false when the buffer is too short.
bool tgaLoadHeader(unsigned char* buffer, unsigned long bufSize, tImageTGA* info);
// Copies uncompressed pixels, from where the buffer's header says they start, into
// info->imageData (already sized for the header's image), swapping B and R; false when the
// buffer is too short or the record is unusable.
bool tgaLoadImageData(unsigned char* buffer, unsigned long bufSize, tImageTGA* info);
// Reverses the row order and clears flipped; unchanged when no row buffer can be had.
void tgaFlipImage(tImageTGA* info);

// Reads the file (descrambled) and decodes it. Null when the file can not be read;
// otherwise a record whose status tells the outcome, to be freed with tgaDestroy.
tImageTGA* tgaLoad(const char* pszFilename);
// Frees the pixel data and the record; null is allowed.
void tgaDestroy(tImageTGA* info);

NS_CC_END

#endif
