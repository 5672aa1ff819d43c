#include "LanternAudio/CDAudioPlayer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "LanternAudio/CDSoundEngine.h"

using lantern::SEL_SCHEDULE;

namespace LanternAudio {

namespace {

// The feeder's shortest wait while playing, whatever sample rate a file claims: a rate of
// millions would otherwise have it spin.
const double kShortestFeedWaitSeconds = 0.005;

// Makes the player's context the thread's for the calls in scope; the effects' context
// stays the process's current one.
class ContextScope
{
public:
    explicit ContextScope(ALCcontext* context) : m_previous(alcGetThreadContext())
    {
        alcSetThreadContext(context);
    }
    ~ContextScope() { alcSetThreadContext(m_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous;
};

}

CDAudioPlayer* CDAudioPlayer::createWithFile(const std::string& path, ALCdevice* device, std::string* error)
{
    CDAudioPlayer* player = new CDAudioPlayer();
    if (!player->open(path, device, error))
    {
        player->release();
        return nullptr;
    }
    return player;
}

bool CDAudioPlayer::open(const std::string& path, ALCdevice* device, std::string* error)
{
    if (!device)
    {
        *error = "no audio device";
        return false;
    }
    if (!m_decoder.open(path, error))
    {
        return false;
    }
    m_decoder.stopSeeksWhen(&m_seekUnwanted);
    takeDecoderLength();
    m_channels = m_decoder.channels();
    m_sampleRate = m_decoder.sampleRate();
    m_context = CDSoundEngine::createContext(device);
    if (!m_context)
    {
        *error = "no context for the player";
        return false;
    }
    ContextScope scope(m_context);
    alGetError();
    alGenSources(1, &m_source);
    alGenBuffers(kStreamBuffers, m_buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        *error = "no source or buffers for the player";
        return false;
    }
    m_stream.freeBuffers.assign(m_buffers, m_buffers + kStreamBuffers);
    m_stream.queue.reserve(kStreamBuffers);
    m_scratch.resize(static_cast<size_t>(kFramesPerBuffer) * m_channels);
    try
    {
        m_feeder = std::thread(&CDAudioPlayer::feed, this);
    }
    catch (const std::system_error& e)
    {
        *error = std::string("no thread for the player: ") + e.what();
        return false;
    }
    return true;
}

CDAudioPlayer::~CDAudioPlayer()
{
    if (m_feeder.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_streamMutex);
            m_stream.quit = true;
            m_seekUnwanted.store(true, std::memory_order_relaxed);
        }
        m_streamWake.notify_one();
        m_feeder.join();
    }
    if (!m_context)
    {
        return;
    }
    {
        ContextScope scope(m_context);
        if (m_source)
        {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
        }
        alDeleteBuffers(kStreamBuffers, m_buffers);
        alGetError();
    }
    alcDestroyContext(m_context);
}

bool CDAudioPlayer::play()
{
    if (m_playing)
    {
        return true;
    }
    {
        ContextScope scope(m_context);
        std::lock_guard<std::mutex> lock(m_streamMutex);
        if (m_stream.knownFrames <= 0)
        {
            return false;
        }
        unqueueHeard();
        m_stream.feeding = true;
        m_stream.ended = false;
        // What is queued plays now; an empty queue starts with the feeder's first buffer.
        if (!m_stream.queue.empty())
        {
            playQueue();
        }
    }
    m_streamWake.notify_one();
    m_playing = true;
    schedule(true);
    return true;
}

void CDAudioPlayer::pause()
{
    {
        ContextScope scope(m_context);
        std::lock_guard<std::mutex> lock(m_streamMutex);
        alSourcePause(m_source);
        m_stream.feeding = false;
    }
    m_playing = false;
    schedule(false);
}

void CDAudioPlayer::stop()
{
    const double position = currentTime();
    m_playing = false;
    schedule(false);
    setCurrentTime(position);
}

double CDAudioPlayer::duration() const
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    return static_cast<double>(m_stream.knownFrames) / m_sampleRate;
}

double CDAudioPlayer::currentTime()
{
    ContextScope scope(m_context);
    std::lock_guard<std::mutex> lock(m_streamMutex);
    if (m_stream.queue.empty() || m_stream.knownFrames <= 0)
    {
        return static_cast<double>(positionInFile()) / m_sampleRate;
    }
    // The offset before the state: a source that stops in between reads as stopped, never
    // as one at the start of its queue.
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    if (sourceState() != AL_STOPPED)
    {
        return static_cast<double>(placeInFile(m_stream.queue.front().startFrame + offset)) / m_sampleRate;
    }
    // Stopped by itself, it stands past what it was going with: at the first buffer queued
    // after, or where the decoder does.
    if (m_stream.goingWith < m_stream.queue.size())
    {
        return static_cast<double>(placeInFile(m_stream.queue[m_stream.goingWith].startFrame)) / m_sampleRate;
    }
    return static_cast<double>(positionInFile()) / m_sampleRate;
}

long long CDAudioPlayer::positionInFile() const
{
    // A seek in a file of unwritten length stands where it was sent until the decoder finds it
    // past the end.
    return m_stream.lengthKnown ? std::min(m_stream.position, m_stream.knownFrames) : m_stream.position;
}

long long CDAudioPlayer::placeInFile(long long frame) const
{
    // A buffer runs past the end only once the decoder found it: the length is known then.
    if (m_stream.lengthKnown && m_stream.knownFrames > 0)
    {
        return frame % m_stream.knownFrames;
    }
    return std::min(frame, m_stream.knownFrames);
}

void CDAudioPlayer::setCurrentTime(double seconds)
{
    const double wanted = seconds * m_sampleRate;
    {
        ContextScope scope(m_context);
        std::lock_guard<std::mutex> lock(m_streamMutex);
        // Within the length where it is known (a file of unwritten length is read on towards
        // the frame), clamped before the conversion, which a time past the range of long long
        // would overflow.
        const long long last = m_stream.lengthKnown ? m_stream.knownFrames : kFurthestFrame;
        long long frame = last;
        if (!(wanted > 0))
        {
            frame = 0;
        }
        else if (wanted < static_cast<double>(last))
        {
            frame = static_cast<long long>(wanted);
        }
        alSourceStop(m_source);
        clearQueue();
        alSourceRewind(m_source);
        m_stream.seekPending = true;
        m_stream.seekFrame = frame;
        m_seekUnwanted.store(true, std::memory_order_relaxed);
        m_stream.position = frame;
        ++m_stream.generation;
        m_stream.ended = false;
        m_stream.feeding = m_playing;
    }
    m_streamWake.notify_one();
}

void CDAudioPlayer::setVolume(float volume)
{
    m_volume = volume;
    ContextScope scope(m_context);
    alSourcef(m_source, AL_GAIN, volume);
}

void CDAudioPlayer::setNumberOfLoops(int loops)
{
    m_numberOfLoops = loops;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_stream.loopsPending = true;
        m_stream.loops = loops;
    }
    m_streamWake.notify_one();
}

void CDAudioPlayer::checkEnded(float)
{
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        if (!m_stream.ended)
        {
            return;
        }
        m_stream.ended = false;
    }
    finish();
}

void CDAudioPlayer::finish()
{
    m_playing = false;
    schedule(false);
    setCurrentTime(0);
    setNumberOfLoops(m_numberOfLoops);
    if (m_delegate)
    {
        m_delegate->audioPlayerDidFinishPlaying(this);
    }
}

void CDAudioPlayer::schedule(bool on)
{
    if (on == (m_scheduler != nullptr))
    {
        return;
    }
    // Unscheduled from the scheduler it was put on, which stays alive until then even when
    // the director goes first.
    if (on)
    {
        m_scheduler = lantern::CCDirector::sharedDirector()->getScheduler();
        m_scheduler->retain();
        m_scheduler->scheduleSelector(schedule_selector(CDAudioPlayer::checkEnded), this, 0, false);
        return;
    }
    lantern::CCScheduler* scheduler = m_scheduler;
    m_scheduler = nullptr;
    scheduler->unscheduleSelector(schedule_selector(CDAudioPlayer::checkEnded), this);
    scheduler->release();
}

void CDAudioPlayer::feed()
{
    alcSetThreadContext(m_context);
    std::unique_lock<std::mutex> lock(m_streamMutex);
    while (!m_stream.quit)
    {
        const std::uint64_t turn = m_stream.fedWaits;
        bool ranDry = unqueueHeard() == AL_STOPPED;
        if (hasWork())
        {
            ranDry = feedOneBuffer(lock) || ranDry;
        }
        keepSourceGoing();
        const bool idle = !ranDry && !hasWork();
        if (idle)
        {
            answerFedWaits(turn);
        }
        // After a source that went silent, a turn's pause: a device that stops it at once is
        // not fed as fast as the file decodes. A waitUntilFed called during the turn gets the
        // next turn at once.
        if (!m_stream.quit && (ranDry || idle) && turn == m_stream.fedWaits)
        {
            waitForWork(lock, ranDry || m_stream.feeding);
        }
    }
    lock.unlock();
    alcSetThreadContext(nullptr);
}

bool CDAudioPlayer::hasWork() const
{
    return m_stream.seekPending || m_stream.loopsPending || (!m_stream.freeBuffers.empty() && !m_decoder.atEnd());
}

bool CDAudioPlayer::feedOneBuffer(std::unique_lock<std::mutex>& lock)
{
    const bool seek = m_stream.seekPending;
    const long long seekFrame = m_stream.seekFrame;
    const bool loops = m_stream.loopsPending;
    const int loopsLeft = m_stream.loops;
    const bool read = !m_stream.freeBuffers.empty();
    const std::uint64_t generation = m_stream.generation;
    m_stream.seekPending = false;
    m_stream.loopsPending = false;
    if (seek)
    {
        m_seekUnwanted.store(false, std::memory_order_relaxed);
    }

    // Decoding runs unlocked: the main thread never waits on it.
    lock.unlock();
    if (seek)
    {
        m_decoder.seek(seekFrame);
    }
    if (loops)
    {
        m_decoder.setLoopsLeft(loopsLeft);
    }
    const long long startFrame = m_decoder.position();
    // After a seek no longer wanted, which may have stopped short, nothing is read (a loop
    // would be counted for its false end): the chunk would be dropped.
    const bool wanted = !m_seekUnwanted.load(std::memory_order_relaxed);
    const long long frames = read && wanted ? m_decoder.read(m_scratch.data(), kFramesPerBuffer) : 0;
    lock.lock();
    // What was read of the file is known, whatever came meanwhile.
    takeDecoderLength();

    if (generation != m_stream.generation)
    {
        return false;  // a seek came meanwhile: the chunk is from before it
    }
    // A source that ran dry while this decoded would play its heard buffers again before the
    // new one: they go first.
    const bool ranDry = unqueueHeard() == AL_STOPPED;
    m_stream.position = m_decoder.position();
    if (frames > 0 && !m_stream.freeBuffers.empty())
    {
        queueChunk(startFrame, frames);
    }
    return ranDry;
}

void CDAudioPlayer::queueChunk(long long startFrame, long long frames)
{
    const ALenum format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const ALuint buffer = m_stream.freeBuffers.back();
    m_stream.freeBuffers.pop_back();
    alBufferData(buffer, format, m_scratch.data(), static_cast<ALsizei>(frames * m_channels * sizeof(short)),
                 m_sampleRate);
    alSourceQueueBuffers(m_source, 1, &buffer);
    m_stream.queue.push_back(Queued{buffer, startFrame});
    alGetError();
}

void CDAudioPlayer::keepSourceGoing()
{
    if (!m_stream.feeding)
    {
        return;
    }
    // One look at the source decides: one that stopped after an earlier look would play the
    // buffers it heard again.
    if (unqueueHeard() == AL_PLAYING)
    {
        return;
    }
    if (!m_stream.queue.empty())
    {
        playQueue();
        return;
    }
    if (m_decoder.atEnd() && !m_stream.seekPending && !m_stream.loopsPending)
    {
        m_stream.feeding = false;
        m_stream.ended = true;
    }
}

void CDAudioPlayer::takeDecoderLength()
{
    m_stream.knownFrames = m_decoder.knownFrames();
    m_stream.lengthKnown = m_decoder.lengthKnown();
}

void CDAudioPlayer::waitForWork(std::unique_lock<std::mutex>& lock, bool timed)
{
    if (!timed)
    {
        m_streamWake.wait(lock);
        return;
    }
    const double bufferSeconds = static_cast<double>(kFramesPerBuffer) / m_sampleRate;
    const double seconds = std::max(bufferSeconds / kFeedsPerBuffer, kShortestFeedWaitSeconds);
    m_streamWake.wait_for(lock, std::chrono::duration<double>(seconds));
}

void CDAudioPlayer::answerFedWaits(std::uint64_t turn)
{
    if (turn <= m_stream.fedAnswered)
    {
        return;
    }
    m_stream.fedAnswered = turn;
    m_fedWake.notify_all();
}

bool CDAudioPlayer::waitUntilFed(double limitSeconds)
{
    std::unique_lock<std::mutex> lock(m_streamMutex);
    const std::uint64_t call = ++m_stream.fedWaits;
    m_streamWake.notify_one();
    return m_fedWake.wait_for(lock, std::chrono::duration<double>(limitSeconds),
                              [this, call] { return m_stream.fedAnswered >= call; });
}

ALint CDAudioPlayer::unqueueHeard()
{
    const ALint state = sourceState();
    if (state == AL_STOPPED)
    {
        // Stopped by itself, it heard the buffers it was going with. Rewound, it counts those
        // queued since as unheard, and the next play starts with them.
        unqueueOldest(m_stream.goingWith);
        alSourceRewind(m_source);
        alGetError();
        return state;
    }
    if (state == AL_PLAYING)
    {
        m_stream.goingWith = m_stream.queue.size();
    }
    ALint heard = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &heard);
    unqueueOldest(heard > 0 ? static_cast<size_t>(heard) : 0);
    return state;
}

void CDAudioPlayer::unqueueOldest(size_t count)
{
    for (; count > 0 && !m_stream.queue.empty(); --count)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_stream.queue.erase(m_stream.queue.begin());
        m_stream.freeBuffers.push_back(buffer);
        if (m_stream.goingWith > 0)
        {
            --m_stream.goingWith;
        }
    }
    alGetError();
}

void CDAudioPlayer::playQueue()
{
    alSourcePlay(m_source);
    m_stream.goingWith = m_stream.queue.size();
}

void CDAudioPlayer::clearQueue()
{
    alSourcei(m_source, AL_BUFFER, 0);
    for (const Queued& queued : m_stream.queue)
    {
        m_stream.freeBuffers.push_back(queued.buffer);
    }
    m_stream.queue.clear();
    m_stream.goingWith = 0;
    alGetError();
}

ALint CDAudioPlayer::sourceState() const
{
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state;
}

}
