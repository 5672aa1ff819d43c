#ifndef LANTERN_AUDIO_CDSOUNDFILE_H
#define LANTERN_AUDIO_CDSOUNDFILE_H

// A sound file open for reading through libsndfile, the one way the audio engine's decoders
// open one. libsndfile reads only the file's stream, past the ID3 tags at its start and before
// the tags at its end (CDSoundTags), through a range of the file (CDFileRange) that the header
// checks read first: an Ogg file's Vorbis headers pass CDVorbisHeaderCheck and a FLAC file's
// metadata CDFlacHeaderCheck, so a decoder meets no byte they did not. Samples come out as 16
// bits that saturate at full scale. libsndfile's own conversion of float data (Vorbis, Opus,
// MP3, float files) to 16 bits wraps a sample past full scale round to the other sign, and
// reads a float file at a scale of one. Where libsndfile recognises nothing, or the stream
// begins with a free-format MPEG header, the stream starts at the first MPEG frame the
// client's own search finds (CDMpegFrames), and free-format frames too short to hold one are
// refused unread; an MPEG stream of unknown length is read a frame at a time, so a frame cut
// short at its end costs no other.

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LanternAudio/CDFileRange.h"
#include "LanternAudio/CDSoundTags.h"

namespace LanternAudio {

class CDSoundFile
{
public:
    enum OpenResult
    {
        kOpened,
        kRefused,     // the header check refused it; the reason says why
        kUnreadable,  // missing, unreadable or not a sound libsndfile reads
    };

    // Opens the file; the reason, and for kUnreadable libsndfile's error code, otherwise.
    OpenResult open(const std::string& path, std::string* reason);

    const SF_INFO& info() const { return m_info; }
    // The frames the header gives, or -1 where it gives none (a FLAC stream whose length is
    // not written, an Ogg stream whose last page is lost, an MPEG stream whose first frame
    // holds no Xing header with a count): such a stream ends where its decoder finds no more.
    // A header that gives a count is read no further than it: past its last frame libFLAC
    // would take a tag or padding for a frame it lost.
    sf_count_t knownFrames() const;
    int errorCode() const { return m_errorCode; }

    // Up to frames frames into out (frames x channels samples): the count read, short of
    // frames at the end of the file or on an error.
    sf_count_t readFrames(short* out, sf_count_t frames);
    // A file written over in place since it was opened (its size or the first bytes of its
    // stream differ) is opened again first. False when libsndfile can not go there: reading
    // goes on from the start of the file opened again. A file opened again, written over with
    // another stream, ends (one line). In an MPEG stream of unknown length, which libsndfile
    // can not seek in, the frames before the one sought are read; in any stream of unknown
    // length those past the furthest read: false past its end, where reading finds the end
    // (endMet).
    bool seek(sf_count_t frame);
    // Reading towards a frame sought stops (the seek false) once the flag is up: another
    // thread no longer wants it. The flag outlives the file.
    void stopSeeksWhen(const std::atomic<bool>* unwanted) { m_seekUnwanted = unwanted; }
    // The frame the next read starts at.
    sf_count_t position() const { return m_position; }
    // Whether the last seek stopped short at the end of the stream, where the position is.
    bool endMet() const { return m_endMet; }
    // libsndfile's error state of the open file.
    int error() const;

private:
    struct Closer
    {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };

    // Finds the stream in the range's file, checks it and opens it.
    OpenResult openRange(SF_INFO* info, std::string* reason);
    // Moves the stream's start to the first MPEG frame behind bytes before it; false with the
    // reason where that lies past the bytes looked through, or where none was found and
    // free-format frames too short to hold one were.
    bool startAtLateFrames(CDSoundTags::Range* stream, std::string* reason);
    sf_count_t readWholeFrames(short* out, sf_count_t frames);
    bool decodeFrame();
    sf_count_t skipInFrame(sf_count_t frames);
    void reopen();
    bool skipTo(sf_count_t frame);
    void keepWhatOpened(uint64_t streamStart);
    bool writtenOver() const;
    float* floatChunk();
    void lost(const std::string& reason);
    bool headersAccepted(bool tagged, std::string* reason) const;
    sf_count_t readSaturated(short* out, sf_count_t frames);

    // Declared before the file it outlives.
    std::unique_ptr<CDFileRange> m_range;
    std::unique_ptr<SNDFILE, Closer> m_file;
    std::string m_path;
    SF_INFO m_info = {};
    int m_errorCode = SF_ERR_NO_ERROR;
    bool m_floatData = false;
    sf_count_t m_position = 0;  // the frame the next read starts at
    sf_count_t m_furthest = 0;  // the furthest frame reached since the stream was opened
    bool m_endMet = false;
    // A channel's samples in a frame, where the stream is read a frame at a time (an MPEG
    // stream of unwritten length), else 0; the frame's samples not yet handed out.
    int m_frameSamples = 0;
    sf_count_t m_pendingAt = 0;
    sf_count_t m_pendingFrames = 0;
    const std::atomic<bool>* m_seekUnwanted = nullptr;
    // The file's size and the first bytes of its stream as it was opened, and room to read
    // them again.
    static const size_t kKeptBytes = 1024;
    uint64_t m_openedSize = 0;
    uint64_t m_streamStart = 0;
    size_t m_keptCount = 0;
    unsigned char m_kept[kKeptBytes];
    mutable unsigned char m_reread[kKeptBytes];
    // Float frames read at a time, allocated at open: reads allocate nothing.
    std::vector<float> m_floats;
};

}

#endif
