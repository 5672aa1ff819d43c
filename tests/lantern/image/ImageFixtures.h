#ifndef LANTERN_TEST_IMAGEFIXTURES_H
#define LANTERN_TEST_IMAGEFIXTURES_H

// Small image files written by the tests: PNG chunk by chunk (any colour type and
// depth), JPEG and WebP through their encoders, TGA byte by byte; a temporary folder
// that removes itself; pixel helpers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace image_test {

typedef std::vector<unsigned char> Bytes;

struct Rgba
{
    int r, g, b, a;
};

// A PNG: colour type and bit depth as in the file; samples are the unfiltered row data
// (width × channels values a row, each of bitDepth bits, packed by the writer).
struct PngSpec
{
    int colorType = 6;
    int bitDepth = 8;
    unsigned int width = 1;
    unsigned int height = 1;
    std::vector<unsigned int> samples;
    Bytes palette;  // R, G, B triples (colour type 3)
    Bytes trns;     // tRNS chunk contents, as stored
    // Further chunks (type, contents), written in order before the pixel data.
    std::vector<std::pair<std::string, Bytes>> chunks;
};
Bytes pngBytes(const PngSpec& spec);
// The signature and a 4 x 4 header, then one chunk of the type whose length field claims
// claimedLength bytes, followed by only a few.
Bytes pngClaimingChunk(const char* type, uint32_t claimedLength);

// Baseline JPEG of RGB pixels (or grey when channels is 1) at the given quality; progressive
// asks the encoder for its usual progression of scans instead.
Bytes jpegBytes(const Bytes& pixels, unsigned int width, unsigned int height, int channels, int quality,
                bool progressive = false);
// How the encoder lays out colour: in YCbCr subsampled 2 x 2 (its default), or as RGB
// samples (what a TIFF of RGB pixels holds); in one interleaved scan, or in a scan for each
// component; with a restart marker after each row of blocks or none.
struct JpegLayout
{
    bool rgbSamples = false;
    bool scanPerComponent = false;
    bool restarts = false;
};
Bytes jpegBytes(const Bytes& rgb, unsigned int width, unsigned int height, int quality, const JpegLayout& layout);
// A grey progressive JPEG laid out by hand: its header, then scans of refinement that carry
// no data at all, each walking every block of the picture again.
Bytes emptyScansJpegBytes(unsigned int width, unsigned int height, int scans);
// A JPEG laid out by hand whose scans carry no data: a frame of the kind its marker names
// (0xC0 baseline, 0xC2 progressive, ...) of one component or three (the first sampled 2 x 2
// when subsampled, as YCbCr is), then its scans, each listing its components from 1 (every
// component in one scan when none are listed; a progressive frame's first scan its DC
// coefficients). Tables come first unless left to a TIFF's JPEG tables.
struct EmptyJpeg
{
    unsigned char frameMarker = 0xC0;
    unsigned int width = 8;
    unsigned int height = 8;
    int components = 1;
    bool subsampled = false;
    std::vector<std::vector<int>> scans;
    bool tables = true;
};
Bytes emptyJpegBytes(const EmptyJpeg& spec);
// The tables an empty JPEG uses, as a stream of tables only.
Bytes emptyJpegTablesBytes();

Bytes webpLosslessBytes(const Bytes& rgba, unsigned int width, unsigned int height);
Bytes webpLossyBytes(const Bytes& rgb, unsigned int width, unsigned int height);
// A lossless WebP of one colour in 17 bytes, whatever its size (each side at most 16,384):
// an honest picture that costs its decoder nothing but the bitmap.
Bytes oneColourWebpBytes(unsigned int width, unsigned int height);

// A TIFF written by libtiff, in memory: samples are the row data, width × samplesPerPixel
// values a row, each of bitsPerSample (1, 2, 4, 8 or 16) bits. Constants are libtiff's tag
// values; a JPEG one is written at quality 100 (YCbCr ones from RGB samples, subsampled 2 x 2
// by libjpeg).
struct TiffSpec
{
    unsigned int width = 1;
    unsigned int height = 1;
    int samplesPerPixel = 3;
    int bitsPerSample = 8;
    int photometric = 2;       // PHOTOMETRIC_RGB
    int extraSample = -1;      // none, or an EXTRASAMPLE_ kind for the last sample
    int compression = 1;       // COMPRESSION_NONE
    unsigned int rowsPerStrip = 0;  // 0: one strip for the whole picture
    unsigned int tileSide = 0;      // 0: strips; else square tiles of this side (a multiple of 16)
    bool separatePlanes = false;    // each sample in strips of its own plane (8-bit samples, strips)
    bool bigEndian = false;
    std::vector<unsigned int> samples;
    std::vector<uint16_t> colormap;  // palette: every red, then every green, then every blue
};
Bytes tiffBytes(const TiffSpec& spec);

// A bilevel picture (one bit, white is zero) of diagonal lines, every third pixel inked.
TiffSpec bilevelTiff(unsigned int width, unsigned int height, int compression);
// An RGB ramp of 4 x 2.
TiffSpec colourTiff(int compression);

// A 64 x 64 bilevel TIFF of one JBIG strip whose stream header declares a plane of the
// given sides in one stripe: libjbig allocated and decoded that plane, whatever the picture.
Bytes jbigTiffBytes(uint32_t planeWidth, uint32_t planeHeight);

// A little-endian TIFF laid out by hand with its directory before its one strip, which holds
// the bytes as given, in any compression (also those libtiff can not write).
struct StripTiff
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t compression = 1;  // COMPRESSION_NONE
    uint16_t photometric = 1;  // black is zero
    Bytes strip;
};
Bytes stripTiffBytes(const StripTiff& spec);

// An uncompressed 8-bit grey one, so that cutting the file short damages the pixels, not the
// directory. The sizes are written as given, whatever the pixel bytes hold.
Bytes greyTiffBytes(uint32_t width, uint32_t height, const Bytes& pixels);

// A small TIFF in each compression libtiff links besides those image editors write: by
// libtiff where it writes that compression (a picture it reads back), by hand where not.
struct CodecTiff
{
    const char* name;
    unsigned int compression;
    Bytes data;
};
std::vector<CodecTiff> otherCodecTiffs();

// A JPEG TIFF laid out by hand, its strips or tiles cut as parts of partWidth x partHeight;
// grey, RGB (photometric 2) or YCbCr (6, subsampled 2 x 2), and JPEG tables when given.
struct JpegTiff
{
    uint32_t width = 16;
    uint32_t height = 16;
    bool tiled = true;
    // A tile's sides; a strip is the whole width and partHeight rows.
    uint32_t partWidth = 16;
    uint32_t partHeight = 16;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = 1;
    Bytes jpegTables;
};
// A picture in strips of rowsPerStrip rows: grey (photometric 1), RGB (2) or YCbCr (6).
JpegTiff jpegStrips(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint16_t photometric);
// Every part points at the one stream: its scans are read once for each part.
Bytes sharedJpegTiffBytes(const JpegTiff& spec, const Bytes& stream);
// Each part holds its own stream, in order.
Bytes jpegTiffBytes(const JpegTiff& spec, const std::vector<Bytes>& streams);
// A TIFF of width x 1 in one JPEG strip of rowsPerStrip rows whose frame, empty of data, is
// width x 65,500 (some 270 bytes): of the kind its marker names, grey (photometric 1), RGB (2)
// or YCbCr (6), in one scan or a scan for each component. libtiff only warns when a last
// strip's frame is taller than the strip, and libjpeg allocated and cleared coefficients for
// the whole of a frame in several scans: 0.5 to 1.5 GB at 4096 wide.
struct TallJpegFrame
{
    uint16_t photometric = 1;
    unsigned char frameMarker = 0xC2;
    uint32_t rowsPerStrip = 1;
    bool scanPerComponent = false;
    uint32_t width = 4096;
};
Bytes tallJpegFrameTiffBytes(const TallJpegFrame& spec);
// A TIFF of side x side RGB pixels in one JPEG strip whose frame, the whole picture, is in a
// scan for each of its three components and then in extraScans more of the first: libjpeg
// decoded every block of the frame again for each.
Bytes manyScansJpegTiffBytes(unsigned int side, int extraScans);

// An 18-byte TGA header followed by the given pixel or packet bytes.
Bytes tgaBytes(int type, int width, int height, int depth, int descriptor, const Bytes& data);
// The TGA with an identification field and a colour map of entries x entryBits bits (of
// made-up bytes) put between its header and its pixel data, as the header then declares;
// mapType is what byte 1 says (1: a map is there, 0: the map fields mean nothing).
Bytes tgaWithIdAndColourMap(const Bytes& tga, const std::string& id, int mapType, int entries, int entryBits);

// The pixel at (x, y) of an RGBA buffer, top row first.
Rgba pixelAt(const unsigned char* rgba, unsigned int width, unsigned int x, unsigned int y);

// Whether any pixel of the rectangle has alpha above the threshold.
bool hasInk(const unsigned char* rgba, unsigned int width, unsigned int x0, unsigned int y0,
            unsigned int x1, unsigned int y1, int threshold = 0);
// Rows [first, last] and columns holding pixels with alpha above 0; false when none.
struct InkBounds
{
    int left, top, right, bottom;
};
bool inkBounds(const unsigned char* rgba, unsigned int width, unsigned int height, InkBounds& out);
// The inked rectangle's pixels, row after row, then its width less one: empty when none.
std::vector<unsigned char> inkedPart(const unsigned char* rgba, unsigned int width, unsigned int height);

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes a file under the folder (creating the folders between) and returns its full path.
    std::string write(const std::string& relativePath, const Bytes& bytes) const;

private:
    std::string m_path;
};

Bytes readFile(const std::string& path);
bool fileExists(const std::string& path);

// Turns the file utilities' descrambling switch on for the life of the object.
class ScopedDescrambling
{
public:
    ScopedDescrambling();
    ~ScopedDescrambling();
};

}  // namespace image_test

#endif
