#ifndef LANTERN_AUDIO_CDMPEGFRAMES_H
#define LANTERN_AUDIO_CDMPEGFRAMES_H

// Finds where the MPEG audio frames of a stream begin, as decoders do, behind whatever came
// before them (zeros, text, padding a tag does not count, a frame cut by a capture begun in its
// middle): the first place where four frame headers in a row agree (version, layer, sample
// rate, mono or not, free format or not), each where the frame before it ends, or where two or
// more whole frames end the stream. A free-format frame ends at the next agreeing header of its
// channel mode, as decoders size it, and must hold its header, checksum and side information:
// decoders refuse a shorter one and look on from the next byte, at a cost that grows with
// every such header. Reads the stream a window of bounded size at a time.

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
        int channelMode = 0;  // 0: stereo, 1: joint stereo, 2: dual channel, 3: mono
        bool mono = false;
        bool freeFormat = false;
        bool padded = false;
        bool checksum = false;
        uint64_t bytes = 0;  // the frame's, 0 in free format
        int samples = 0;     // a channel's samples in the frame

        bool agreesWith(const Header& other) const;
        // The fewest bytes a frame of the header holds: the header, its checksum and, in
        // Layer III, the side information.
        uint64_t leastBytes() const;
    };

    // The first free-format header whose next agreeing header comes too soon to leave room
    // for its frame, where the search met one.
    struct Cramped
    {
        bool met = false;
        uint64_t at = 0;
        uint64_t spacing = 0;
        uint64_t least = 0;
    };

    // The header whose four bytes are at p, or false.
    static bool parse(const unsigned char* p, Header* header);

    // Where the frames begin in the stream of the size, searched up to limit bytes into it;
    // false when none begin there, with the first cramped free-format header met, if asked.
    static bool find(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t limit, uint64_t* start,
                     Cramped* cramped = nullptr);
};

}

#endif
