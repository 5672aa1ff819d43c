#ifndef LANTERN_AUDIO_CDMPEGFRAMES_H
#define LANTERN_AUDIO_CDMPEGFRAMES_H

// Finds where the MPEG audio frames of a stream begin, as decoders do, behind whatever came
// before them (zeros, text, padding a tag does not count, a frame cut by a capture begun in its
// middle): the first place where four frame headers in a row agree (version, layer, sample
// rate, mono or not, free format or not), each where the frame before it ends, or where two or
// more whole frames end the stream. Reads through a window of bounded size.

#include <cstdint>

#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDMpegFrames
{
public:
    // A start further into the stream is refused: a decoder does not look further for frames.
    static const uint64_t kLookedThrough = 65536;
    // How far past that a start is still named in the refusal.
    static const uint64_t kNamedWithin = 16 * kLookedThrough;

    struct Header
    {
        int version = 0;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        int layer = 0;    // 1 to 3
        int sampleRate = 0;
        bool mono = false;
        bool freeFormat = false;
        bool padded = false;
        uint64_t bytes = 0;  // the frame's, 0 in free format
        int samples = 0;     // a channel's samples in the frame

        bool agreesWith(const Header& other) const;
    };

    // The header whose four bytes are at p, or false.
    static bool parse(const unsigned char* p, Header* header);

    // Where the frames begin in the stream of the size, searched up to limit bytes into it;
    // false when none begin there.
    static bool find(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t limit, uint64_t* start);

private:
    static bool chainsAt(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t at);
    // Whether frames agreeing with the first follow it, in free format spaced freeBytes apart.
    static bool chainsWith(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t at, const Header& first,
                           uint64_t freeBytes);
};

}

#endif
