/*
 * Builds fixture bytes in memory. Base64 text is encoded by hand, and zlib or gzip streams come
 * from a single zlib deflate call. PNG bytes come from writing the image with writePng to a
 * temporary file and reading it back. Setup failures are non-fatal gtest expectations, so each
 * function still returns whatever it produced.
 */
#include "support/FixtureBytes.h"

#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/GLPixels.h"

namespace lantern_test {

std::string base64Encode(const std::vector<uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Encodes whole 3-byte groups. Writing the bound as i + 2 < size avoids unsigned underflow on
    // short input; 5 bytes give one group and left = 2.
    for (; i + 2 < bytes.size(); i += 3)
    {
        const unsigned int n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0)
    {
        // Two leftover bytes give three characters plus one '='. One leftover byte gives two
        // characters plus "==".
        const unsigned int n = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& bytes, bool gzip)
{
    z_stream stream = {};
    // 15 window bits: zlib wrapper; + 16: gzip wrapper.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is the worst-case output size, so a single deflate call with Z_FINISH fits. The
    // vector is trimmed to total_out afterwards.
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> pngBytes(int width, int height, const std::vector<uint8_t>& rgba)
{
    RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels = rgba;
    char path[] = "/tmp/lantern-particle-png-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(writePng(image, path));
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path, "rb"))
    {
        int c = 0;
        while ((c = fgetc(file)) != EOF)
        {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        fclose(file);
    }
    remove(path);
    return bytes;
}

}
