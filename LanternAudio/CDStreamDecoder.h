#ifndef LANTERN_AUDIO_CDSTREAMDECODER_H
#define LANTERN_AUDIO_CDSTREAMDECODER_H

// Reads a long file (WAV, OGG, FLAC, MP3 through libsndfile) a chunk at a time as 16-bit
// frames, going back to its start as often as the loop count allows. A file whose length is
// not written streams to the end its decoder finds, which is then its length as far as seeks
// and times go (each loop plays to the end its pass finds): nothing reads it ahead to size
// it. Not thread-safe: the music player's feeder is its only user once it is
// open.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "LanternAudio/CDSoundFile.h"

namespace LanternAudio {

class CDStreamDecoder
{
public:
    // False with the reason in error when the file does not open, its header is refused, or
    // it is neither mono nor stereo.
    bool open(const std::string& path, std::string* error);

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    // Whether the file's length is known: its header gives it, or a read reached its end.
    bool lengthKnown() const { return m_lengthKnown; }
    // The frames known to be in the file: the length its header gives, else as far as a pass
    // has read it.
    long long knownFrames() const { return m_knownFrames; }

    // -1 goes back to the start forever, n goes back n more times. Any loop left reads on
    // past an end already reached.
    void setLoopsLeft(int loops);
    // Clamped to the length where it is known; where it is not, the file is read on to the
    // frame, and a frame past the end stops at the end found, which becomes the length.
    // Reading goes on from there.
    void seek(long long frame);
    // A seek that reads towards its frame (in a file libsndfile can not seek in) stops once
    // the flag is up, the next read finding the end. The flag outlives the decoder.
    void stopSeeksWhen(const std::atomic<bool>* unwanted) { m_file.stopSeeksWhen(unwanted); }
    // Up to maxFrames frames into out (maxFrames x channels samples); 0 once the last loop
    // has ended.
    long long read(short* out, long long maxFrames);

    // The frame the next read starts at.
    long long position() const { return m_position; }
    bool atEnd() const { return m_atEnd; }

    // A pass of at most this many frames is held as it is read from its start. Once one reads
    // the same as the pass before it, the loops play it from memory: each going back costs a
    // seek, or an opening of the file (some 0.25 ms) where libsndfile can not seek, and a file
    // of a few frames would go back thousands of times a buffer.
    static constexpr long long kHeldPassFrames = 16384;

private:
    bool holdsAFrame();
    void rewind();
    // Frames read from the file, no further than its known length; 0 at its end.
    long long readFile(short* out, long long maxFrames);
    void reachedEnd();
    void holdPass(const short* frames, long long count);
    void startPass();
    long long readHeldPass(short* out, long long maxFrames) const;

    CDSoundFile m_file;
    bool m_lengthKnown = false;
    long long m_knownFrames = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    long long m_position = 0;
    int m_loopsLeft = 0;
    bool m_atEnd = false;
    // The next read finds the end: a seek went to the known end, which the file is not asked
    // for (libFLAC fails a seek there in a stream of unwritten length), or the file could not
    // go there and is at its start or its end, not where the position says.
    bool m_endNext = false;
    // The current pass's frames while it is read from its start and short (-1 frames once it
    // is not) and their hash; the length (-1: none) and hash of the whole pass before it.
    std::vector<short> m_pass;
    long long m_passFrames = 0;
    std::uint64_t m_passHash = 0;
    long long m_lastPassFrames = -1;
    std::uint64_t m_lastPassHash = 0;
    bool m_loopsHeldPass = false;
};

}

#endif
