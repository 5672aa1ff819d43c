/*
 * Builds MP3 test streams. It encodes float samples through libsndfile's MPEG writer, walks a
 * Layer III stream frame by frame from its headers, and derives altered copies of LAME output by
 * editing bytes in or around the first frame. mpegFrames is the shared walk. Each variant builder
 * calls it first and returns an empty stream when the walk fails or the first-frame header it
 * needs is absent. xingAt searches only within the first frame's bytes.
 */
#include "MpegFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lantern_test {

namespace {

// Rows are by version, columns by the header's four-bit bitrate index. Index 0 and index 15 both
// give 0, which frameBytes reports as no frame.
const int kKbps[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG-1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // MPEG-2 and 2.5
};
// Indexed by the header's two-bit version field: 3 is MPEG-1, 2 is MPEG-2, 0 is MPEG-2.5, and the
// reserved value 1 has no rates.
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// The bytes of the Layer III frame whose header is at p, or 0.
size_t frameBytes(const unsigned char* p)
{
    const int version = (p[1] >> 3) & 3;
    const int rateIndex = (p[2] >> 2) & 3;
    // Rejects a missing sync, the reserved version 1, any layer but III, and the reserved rate
    // index 3.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || version == 1 || ((p[1] >> 1) & 3) != 1 || rateIndex == 3)
        return 0;
    const int kbps = kKbps[version == 3 ? 0 : 1][p[2] >> 4];
    const int padding = (p[2] >> 1) & 1;
    const int perKbps = version == 3 ? 144000 : 72000;
    // MPEG-1 at 128 kb/s and 44100 Hz gives 144000 * 128 / 44100 = 417 bytes after truncation, or
    // 418 when padded. MPEG-2 and 2.5 frames hold half the samples, hence 72000.
    return kbps == 0 ? 0 : static_cast<size_t>(perKbps * kbps / kRates[version][rateIndex] + padding);
}

// Stores v big-endian, most significant byte first.
void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Where the Xing or Info header of the stream's first frame lies, or 0.
size_t xingAt(const Bytes& stream, const std::vector<MpegFrame>& frames)
{
    if (frames.empty())
        return 0;
    // Offset 0 would be the frame header itself, so 0 can mean not found.
    const auto end = stream.begin() + frames[0].bytes;
    for (const char* tag : {"Xing", "Info"}) {
        const auto found = std::search(stream.begin(), end, tag, tag + 4);
        if (found != end)
            return static_cast<size_t>(found - stream.begin());
    }
    return 0;
}

}

std::vector<MpegFrame> mpegFrames(const Bytes& stream)
{
    std::vector<MpegFrame> frames;
    for (size_t at = 0; at < stream.size();) {
        // A tail shorter than four bytes can't hold a header, so it empties the result just as a
        // bad header does. The caller gets all frames or none.
        const size_t bytes = stream.size() - at >= 4 ? frameBytes(&stream[at]) : 0;
        if (bytes == 0 || bytes > stream.size() - at)
            return {};
        frames.push_back({at, bytes});
        at += bytes;
    }
    return frames;
}

int mpegFrameSamples(const Bytes& stream)
{
    // Only the first frame's version is read. A stream shorter than two bytes counts as not
    // MPEG-1.
    return stream.size() >= 2 && ((stream[1] >> 3) & 3) == 3 ? 1152 : 576;
}

Bytes mpegFramesOf(const Bytes& stream, const std::vector<MpegFrame>& frames, size_t first, size_t last, int times)
{
    // first and last are inclusive indices into frames and must be valid. Everything between the
    // two frames is copied as it lies.
    const Bytes run(stream.begin() + frames[first].offset, stream.begin() + frames[last].offset + frames[last].bytes);
    Bytes out;
    out.reserve(run.size() * times);
    for (int t = 0; t < times; ++t)
        out.insert(out.end(), run.begin(), run.end());
    return out;
}

Bytes repeatedTo(const Bytes& before, const Bytes& unit, size_t size)
{
    Bytes bytes = before;
    bytes.reserve(size);
    // Only whole units are appended. With before at 10 bytes, a 4-byte unit and size 20, two units
    // fit and the result is 18 bytes.
    while (bytes.size() + unit.size() <= size)
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

bool writeMp3(const std::string& path, int channels, int sampleRate, const std::vector<float>& samples,
              int bitrateMode, double compression)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Both settings are made after opening and before any samples go in, and their results are not
    // checked.
    sf_command(file, SFC_SET_BITRATE_MODE, &bitrateMode, sizeof(bitrateMode));
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof(compression));
    // A trailing group of fewer samples than channels is dropped.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

std::vector<float> burstThenTone(int channels, int sampleRate, double seconds)
{
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<float> samples(frames * channels);
    // A fixed seed and linear congruential step give the same noise on every run.
    uint32_t noise = 1;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        noise = noise * 1103515245u + 12345u;
        // The generator's fifteen bits from bit 16 up map to about -1..1, then scale to 0.9.
        const double value = t < 0.03 ? 0.9 * (static_cast<double>((noise >> 16) & 0x7FFF) / 16384 - 1)
                                      : 0.3 * std::sin(2 * M_PI * 440 * t);
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<float>(value);
    }
    return samples;
}

Bytes withoutXingFrame(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    // A second frame is required so the result still holds audio.
    if (frames.size() < 2 || xingAt(stream, frames) == 0)
        return {};
    return Bytes(stream.begin() + frames[0].bytes, stream.end());
}

Bytes asFreeFormat(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    Bytes free = stream;
    for (const MpegFrame& frame : frames) {
        // Every frame must share the first frame's bitrate index. Clearing those four bits sets
        // index 0, which marks free format.
        if ((stream[frame.offset + 2] >> 4) != (stream[2] >> 4))
            return {};
        free[frame.offset + 2] &= 0x0F;
    }
    // A stream that doesn't parse gives an empty result rather than an unchanged copy.
    return frames.empty() ? Bytes() : free;
}

Bytes withXingUncounted(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    const size_t at = xingAt(stream, frames);
    // Bit 0 of the flags' last byte says a frame count follows. Without it there is nothing to
    // remove.
    if (at == 0 || !(stream[at + 7] & 1))
        return {};
    // The count's four bytes go; the frame keeps its size.
    Bytes uncounted = stream;
    uncounted[at + 7] &= 0xFE;
    uncounted.erase(uncounted.begin() + at + 8, uncounted.begin() + at + 12);
    // The zeros go in at frames[0].bytes - 4, which is the frame's end once four bytes are erased.
    // That way later frames keep their offsets.
    uncounted.insert(uncounted.begin() + frames[0].bytes - 4, 4, 0);
    return uncounted;
}

Bytes withXingFrameChecksummed(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    if (xingAt(stream, frames) == 0)
        return {};
    // Two bytes of checksum after the header; the frame's last two bytes (LAME's zeros) go.
    Bytes checked(stream.begin(), stream.begin() + 4);
    // Clearing bit 0 of the second header byte marks the frame as protected, so decoders expect
    // two CRC bytes right after the header.
    checked[1] &= 0xFE;
    checked.push_back(0x5A);
    checked.push_back(0xA5);
    checked.insert(checked.end(), stream.begin() + 4, stream.begin() + frames[0].bytes - 2);
    // The stream continues unchanged from its second frame.
    checked.insert(checked.end(), stream.begin() + frames[0].bytes, stream.end());
    return checked;
}

Bytes behindVbriFrame(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    // Only MPEG-1 streams get a header frame.
    if (frames.empty() || ((stream[1] >> 3) & 3) != 3)
        return {};
    // An MPEG-1 frame of 128 kb/s, unpadded, in the stream's rate and channel mode; the
    // header lies 32 bytes past the frame header, whatever the mode.
    Bytes frame(4, 0);
    std::copy(stream.begin(), stream.begin() + 4, frame.begin());
    // Bitrate index 9 is 128 kb/s in MPEG-1, and the stream's rate bits are kept. Padding and the
    // private bit are cleared, so frameBytes sizes the frame: 417 bytes at 44100 Hz, 384 at 48000.
    frame[2] = static_cast<unsigned char>(0x90 | (stream[2] & 0x0C));
    frame.resize(frameBytes(frame.data()), 0);
    const unsigned char vbri[] = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 75};
    // Offset 36 is the 4-byte frame header plus the 32 bytes that precede the VBRI header.
    std::copy(vbri, vbri + sizeof(vbri), frame.begin() + 36);
    // Right after the ten bytes copied come the total byte count and then the frame count, each
    // including this frame and each big-endian.
    put32(&frame[46], static_cast<uint32_t>(frame.size() + stream.size()));
    put32(&frame[50], static_cast<uint32_t>(frames.size() + 1));
    frame.insert(frame.end(), stream.begin(), stream.end());
    return frame;
}

}
