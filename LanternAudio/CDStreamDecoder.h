#ifndef LANTERN_AUDIO_CDSTREAMDECODER_H
#define LANTERN_AUDIO_CDSTREAMDECODER_H

// Reads a long file (WAV, OGG, FLAC, MP3 through libsndfile) a chunk at a time as 16-bit
// frames, going back to its start as often as the loop count allows. Not thread-safe: the
// music player's feeder is its only user once it is open.

#include <string>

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
    long long totalFrames() const { return m_totalFrames; }

    // -1 goes back to the start forever, n goes back n more times. Any loop left reads on
    // past an end already reached.
    void setLoopsLeft(int loops);
    // Clamped to the file; reading goes on from there.
    void seek(long long frame);
    // Up to maxFrames frames into out (maxFrames x channels samples); 0 once the last loop
    // has ended.
    long long read(short* out, long long maxFrames);

    // The frame the next read starts at.
    long long position() const { return m_position; }
    bool atEnd() const { return m_atEnd; }

private:
    CDSoundFile m_file;
    long long m_totalFrames = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    long long m_position = 0;
    int m_loopsLeft = 0;
    bool m_atEnd = false;
};

}

#endif
