#include "MpegFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lantern_test {

namespace {

const int kKbps[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG-1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // MPEG-2 and 2.5
};
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// The bytes of the Layer III frame whose header is at p, or 0.
size_t frameBytes(const unsigned char* p)
{
    const int version = (p[1] >> 3) & 3;
    const int rateIndex = (p[2] >> 2) & 3;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || version == 1 || ((p[1] >> 1) & 3) != 1 || rateIndex == 3)
        return 0;
    const int kbps = kKbps[version == 3 ? 0 : 1][p[2] >> 4];
    const int padding = (p[2] >> 1) & 1;
    const int perKbps = version == 3 ? 144000 : 72000;
    return kbps == 0 ? 0 : static_cast<size_t>(perKbps * kbps / kRates[version][rateIndex] + padding);
}

void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

}

std::vector<MpegFrame> mpegFrames(const Bytes& stream)
{
    std::vector<MpegFrame> frames;
    for (size_t at = 0; at < stream.size();) {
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
    return stream.size() >= 2 && ((stream[1] >> 3) & 3) == 3 ? 1152 : 576;
}

Bytes mpegFramesOf(const Bytes& stream, const std::vector<MpegFrame>& frames, size_t first, size_t last, int times)
{
    const Bytes run(stream.begin() + frames[first].offset, stream.begin() + frames[last].offset + frames[last].bytes);
    Bytes out;
    out.reserve(run.size() * times);
    for (int t = 0; t < times; ++t)
        out.insert(out.end(), run.begin(), run.end());
    return out;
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
    sf_command(file, SFC_SET_BITRATE_MODE, &bitrateMode, sizeof(bitrateMode));
    sf_command(file, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof(compression));
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

std::vector<float> burstThenTone(int channels, int sampleRate, double seconds)
{
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<float> samples(frames * channels);
    uint32_t noise = 1;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        noise = noise * 1103515245u + 12345u;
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
    if (frames.size() < 2)
        return {};
    const auto begin = stream.begin();
    const auto end = begin + frames[0].bytes;
    for (const char* tag : {"Xing", "Info"}) {
        if (std::search(begin, end, tag, tag + 4) != end)
            return Bytes(end, stream.end());
    }
    return {};
}

Bytes asFreeFormat(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    Bytes free = stream;
    for (const MpegFrame& frame : frames) {
        if ((stream[frame.offset + 2] >> 4) != (stream[2] >> 4))
            return {};
        free[frame.offset + 2] &= 0x0F;
    }
    return frames.empty() ? Bytes() : free;
}

Bytes behindVbriFrame(const Bytes& stream)
{
    const std::vector<MpegFrame> frames = mpegFrames(stream);
    if (frames.empty() || ((stream[1] >> 3) & 3) != 3)
        return {};
    // An MPEG-1 frame of 128 kb/s, unpadded, in the stream's rate and channel mode; the
    // header lies 32 bytes past the frame header, whatever the mode.
    Bytes frame(4, 0);
    std::copy(stream.begin(), stream.begin() + 4, frame.begin());
    frame[2] = static_cast<unsigned char>(0x90 | (stream[2] & 0x0C));
    frame.resize(frameBytes(frame.data()), 0);
    const unsigned char vbri[] = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 75};
    std::copy(vbri, vbri + sizeof(vbri), frame.begin() + 36);
    put32(&frame[46], static_cast<uint32_t>(frame.size() + stream.size()));
    put32(&frame[50], static_cast<uint32_t>(frames.size() + 1));
    frame.insert(frame.end(), stream.begin(), stream.end());
    return frame;
}

}
