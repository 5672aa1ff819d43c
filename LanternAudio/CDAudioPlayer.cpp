#include "LanternAudio/CDAudioPlayer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <sndfile.h>

#include <cstring>

#include "CCDirector.h"
#include "CCScheduler.h"

using lantern::SEL_SCHEDULE;

namespace LanternAudio {

namespace {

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

private:
    ALCcontext* m_previous;
};

}

void CDAudioPlayer::FileCloser::operator()(SNDFILE* file) const
{
    sf_close(file);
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
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    m_file.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!m_file)
    {
        *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
    {
        *error = "only mono and stereo files play";
        return false;
    }
    m_totalFrames = info.frames;
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    m_context = alcCreateContext(device, nullptr);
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
    m_freeBuffers.assign(m_buffers, m_buffers + kStreamBuffers);
    m_scratch.resize(static_cast<size_t>(kFramesPerBuffer) * m_channels);
    return true;
}

CDAudioPlayer::~CDAudioPlayer()
{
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

bool CDAudioPlayer::prepareToPlay()
{
    ContextScope scope(m_context);
    fillQueue();
    return true;
}

bool CDAudioPlayer::play()
{
    if (m_playing)
    {
        return true;
    }
    ContextScope scope(m_context);
    fillQueue();
    if (m_queue.empty())
    {
        return false;
    }
    alSourcePlay(m_source);
    m_playing = true;
    schedule(true);
    return true;
}

void CDAudioPlayer::pause()
{
    ContextScope scope(m_context);
    alSourcePause(m_source);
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

bool CDAudioPlayer::queueRanDry()
{
    if (!m_playing)
    {
        return false;
    }
    ContextScope scope(m_context);
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state != AL_PLAYING;
}

double CDAudioPlayer::duration() const
{
    return static_cast<double>(m_totalFrames) / m_sampleRate;
}

double CDAudioPlayer::currentTime()
{
    if (m_queue.empty() || m_totalFrames <= 0)
    {
        return static_cast<double>(m_readFrame) / m_sampleRate;
    }
    ContextScope scope(m_context);
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    return static_cast<double>((m_queue.front().startFrame + offset) % m_totalFrames) / m_sampleRate;
}

void CDAudioPlayer::setCurrentTime(double seconds)
{
    long long frame = seconds > 0 ? static_cast<long long>(seconds * m_sampleRate) : 0;
    if (frame > m_totalFrames)
    {
        frame = m_totalFrames;
    }
    ContextScope scope(m_context);
    alSourceStop(m_source);
    clearQueue();
    seekToFrame(frame);
    if (m_playing)
    {
        fillQueue();
        alSourcePlay(m_source);
    }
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
    m_loopsLeft = loops;
    // The queue may hold the file's end already: more loops read on past it.
    if (loops != 0)
    {
        m_endOfData = false;
    }
}

void CDAudioPlayer::feed(float dt)
{
    if (!m_playing)
    {
        return;
    }
    ContextScope scope(m_context);
    unqueueProcessed();
    fillQueue();
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
    {
        return;
    }
    if (!m_queue.empty())
    {
        // The queue ran dry before this frame refilled it: go on, this is no end.
        alSourcePlay(m_source);
        return;
    }
    finish();
}

void CDAudioPlayer::finish()
{
    m_playing = false;
    schedule(false);
    seekToFrame(0);
    m_loopsLeft = m_numberOfLoops;
    if (m_delegate)
    {
        m_delegate->audioPlayerDidFinishPlaying(this);
    }
}

long long CDAudioPlayer::readChunk()
{
    long long got = 0;
    while (got < kFramesPerBuffer && !m_endOfData)
    {
        const sf_count_t n = sf_readf_short(m_file.get(), m_scratch.data() + got * m_channels, kFramesPerBuffer - got);
        if (n > 0)
        {
            got += n;
            m_readFrame += n;
            continue;
        }
        if (m_loopsLeft == 0 || m_totalFrames <= 0)
        {
            m_endOfData = true;
            break;
        }
        if (m_loopsLeft > 0)
        {
            --m_loopsLeft;
        }
        sf_seek(m_file.get(), 0, SEEK_SET);
        m_readFrame = 0;
    }
    return got;
}

void CDAudioPlayer::fillQueue()
{
    const ALenum format = m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    while (!m_freeBuffers.empty() && !m_endOfData)
    {
        const long long start = m_readFrame;
        const long long frames = readChunk();
        if (frames == 0)
        {
            break;
        }
        const ALuint buffer = m_freeBuffers.back();
        m_freeBuffers.pop_back();
        alBufferData(buffer, format, m_scratch.data(), static_cast<ALsizei>(frames * m_channels * sizeof(short)),
                     m_sampleRate);
        alSourceQueueBuffers(m_source, 1, &buffer);
        m_queue.push_back(Queued{buffer, start});
    }
    alGetError();
}

void CDAudioPlayer::unqueueProcessed()
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !m_queue.empty(); --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_queue.pop_front();
        m_freeBuffers.push_back(buffer);
    }
    alGetError();
}

void CDAudioPlayer::clearQueue()
{
    alSourcei(m_source, AL_BUFFER, 0);
    for (const Queued& queued : m_queue)
    {
        m_freeBuffers.push_back(queued.buffer);
    }
    m_queue.clear();
    alGetError();
}

void CDAudioPlayer::seekToFrame(long long frame)
{
    sf_seek(m_file.get(), frame, SEEK_SET);
    m_readFrame = frame;
    m_endOfData = false;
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
        m_scheduler->scheduleSelector(schedule_selector(CDAudioPlayer::feed), this, 0, false);
        return;
    }
    lantern::CCScheduler* scheduler = m_scheduler;
    m_scheduler = nullptr;
    scheduler->unscheduleSelector(schedule_selector(CDAudioPlayer::feed), this);
    scheduler->release();
}

}
