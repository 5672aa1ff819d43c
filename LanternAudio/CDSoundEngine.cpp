/*
 * Owns an OpenAL device and context, a growable table of buffers indexed by sound id, and a fixed
 * array of sources shared out through source groups. Construction opens the device, makes the
 * buffers and sources, and puts every source in one group. playSound picks a free member of a
 * group round-robin, attaches the sound's buffer and plays it. Loader threads fill buffers, so
 * loading, unloading and playing take _mutexBufferLoad, and each *Locked method expects its caller
 * to hold it. A group stores each member as its source index shifted left by one, with the low bit
 * set while a CDSoundSource holds that source.
 */
#include "LanternAudio/CDSoundEngine.h"

#include <algorithm>
#include <cmath>

#include "LanternAudio/CDAsynchBufferLoader.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDSoundSource.h"
#include "LanternAudio/CDUtilities.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using lantern::CCLog;

namespace LanternAudio {

namespace {

// The rate used while setMixerSampleRate has not been called; loadBufferFromData only warns when a
// buffer's rate differs from the mixer's.
const float kDefaultMixerRate = 44100.0f;
// Set and read back by testGetGain; any change in the value read back counts as gain reads not
// working.
const float kGainProbe = 0.7f;

// Shared by every engine: a rate set before construction survives openAL, which otherwise resets
// it to the default.
float s_mixerOutputRate = kDefaultMixerRate;
bool s_mixerRateSet = false;
// Swapped through setDeviceOpener and setContextCreator; passing null restores the OpenAL
// function.
CDSoundEngine::DeviceOpener s_deviceOpener = alcOpenDevice;
CDSoundEngine::ContextCreator s_contextCreator = alcCreateContext;

// Bytes per sample frame of the four PCM formats, from AL_FORMAT_MONO8 on.
const int kBytesPerFrame[] = {1, 2, 2, 4};

// Posted by playSound after it releases the buffer lock, and only when a failed play found no
// current context.
void postBadContext()
{
    CCLog("LanternAudio::CDSoundEngine - posting bad OpenAL context message");
    lantern::CCNotificationCenter::sharedNotificationCenter()->postNotification("kCDN_BadAlContext");
}

}

void CDSoundEngine::setMixerSampleRate(float sampleRate)
{
    s_mixerOutputRate = sampleRate;
    s_mixerRateSet = true;
}

float CDSoundEngine::mixerSampleRate()
{
    return s_mixerOutputRate;
}

void CDSoundEngine::setDeviceOpener(DeviceOpener opener)
{
    s_deviceOpener = opener ? opener : alcOpenDevice;
}

void CDSoundEngine::setContextCreator(ContextCreator creator)
{
    s_contextCreator = creator ? creator : alcCreateContext;
}

// Every context is made through the creator in force, with no attribute list.
ALCcontext* CDSoundEngine::createContext(ALCdevice* device)
{
    return s_contextCreator(device, nullptr);
}

// The buffer table is sized even when OpenAL fails to open, so bufferTotal still reports
// CD_BUFFERS_START.
CDSoundEngine::CDSoundEngine()
{
    _buffers.resize(CD_BUFFERS_START);
    if (!openAL())
    {
        functioning_ = false;
        return;
    }
    // One group holding every generated source, until defineSourceGroups splits them.
    setUpSourceGroups({sourceTotal_});
    functioning_ = true;
    // Seeds the gain that an unmute restores with the listener's current gain.
    _preMuteGain = masterGain();
    mute_ = false;
    enabled_ = true;
    // Needs a generated source, so it runs after openAL has made them.
    testGetGain();
}

CDSoundEngine::~CDSoundEngine()
{
    // Loader threads fill this engine's buffers: they end before anything goes.
    for (CDAsynchBufferLoader* loader : _asynchLoaders)
    {
        loader->cancel();
        loader->release();
    }
    _asynchLoaders.clear();
    for (CDSoundSource* soundSource : _soundSources)
    {
        // Each source still held elsewhere is told before closeAL deletes the OpenAL names it
        // uses.
        soundSource->engineWillClose();
    }
    _soundSources.clear();
    // Goes through stopSound, which does nothing once functioning_ is false.
    stopAllSounds();
    CCLog("LanternAudio::CDSoundEngine - Deallocing sound engine.");
    freeSourceGroups();
    closeAL();
}

bool CDSoundEngine::openAL()
{
    context = nullptr;
    // Without an explicit rate, each opening restores the default.
    if (!s_mixerRateSet)
    {
        s_mixerOutputRate = kDefaultMixerRate;
    }
    device = s_deviceOpener(nullptr);
    if (!device)
    {
        return false;
    }
    context = createContext(device);
    if (!context)
    {
        // Without a context nothing could ever close the device.
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    // Buffers and sources are made in the current context, so it must be current first.
    alcMakeContextCurrent(context);
    // Fills every entry of the table sized in the constructor.
    generateBuffers(0, CD_BUFFERS_START - 1);
    generateSources();
    // Drops any error left over from generation, so later checks see only their own calls.
    alGetError();
    return true;
}

// Returns at once when no device was opened, so a failed openAL leaves nothing to close.
void CDSoundEngine::closeAL()
{
    if (!device)
    {
        return;
    }
    CCLog("LanternAudio::CDSoundEngine - deleting sources.");
    for (int i = 0; i < sourceTotal_; ++i)
    {
        // Each source lets go of its buffer before the deletions, since OpenAL refuses to delete a
        // buffer still attached to a source.
        alSourcei(_sources[i].alSourceName, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].alSourceName);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CCLog("LanternAudio::CDSoundEngine - Error deleting source! %x\n", error);
        }
    }
    CCLog("LanternAudio::CDSoundEngine - deleting buffers.");
    for (bufferInfo& buffer : _buffers)
    {
        alDeleteBuffers(1, &buffer.alBufferName);
    }
    CCLog("LanternAudio::CDSoundEngine - free buffers.");
    _buffers.clear();
    CCLog("LanternAudio::CDSoundEngine - destroy context.");
    // OpenAL does not destroy a context that is still current, so it is unset first.
    if (alcGetCurrentContext() == context)
    {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(context);
    context = nullptr;
    CCLog("LanternAudio::CDSoundEngine - close device.");
    alcCloseDevice(device);
    device = nullptr;
    CCLog("LanternAudio::CDSoundEngine - free sources.");
    // With zero sources, the stop, pause, resume and unload loops touch none of the deleted names.
    sourceTotal_ = 0;
}

// The range is inclusive. A buffer whose name could not be made is marked CD_BS_FAILED: it cannot
// be validated or played until a load regenerates its name.
void CDSoundEngine::generateBuffers(int first, int last)
{
    // Clears earlier errors so each check below judges only its own alGenBuffers.
    alGetError();
    for (int i = first; i <= last; ++i)
    {
        alGenBuffers(1, &_buffers[i].alBufferName);
        _buffers[i].data = nullptr;
        if (alGetError() == AL_NO_ERROR)
        {
            _buffers[i].state = CD_BS_EMPTY;
        }
        else
        {
            _buffers[i].state = CD_BS_FAILED;
            CCLog("LanternAudio::CDSoundEngine - buffer creation failed %i", i);
        }
    }
}

// Makes sources until CD_SOURCE_LIMIT or the first failure. The usable ones fill the front of
// _sources, sourceTotal_ counts them, and every slot after them is marked unusable.
void CDSoundEngine::generateSources()
{
    sourceTotal_ = 0;
    alGetError();
    while (sourceTotal_ < CD_SOURCE_LIMIT)
    {
        sourceInfo& source = _sources[sourceTotal_];
        alGenSources(1, &source.alSourceName);
        if (alGetError() != AL_NO_ERROR)
        {
            source.usable = false;
            break;
        }
        // A source that cannot take buffer 0 is deleted here and not counted.
        alSourcei(source.alSourceName, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
        {
            // Generated but not usable: deleted with the rest when it is counted, so delete now.
            alDeleteSources(1, &source.alSourceName);
            break;
        }
        source.usable = true;
        source.attachedBufferName = 0;
        ++sourceTotal_;
    }
    for (int i = sourceTotal_; i < CD_SOURCE_LIMIT; ++i)
    {
        _sources[i].usable = false;
    }
}

// Hands out source indices in order: counts {4, 2} give group 0 sources 0 to 3 and group 1 sources
// 4 and 5, each stored as index << 1 with the lock bit clear. A negative count gives an empty
// group. Indices at or past sourceTotal_ are kept but skipped when a source is picked or stopped.
bool CDSoundEngine::setUpSourceGroups(const std::vector<int>& counts)
{
    _sourceGroups.assign(counts.size(), sourceGroup());
    int sourceIndex = 0;
    for (size_t g = 0; g < counts.size(); ++g)
    {
        sourceGroup& group = _sourceGroups[g];
        group.totalSources = counts[g] > 0 ? counts[g] : 0;
        for (int i = 0; i < group.totalSources; ++i)
        {
            group.sourceStatuses.push_back(sourceIndex++ << 1);
        }
    }
    return true;
}

void CDSoundEngine::freeSourceGroups()
{
    if (_sourceGroups.empty())
    {
        return;
    }
    CCLog("LanternAudio::CDSoundEngine freeing source groups");
    for (size_t g = 0; g < _sourceGroups.size(); ++g)
    {
        CCLog("LanternAudio::CDSoundEngine freed source statuses %i", static_cast<int>(g));
    }
    _sourceGroups.clear();
}

void CDSoundEngine::testGetGain()
{
    if (sourceTotal_ == 0)
    {
        getGainWorks_ = false;
        return;
    }
    const ALuint source = _sources[0].alSourceName;
    // Zero first, so reading back the probe cannot come from a leftover value; the source ends at
    // full gain.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, kGainProbe);
    ALfloat gain = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    getGainWorks_ = gain == kGainProbe;
    alSourcef(source, AL_GAIN, 1.0f);
}

// The decoded block is freed here once alBufferData has taken its copy.
bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    CCLog("LanternAudio::CDSoundEngine - Loading openAL buffer %i %s", soundId, filePath.c_str());
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty())
    {
        CCLog("LanternAudio::CDSoundEngine Could not find file!\n");
        return false;
    }
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei freq = 0;
    char* data = CDGetOpenALAudioData(path, &size, &format, &freq);
    // A failed decode passes null, which marks the buffer CD_BS_FAILED.
    const bool loaded = loadBufferFromData(soundId, data, format, size, freq);
    delete[] data;
    return loaded;
}

// Grows by whole increments until soundId fits. With 32 buffers and an increment of 16, soundId 50
// adds ((50 - 32) / 16 + 1) * 16 = 32, for 64 in all. Only the new entries get names.
bool CDSoundEngine::growBuffers(int soundId)
{
    const int total = static_cast<int>(_buffers.size());
    const int increment = ((soundId - total) / CD_BUFFERS_INCREMENT + 1) * CD_BUFFERS_INCREMENT;
    CCLog("LanternAudio::CDSoundEngine - attempting to resize buffers by %i for sound %i", increment, soundId);
    _buffers.resize(static_cast<size_t>(total) + increment);
    generateBuffers(total, total + increment - 1);
    return true;
}

int CDSoundEngine::bufferTotal() const
{
    // Locked because a loader thread may be growing the table.
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    return static_cast<int>(_buffers.size());
}

// Runs its checks, grows the table, handles null data, unloads an occupied slot, then uploads. A
// loaded or failed slot is first deleted and regenerated, which also stops and detaches every
// source playing it.
bool CDSoundEngine::loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!functioning_)
    {
        CCLog("LanternAudio::CDSoundEngine - Loading buffer failed because sound engine state != functioning");
        return false;
    }
    if (soundId < 0)
    {
        CCLog("LanternAudio::CDSoundEngine - soundId is negative");
        return false;
    }
    if (soundId >= static_cast<int>(_buffers.size()) && !growBuffers(soundId))
    {
        CCLog("LanternAudio::CDSoundEngine - buffer resize failed");
        return false;
    }
    bufferInfo& buffer = _buffers[soundId];
    // The slot is marked failed, so plays of it are refused until a load succeeds.
    if (!soundData)
    {
        CCLog("LanternAudio::CDSoundEngine Buffer data is null!");
        buffer.state = CD_BS_FAILED;
        return false;
    }
    if (buffer.state != CD_BS_EMPTY)
    {
        CCLog("LanternAudio::CDSoundEngine - non empty buffer, regenerating");
        if (!unloadBufferLocked(soundId))
        {
            return false;
        }
    }
    // Only a warning: the buffer is uploaded at its own rate.
    if (freq != static_cast<ALsizei>(s_mixerOutputRate))
    {
        CCLog("LanternAudio::CDSoundEngine - WARNING sample rate does not match mixer sample rate performance may not be optimal.");
    }
    alGetError();
    alBufferData(buffer.alBufferName, format, soundData, size, freq);
    // Kept so that callers can read why the last upload or play failed.
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR)
    {
        CCLog("LanternAudio::CDSoundEngine -  error attaching audio to buffer: %x", lastErrorCode_.load());
        buffer.state = CD_BS_FAILED;
        return false;
    }
    buffer.format = format;
    buffer.sizeInBytes = size;
    buffer.frequencyInHz = freq;
    buffer.state = CD_BS_LOADED;
    CCLog("LanternAudio::CDSoundEngine Buffer %i loaded format:%i freq:%i size:%i", soundId, format, freq, size);
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    return unloadBufferLocked(soundId);
}

// Stops and detaches every source on this buffer, then deletes and regenerates the buffer's name,
// so the same soundId can be loaded again into an empty slot. A failed delete or regenerate leaves
// the slot CD_BS_FAILED.
bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
    {
        CCLog("LanternAudio::CDSoundEngine - soundId is outside array bounds, maybe you need to increase CD_MAX_BUFFERS");
        return false;
    }
    bufferInfo& buffer = _buffers[soundId];
    for (int i = 0; i < sourceTotal_; ++i)
    {
        sourceInfo& source = _sources[i];
        // Matched through attachedBufferName, which playSoundLocked and soundSourceAttachToBuffer
        // set.
        if (source.attachedBufferName != buffer.alBufferName)
        {
            continue;
        }
        CCLog("LanternAudio::CDSoundEngine - Found attached source %i %i %i", i, buffer.alBufferName,
              source.alSourceName);
        alGetError();
        alSourceStop(source.alSourceName);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CCLog("LanternAudio::CDSoundEngine - error stopping source: %x\n", error);
        }
        alSourcei(source.alSourceName, AL_BUFFER, 0);
        error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CCLog("LanternAudio::CDSoundEngine - error detaching buffer: %x\n", error);
        }
        else
        {
            // Cleared only when the detach worked, so a source still holding the buffer is found
            // again next time.
            source.attachedBufferName = 0;
        }
    }
    alGetError();
    alDeleteBuffers(1, &buffer.alBufferName);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        CCLog("LanternAudio::CDSoundEngine - error deleting buffer: %x\n", error);
        buffer.state = CD_BS_FAILED;
        return false;
    }
    alGenBuffers(1, &buffer.alBufferName);
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        CCLog("LanternAudio::CDSoundEngine - error regenerating buffer: %x\n", error);
        buffer.state = CD_BS_FAILED;
        return false;
    }
    buffer.state = CD_BS_EMPTY;
    CCLog("LanternAudio::CDSoundEngine - buffer %i successfully unloaded\n", soundId);
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    return validateBufferIdLocked(soundId);
}

// Only a loaded buffer passes; empty and failed slots are refused with a log line.
bool CDSoundEngine::validateBufferIdLocked(int soundId)
{
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
    {
        CCLog("LanternAudio::CDSoundEngine - validateBufferId buffer outside range %i", soundId);
        return false;
    }
    if (_buffers[soundId].state != CD_BS_LOADED)
    {
        CCLog("LanternAudio::CDSoundEngine - validateBufferId invalide buffer state %i", soundId);
        return false;
    }
    return true;
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    return validateBufferIdLocked(soundId) ? _buffers[soundId].sizeInBytes : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    return validateBufferIdLocked(soundId) ? _buffers[soundId].frequencyInHz : -1;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!validateBufferIdLocked(soundId))
    {
        return -1.0f;
    }
    const bufferInfo& buffer = _buffers[soundId];
    // Relies on OpenAL's four PCM formats being consecutive, mono 8-bit first. A 16-bit stereo
    // buffer of 176400 bytes at 44100 Hz lasts 176400 / (4 * 44100) = 1 second. Any other format,
    // or a rate of zero or less, gives 0.
    const int index = buffer.format - AL_FORMAT_MONO8;
    const int tableSize = static_cast<int>(sizeof(kBytesPerFrame) / sizeof(kBytesPerFrame[0]));
    if (index < 0 || index >= tableSize || buffer.frequencyInHz <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(buffer.sizeInBytes) / (kBytesPerFrame[index] * static_cast<float>(buffer.frequencyInHz));
}

bool CDSoundEngine::sourceIsPlaying(ALuint sourceName)
{
    ALint state = 0;
    alGetSourcei(sourceName, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Round-robin from the group's nextIndex. It returns the first member that is unlocked, exists,
// and, in a non-interruptible group, is not playing, and moves nextIndex just past it. With three
// members, nextIndex 2 and member 2 locked, it probes 2 and then 0, returns 0 and leaves nextIndex
// at 1. It returns -1 when every member is skipped.
int CDSoundEngine::sourceIndexForSourceGroup(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
    {
        CCLog("LanternAudio::CDSoundEngine invalid source group id %i", sourceGroupId);
        return -1;
    }
    sourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.totalSources == 0)
    {
        return -1;
    }
    // Kept in range whatever nextIndex holds, so the probe starts at a real member.
    if (group.nextIndex >= group.totalSources)
    {
        group.nextIndex = 0;
    }
    const int start = group.nextIndex;
    for (int step = 0; step < group.totalSources; ++step)
    {
        group.probeIndex = (start + step) % group.totalSources;
        const int status = group.sourceStatuses[group.probeIndex];
        const int sourceIndex = status >> 1;
        if ((status & 1) || sourceIndex >= sourceTotal_)
        {
            continue;
        }
        if (group.nonInterruptible && sourceIsPlaying(_sources[sourceIndex].alSourceName))
        {
            continue;
        }
        group.nextIndex = group.probeIndex + 1 < group.totalSources ? group.probeIndex + 1 : 0;
        return sourceIndex;
    }
    return -1;
}

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    bool badContext = false;
    ALuint effectId = kCDEffectNotPlayed;
    {
        std::lock_guard<std::mutex> lock(_mutexBufferLoad);
        // The lock covers the whole choice of source and its setup, so a loader cannot replace the
        // buffer midway.
        effectId = playSoundLocked(soundId, sourceGroupId, pitch, pan, gain, loop, &badContext);
    }
    // Observers may play again: the notice goes out without the lock.
    if (badContext)
    {
        postBadContext();
    }
    return effectId;
}

// Returns the OpenAL source name when the sound plays. It returns kCDEffectNotPlayed when the
// engine is broken or disabled, the buffer is not loaded, or the group is silenced. It returns
// kCDNoSourceAvailable when no member is free or the play fails.
ALuint CDSoundEngine::playSoundLocked(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                                      bool* badContext)
{
    // A disabled engine is refused only after the checks below, so their log lines still appear.
    bool refused = !enabled_;
    if (!functioning_)
    {
        CCLog("LanternAudio::CDSoundEngine - sound playback aborted because sound engine is not functioning");
        return kCDEffectNotPlayed;
    }
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()) || _buffers[soundId].state != CD_BS_LOADED)
    {
        CCLog("LanternAudio::CDSoundEngine - sound playback aborted because buffer %i is not loaded", soundId);
        return kCDEffectNotPlayed;
    }
    // An out-of-range group is not refused here: sourceIndexForSourceGroup logs it and gives no
    // source.
    if (sourceGroupId >= 0 && sourceGroupId < sourceGroupTotal() && _sourceGroups[sourceGroupId].silenced)
    {
        refused = true;
    }
    if (refused)
    {
        return kCDEffectNotPlayed;
    }
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0)
    {
        return kCDNoSourceAvailable;
    }
    sourceInfo& source = _sources[sourceIndex];
    const ALuint bufferName = _buffers[soundId].alBufferName;
    alGetError();
    // Stopped first, since OpenAL refuses to change the buffer of a playing source.
    if (sourceIsPlaying(source.alSourceName))
    {
        alSourceStop(source.alSourceName);
    }
    alSourcei(source.alSourceName, AL_BUFFER, static_cast<ALint>(bufferName));
    alSourcef(source.alSourceName, AL_PITCH, pitch);
    alSourcei(source.alSourceName, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.alSourceName, AL_GAIN, gain);
    // The pan is the source's x position, with y and z at zero.
    alSource3f(source.alSourceName, AL_POSITION, pan, 0.0f, 0.0f);
    // Discards errors from the setters, so only the play call is judged.
    alGetError();
    alSourcePlay(source.alSourceName);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR)
    {
        *badContext = alcGetCurrentContext() == nullptr;
        return kCDNoSourceAvailable;
    }
    // Recorded so that unloadBufferLocked can find and detach this source later.
    source.attachedBufferName = bufferName;
    return source.alSourceName;
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (!functioning_)
    {
        return;
    }
    alSourceStop(sourceId);
    // Errors are read and dropped so they do not surface at a later check.
    alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (!functioning_)
    {
        return;
    }
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!functioning_)
    {
        return;
    }
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source plays again; a stopped or finished one stays silent.
    if (state == AL_PAUSED)
    {
        alSourcePlay(sourceId);
    }
    alGetError();
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
    {
        stopSound(_sources[i].alSourceName);
    }
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
    {
        pauseSound(_sources[i].alSourceName);
    }
}

void CDSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < sourceTotal_; ++i)
    {
        resumeSound(_sources[i].alSourceName);
    }
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!functioning_ || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
    {
        return;
    }
    for (int status : _sourceGroups[sourceGroupId].sourceStatuses)
    {
        const int sourceIndex = status >> 1;
        // Members past the generated sources are skipped.
        if (sourceIndex < sourceTotal_)
        {
            stopSound(_sources[sourceIndex].alSourceName);
        }
    }
}

float CDSoundEngine::masterGain()
{
    // While muted the listener sits at zero, so the gain an unmute restores is reported instead.
    if (mute_)
    {
        return _preMuteGain;
    }
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    // While muted only the gain to restore changes; the listener stays silent.
    if (mute_)
    {
        _preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
}

void CDSoundEngine::setMute(bool mute)
{
    if (mute == mute_)
    {
        return;
    }
    // Muting saves the current gain and zeroes the listener. Unmuting clears mute_ first, so
    // setMasterGain writes the saved gain to the listener.
    if (mute)
    {
        _preMuteGain = masterGain();
        mute_ = true;
        alListenerf(AL_GAIN, 0.0f);
        return;
    }
    mute_ = false;
    setMasterGain(_preMuteGain);
}

void CDSoundEngine::setEnabled(bool enabled)
{
    if (enabled == enabled_)
    {
        return;
    }
    enabled_ = enabled;
    // Disabling stops every source; while disabled, playSoundLocked refuses new sounds.
    if (!enabled_)
    {
        stopAllSounds();
    }
}

void CDSoundEngine::defineSourceGroups(const std::vector<int>& counts)
{
    if (!_sourceGroups.empty())
    {
        // Every sound stops before the groups are replaced, so none keeps playing on a source that
        // the new groups may hand out again.
        stopAllSounds();
        freeSourceGroups();
    }
    setUpSourceGroups(counts);
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
    {
        CCLog("LanternAudio::CDSoundEngine setSourceGroupNonInterruptible invalid source group id %i", sourceGroupId);
        return;
    }
    // Makes sourceIndexForSourceGroup pass over a playing member rather than take it.
    _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
    {
        CCLog("LanternAudio::CDSoundEngine setSourceGroupEnabled invalid source group id %i", sourceGroupId);
        return;
    }
    // A true argument silences the group: scripts and layouts rely on this reading.
    _sourceGroups[sourceGroupId].silenced = enabled;
    if (enabled)
    {
        // Silencing also stops what the group is already playing.
        stopSourceGroup(sourceGroupId);
    }
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal())
    {
        return false;
    }
    // The same flag that setSourceGroupEnabled sets, so true means silenced.
    return _sourceGroups[sourceGroupId].silenced;
}

}

namespace LanternAudio {

void CDSoundEngine::_dumpSourceGroupsInfo()
{
    CCLog("-------------- source Group Info --------------");
    // Start indices are rebuilt from group sizes, matching the order in which setUpSourceGroups
    // hands them out.
    int start = 0;
    for (size_t g = 0; g < _sourceGroups.size(); ++g)
    {
        const sourceGroup& group = _sourceGroups[g];
        CCLog("Group: %i start:%i total:%i", static_cast<int>(g), start, group.totalSources);
        CCLog("----- mute:%i nonInterruptible:%i", group.silenced, group.nonInterruptible);
        CCLog("----- Source statuses ----");
        for (int status : group.sourceStatuses)
        {
            CCLog("Source status:%i index=%i locked=%i", status, status >> 1, status & 1);
        }
        start += group.totalSources;
    }
}

// Sets or clears the low bit of the first status holding sourceIndex. Groups from
// setUpSourceGroups hold each index once.
void CDSoundEngine::lockSource(int sourceIndex, bool lock)
{
    for (sourceGroup& group : _sourceGroups)
    {
        for (int& status : group.sourceStatuses)
        {
            if ((status >> 1) == sourceIndex)
            {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
        }
    }
}

CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!functioning_)
    {
        return nullptr;
    }
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0)
    {
        return nullptr;
    }
    CDSoundSource* soundSource = new CDSoundSource(_sources[sourceIndex].alSourceName, sourceIndex, this);
    _soundSources.push_back(soundSource);
    // Locked so that sourceIndexForSourceGroup skips this source while the CDSoundSource holds it;
    // soundSourcePreRelease unlocks it.
    lockSource(sourceIndex, true);
    if (!soundSourceAttachToBuffer(soundSource, soundId))
    {
        soundSource->release();
        return nullptr;
    }
    // Fresh settings for a reused source: pitch 1, centred, full gain, no loop.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    soundSource->autorelease();
    return soundSource;
}

// Under the buffer lock because a loader may be replacing the buffer. A playing source is stopped
// before the sound's buffer is attached, and both the attachment and the sound id are recorded.
bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId)
{
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!validateBufferIdLocked(soundId))
    {
        return false;
    }
    sourceInfo& source = _sources[soundSource->sourceIndex()];
    alGetError();
    if (sourceIsPlaying(source.alSourceName))
    {
        alSourceStop(source.alSourceName);
    }
    const ALuint bufferName = _buffers[soundId].alBufferName;
    alSourcei(source.alSourceName, AL_BUFFER, static_cast<ALint>(bufferName));
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR)
    {
        return false;
    }
    source.attachedBufferName = bufferName;
    soundSource->setAttachedSoundId(soundId);
    return true;
}

void CDSoundEngine::soundSourcePreRelease(CDSoundSource* soundSource)
{
    CCLog("LanternAudio::CDSoundEngine _soundSourcePreRelease %i", soundSource->sourceIndex());
    lockSource(soundSource->sourceIndex(), false);
    // Dropped from the list so the destructor no longer tells this source the engine is closing.
    _soundSources.erase(std::remove(_soundSources.begin(), _soundSources.end(), soundSource), _soundSources.end());
}

void CDSoundEngine::addAsynchLoadProgress(float step)
{
    float progress = asynchLoadProgress_.load();
    // A failed exchange reloads progress with the current value and retries, so no concurrent step
    // is lost.
    while (!asynchLoadProgress_.compare_exchange_weak(progress, progress + step))
    {
    }
}

void CDSoundEngine::loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest>& loadRequests)
{
    asynchLoadProgress_ = 0;
    CDAsynchBufferLoader* loader = new CDAsynchBufferLoader(loadRequests, this);
    // Kept until it reports finished, so the destructor can cancel a loader still running.
    _asynchLoaders.push_back(loader);
    loader->start();
}

void CDSoundEngine::asynchLoaderFinished(CDAsynchBufferLoader* loader)
{
    auto found = std::find(_asynchLoaders.begin(), _asynchLoaders.end(), loader);
    // A loader no longer in the list is ignored, so it is not released twice.
    if (found == _asynchLoaders.end())
    {
        return;
    }
    _asynchLoaders.erase(found);
    asynchLoadProgress_ = 1.0f;
    // The loader may be the last thing the observers see of it: keep it through the notice.
    lantern::CCNotificationCenter::sharedNotificationCenter()->postNotification("kCDN_AsynchLoadComplete");
    loader->release();
}

}
