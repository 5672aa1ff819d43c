#include "platform/linux/CCTiffJpegParts.h"

#include <algorithm>
#include <cstdint>

#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/linux/CCJpegStream.h"

NS_CC_BEGIN

namespace {

// A strip or tile: the largest frame it may hold, and the rows of the picture it holds.
struct Part
{
    const char* kind;
    uint32_t index;
    uint32_t width;
    uint32_t height;
    uint32_t rows;
};

// What the strips and tiles of the file have in common.
struct Layout
{
    bool tiled = false;
    uint32_t width = 0;
    uint32_t height = 0;
    // Tile sides, or the picture's width and the rows per strip.
    uint32_t partWidth = 0;
    uint32_t partHeight = 0;
    uint32_t parts = 0;
    uint32_t partsPerPlane = 0;
};

Layout layoutOf(TIFF* tiff)
{
    Layout layout;
    layout.tiled = TIFFIsTiled(tiff) != 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    uint16_t planarConfig = PLANARCONFIG_CONTIG;
    uint16_t samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planarConfig);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    const uint32_t planes = planarConfig == PLANARCONFIG_SEPARATE ? std::max<uint32_t>(samplesPerPixel, 1) : 1;
    if (layout.tiled)
    {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.partWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.partHeight);
        layout.parts = TIFFNumberOfTiles(tiff);
    }
    else
    {
        layout.partWidth = layout.width;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.partHeight);
        layout.parts = TIFFNumberOfStrips(tiff);
    }
    layout.partsPerPlane = std::max<uint32_t>(layout.parts / planes, 1);
    return layout;
}

Part partOf(const Layout& layout, uint32_t index)
{
    if (layout.tiled)
    {
        return Part{"tile", index, layout.partWidth, layout.partHeight, layout.partHeight};
    }
    // Each plane's strips start again at the top.
    const uint64_t firstRow = static_cast<uint64_t>(index % layout.partsPerPlane) * layout.partHeight;
    const uint64_t rowsLeft = firstRow < layout.height ? layout.height - firstRow : 0;
    const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(layout.partHeight, rowsLeft));
    return Part{"strip", index, layout.partWidth, layout.partHeight, rows};
}

bool tablesHoldNoFrame(TIFF* tiff)
{
    uint32_t count = 0;
    void* tables = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &count, &tables) || !tables || count == 0)
    {
        return true;
    }
    CCJpegStream stream(static_cast<const unsigned char*>(tables), count);
    if (!stream.read())
    {
        CCLog("CCImage: TIFF: its JPEG tables are damaged");
        return false;
    }
    if (stream.frames() > 0 || stream.scans() > 0)
    {
        CCLog("CCImage: TIFF: its JPEG tables hold a frame");
        return false;
    }
    return true;
}

// Whether the stream, read to its end, may be handed to libjpeg for the part; false with
// one line. A stream without a scan libjpeg refuses at once.
bool streamFits(const CCJpegStream& stream, const Part& part)
{
    if (stream.scans() == 0)
    {
        return true;
    }
    if (stream.frames() > 1)
    {
        CCLog("CCImage: TIFF: %s %u holds more than one JPEG frame", part.kind, part.index);
        return false;
    }
    const unsigned char marker = stream.frameMarker();
    if (marker != CCJpegStream::kBaselineFrame && marker != CCJpegStream::kExtendedFrame)
    {
        CCLog("CCImage: TIFF: %s %u holds a JPEG frame in %s mode: only baseline and extended sequential frames "
              "are read",
              part.kind, part.index, CCJpegStream::frameKind(marker));
        return false;
    }
    if (stream.width() > part.width || stream.height() > part.height)
    {
        CCLog("CCImage: TIFF: %s %u holds a JPEG frame of %u x %u, larger than its %u x %u", part.kind, part.index,
              stream.width(), stream.height(), part.width, part.height);
        return false;
    }
    // Each component of a sequential frame is in one scan.
    if (stream.scans() > stream.components())
    {
        CCLog("CCImage: TIFF: %s %u holds %lu JPEG scans for a frame of %u components", part.kind, part.index,
              stream.scans(), stream.components());
        return false;
    }
    if (stream.takesAllScansFirst() && stream.height() > part.rows)
    {
        CCLog("CCImage: TIFF: %s %u holds a JPEG frame of %u rows in several scans, taller than the %u rows it holds",
              part.kind, part.index, stream.height(), part.rows);
        return false;
    }
    return true;
}

// Whether every part's stream fits it; false with one line at the first that does not.
bool everyPartFits(TIFF* tiff, const Layout& layout, const unsigned char* data, size_t length)
{
    // Parts that share a stream (every tile of one colour pointing at one) read it once.
    uint64_t readOffset = 0;
    uint64_t readBytes = 0;
    CCJpegStream stream(nullptr, 0);
    bool streamRead = false;
    for (uint32_t index = 0; index < layout.parts; ++index)
    {
        const uint64_t offset = TIFFGetStrileOffset(tiff, index);
        const uint64_t bytes =
            offset < length ? std::min<uint64_t>(TIFFGetStrileByteCount(tiff, index), length - offset) : 0;
        if (bytes == 0)
        {
            // Nothing of it reaches libjpeg.
            continue;
        }
        const Part part = partOf(layout, index);
        if (!streamRead || offset != readOffset || bytes != readBytes)
        {
            stream = CCJpegStream(data + offset, static_cast<size_t>(bytes));
            readOffset = offset;
            readBytes = bytes;
            streamRead = stream.read();
            if (!streamRead)
            {
                CCLog("CCImage: TIFF: the JPEG stream of %s %u is damaged", part.kind, index);
                return false;
            }
        }
        if (!streamFits(stream, part))
        {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CCTiffJpegParts::held(TIFF* tiff, const unsigned char* data, size_t length)
{
    if (!tablesHoldNoFrame(tiff))
    {
        return false;
    }
    const Layout layout = layoutOf(tiff);
    // Each part is a scan at the least, and a file's scans are bounded: more parts can never
    // all be read, and each would be checked here first.
    if (layout.parts > CCDecodeBudget::kMaxScans)
    {
        CCLog("CCImage: TIFF of %u JPEG %ss: more than the %lu scans one file may hold", layout.parts,
              layout.tiled ? "tile" : "strip", CCDecodeBudget::kMaxScans);
        return false;
    }
    return everyPartFits(tiff, layout, data, length);
}

NS_CC_END
