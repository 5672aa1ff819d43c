#ifndef LANTERN_AUDIO_CDAUDIOPLAYER_H
#define LANTERN_AUDIO_CDAUDIOPLAYER_H

// Plays one long file (background music) streamed from libsndfile through a few OpenAL
// buffers queued on a source of its own. The source lives in a second context on the sound
// engine's device, so the effects' master gain never scales the music. The queue is topped
// up once a frame on the main thread; a queue that ran dry (a long frame) starts again, and
// only the end of the last loop finishes the music.

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cocoa/CCObject.h"

namespace lantern {
class CCScheduler;
}

namespace LanternAudio {

class CDAudioPlayer;

class CDAudioPlayerDelegate
{
public:
    virtual ~CDAudioPlayerDelegate() = default;
    // Once, on the main thread, when the last loop has been heard to its end.
    virtual void audioPlayerDidFinishPlaying(CDAudioPlayer* player) = 0;
};

class CDAudioPlayer : public lantern::CCObject
{
public:
    static const int kStreamBuffers = 4;
    static const int kFramesPerBuffer = 8192;

    // A player (reference count 1) on the file, or null with the reason in error.
    static CDAudioPlayer* createWithFile(const std::string& path, ALCdevice* device, std::string* error);
    ~CDAudioPlayer() override;

    // Fills the queue so that play starts at once.
    bool prepareToPlay();
    bool play();
    void pause();
    // Stops where it is; play goes on from there.
    void stop();
    bool isPlaying() const { return m_playing; }
    // Playing, but the source has heard every queued buffer and waits for the next top-up.
    bool queueRanDry();

    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const { return m_volume; }
    void setVolume(float volume);
    // -1 repeats forever, n plays n + 1 times.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    void setDelegate(CDAudioPlayerDelegate* delegate) { m_delegate = delegate; }

    // The frame's top-up, scheduled while playing.
    void feed(float dt);

private:
    struct Queued
    {
        ALuint buffer;
        long long startFrame;
    };
    struct FileCloser
    {
        void operator()(SNDFILE* file) const;
    };

    CDAudioPlayer() = default;
    bool open(const std::string& path, ALCdevice* device, std::string* error);
    void fillQueue();
    // Reads one buffer's worth, looping as the loop count allows; the frames read.
    long long readChunk();
    void unqueueProcessed();
    void clearQueue();
    void seekToFrame(long long frame);
    void finish();
    void schedule(bool on);

    std::unique_ptr<SNDFILE, FileCloser> m_file;
    long long m_totalFrames = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    ALuint m_buffers[kStreamBuffers] = {};
    std::vector<ALuint> m_freeBuffers;
    std::deque<Queued> m_queue;
    std::vector<short> m_scratch;
    long long m_readFrame = 0;
    int m_loopsLeft = 0;
    bool m_endOfData = false;
    bool m_playing = false;
    lantern::CCScheduler* m_scheduler = nullptr;
    float m_volume = 1.0f;
    int m_numberOfLoops = 0;
    CDAudioPlayerDelegate* m_delegate = nullptr;
};

}

#endif
