#ifndef LANTERN_AUDIO_CDAUDIOPLAYER_H
#define LANTERN_AUDIO_CDAUDIOPLAYER_H

// Plays one long file (background music) streamed through a few OpenAL buffers queued on a
// source of its own. The source lives in a second context on the sound engine's device, so
// the effects' master gain never scales the music. A feeder thread of the player's own
// decodes and keeps the queue topped up, so the music plays on through main-thread stalls;
// only the end of the last loop finishes the music, and that is told on the main thread.

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LanternAudio/CDStreamDecoder.h"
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
    // The furthest frame a time asked of music of unwritten length is taken to (some 6,500
    // years at 44.1 kHz), short of what a conversion from double would overflow.
    static constexpr long long kFurthestFrame = 1LL << 53;
    // How often a playing stream's feeder looks at its queue, per buffer heard: three buffers
    // and more stay queued.
    static const int kFeedsPerBuffer = 4;

    // A player (reference count 1) on the file, or null with the reason in error.
    static CDAudioPlayer* createWithFile(const std::string& path, ALCdevice* device, std::string* error);
    // Ends the feeder, which finishes at most the buffer it is decoding, or the read it is
    // making towards a frame sought.
    ~CDAudioPlayer() override;
    CDAudioPlayer(const CDAudioPlayer&) = delete;
    CDAudioPlayer& operator=(const CDAudioPlayer&) = delete;

    // The feeder fills the queue from the start, so that play starts at once.
    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    // Stops where it is; play goes on from there.
    void stop();
    bool isPlaying() const { return m_playing; }

    // Within what is known of the file: a file whose length is not written lasts as far as
    // it was read, until its end is found, and a time past that goes there.
    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const { return m_volume; }
    void setVolume(float volume);
    // -1 repeats forever, n plays n + 1 times.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    void setDelegate(CDAudioPlayerDelegate* delegate) { m_delegate = delegate; }

    // Scheduled while playing: tells the end the feeder heard.
    void checkEnded(float dt);

    // Wakes the feeder and waits until a turn of it begun after the call found nothing left
    // to do: no seek or loop count waiting, the queue full or the last loop all decoded, the
    // source kept going. For callers that mix the device themselves; false after limitSeconds.
    bool waitUntilFed(double limitSeconds);

private:
    struct Queued
    {
        ALuint buffer;
        long long startFrame;
    };
    // What the main thread asks of the feeder and what they share, under m_streamMutex.
    struct Stream
    {
        std::vector<Queued> queue;  // as queued on the source, oldest first
        // How many of the oldest queued buffers the source was last seen going with: it stops
        // by itself only once it heard them, while one queued later may come after its stop.
        size_t goingWith = 0;
        std::vector<ALuint> freeBuffers;
        bool feeding = false;  // the source should play and be kept fed
        bool ended = false;    // fed to the last loop's end and heard: the main thread tells it
        bool quit = false;
        bool seekPending = false;
        long long seekFrame = 0;
        bool loopsPending = false;
        int loops = 0;
        // Raised by each seek: a chunk decoded before it is dropped.
        std::uint64_t generation = 0;
        // Where the decoder stands (or will, after a pending seek): the time while nothing
        // is queued.
        long long position = 0;
        // The decoder's frames known and whether that is the file's length: a file whose
        // length is not written plays to the end it finds, and is known as far as it was read.
        long long knownFrames = 0;
        bool lengthKnown = false;
        // Calls of waitUntilFed so far, and the last one a turn with nothing to do answered.
        std::uint64_t fedWaits = 0;
        std::uint64_t fedAnswered = 0;
    };
    CDAudioPlayer() = default;
    bool open(const std::string& path, ALCdevice* device, std::string* error);
    void finish();
    void schedule(bool on);

    // The feeder thread's; each under m_streamMutex, which feedOneBuffer lets go of while
    // it decodes (true when the source went silent meanwhile).
    void feed();
    bool hasWork() const;
    bool feedOneBuffer(std::unique_lock<std::mutex>& lock);
    void queueChunk(long long startFrame, long long frames);
    // Plays a fed source that is not playing, or marks the end once all was heard.
    void keepSourceGoing();
    void waitForWork(std::unique_lock<std::mutex>& lock, bool timed);
    void answerFedWaits(std::uint64_t turn);
    void takeDecoderLength();

    // Under m_streamMutex: the place in the file of a frame counted on from a buffer's start,
    // which may be past a loop's end.
    long long placeInFile(long long frame) const;
    long long positionInFile() const;

    // Under m_streamMutex, with the player's context current. unqueueHeard lets go of the
    // buffers the source heard and gives the state it found: AL_STOPPED when it had gone
    // silent by itself.
    ALint unqueueHeard();
    void unqueueOldest(size_t count);
    void playQueue();
    void clearQueue();
    ALint sourceState() const;

    // Set by open, before the feeder starts; read-only after.
    int m_channels = 0;
    int m_sampleRate = 0;
    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    ALuint m_buffers[kStreamBuffers] = {};

    // The feeder's alone.
    CDStreamDecoder m_decoder;
    std::vector<short> m_scratch;

    // Up, under m_streamMutex, when a seek the feeder may be reading towards is no longer
    // wanted (another replaced it, or the player goes); down when the feeder takes a seek.
    std::atomic<bool> m_seekUnwanted{false};
    mutable std::mutex m_streamMutex;
    Stream m_stream;
    std::condition_variable m_streamWake;
    std::condition_variable m_fedWake;
    std::thread m_feeder;

    // The main thread's alone.
    bool m_playing = false;
    lantern::CCScheduler* m_scheduler = nullptr;
    float m_volume = 1.0f;
    int m_numberOfLoops = 0;
    CDAudioPlayerDelegate* m_delegate = nullptr;
};

}

#endif
