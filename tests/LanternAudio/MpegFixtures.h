#ifndef LANTERN_TEST_MPEGFIXTURES_H
#define LANTERN_TEST_MPEGFIXTURES_H

// MP3 files made by code: LAME's, through libsndfile, and streams cut and put together from
// their frames, walked by the frame headers.

#include <string>
#include <vector>

#include "OggVorbisFixtures.h"

namespace lantern_test {

struct MpegFrame
{
    size_t offset;
    size_t bytes;
};

// The frames of an MPEG Layer III stream, walked by their headers from its first byte; empty
// when a header is broken or a frame runs past the end.
std::vector<MpegFrame> mpegFrames(const Bytes& stream);
// The samples of each channel a frame of the stream holds: 1152 for MPEG-1, 576 otherwise.
int mpegFrameSamples(const Bytes& stream);
// The frames of the stream from first to last, as many times over as asked.
Bytes mpegFramesOf(const Bytes& stream, const std::vector<MpegFrame>& frames, size_t first, size_t last, int times);

// The bytes before, then the unit over and over, as many whole times as fit in size.
Bytes repeatedTo(const Bytes& before, const Bytes& unit, size_t size);

// Interleaved floats written as MP3 by libsndfile's LAME, in the bitrate mode
// (SF_BITRATE_MODE_*) at the compression level (0 to 1). LAME heads the stream with a frame
// holding a Xing header (VBR) or an Info header (CBR) that gives its length, where one fits.
bool writeMp3(const std::string& path, int channels, int sampleRate, const std::vector<float>& samples,
              int bitrateMode, double compression);
// A burst of noise for the first 30 ms then a quiet tone: LAME's VBR gives its first frames
// many bits and the rest few.
std::vector<float> burstThenTone(int channels, int sampleRate, double seconds);
// The stream without its first frame when that holds a Xing or Info header, as an encoder
// writing to a pipe leaves it; empty otherwise.
Bytes withoutXingFrame(const Bytes& stream);
// A frame as the stream's first heading it, holding a VBRI header that counts the frames.
Bytes behindVbriFrame(const Bytes& stream);
// The stream with the bitrate of every frame said to be free: what a free-format encoder
// writes, where the frames are of one bitrate; empty otherwise.
Bytes asFreeFormat(const Bytes& stream);
// The stream whose first frame's Xing or Info header gives the bytes it holds but no frame
// count, as encoders writing the fields they know leave it; empty without such a header.
Bytes withXingUncounted(const Bytes& stream);
// The stream whose first frame, holding a Xing or Info header, carries a checksum after its
// frame header (the frame kept at its size); empty without such a header.
Bytes withXingFrameChecksummed(const Bytes& stream);

}

#endif
