#ifndef LANTERN_AUDIO_CDSOUNDENGINE_H
#define LANTERN_AUDIO_CDSOUNDENGINE_H

// The effects engine: owns the OpenAL device and context, a growable table of buffers that
// hold decoded effects, up to 32 sources and the groups that share them. A play re-points a
// source at a buffer; the effect id callers get back is that source's OpenAL name.

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "LanternAudio/CDAudioInterruptProtocol.h"

namespace LanternAudio {

class CDAsynchBufferLoader;
class CDSoundSource;

// Effect ids that name no source.
const ALuint kCDEffectNotPlayed = 0xFEEDBAB;
const ALuint kCDNoSourceAvailable = 0xFEEDFAC;

const int CD_SOURCE_LIMIT = 32;
const int CD_BUFFERS_START = 64;
const int CD_BUFFERS_INCREMENT = 16;

enum bufferState
{
    CD_BS_EMPTY = 0,
    CD_BS_LOADED = 1,
    CD_BS_FAILED = 2,
};

struct bufferInfo
{
    ALuint alBufferName = 0;
    int state = CD_BS_EMPTY;
    void* data = nullptr;  // always null: OpenAL keeps its own copy
    ALenum format = 0;
    ALsizei sizeInBytes = 0;
    ALsizei frequencyInHz = 0;
};

struct sourceInfo
{
    bool usable = false;
    ALuint alSourceName = 0;
    ALuint attachedBufferName = 0;
};

struct sourceGroup
{
    int nextIndex = 0;
    int probeIndex = 0;
    int totalSources = 0;
    bool silenced = false;
    bool nonInterruptible = false;
    // (source index << 1) | locked, one word per member.
    std::vector<int> sourceStatuses;
};

// A file to load into a buffer id off the main thread.
struct CDBufferLoadRequest
{
    int soundId;
    std::string filePath;
};

// Buffers may be filled from the asynchronous loader's thread: every use of the buffer table,
// and of the sources' attached buffers, holds _mutexBufferLoad. The rest is main-thread only.
class CDSoundEngine : public CDAudioInterruptProtocol
{
public:
    // Opens the device and creates contexts on it; tests swap them for a device they mix
    // themselves, or to see a failure. Null restores OpenAL's own.
    using DeviceOpener = ALCdevice* (*)(const ALCchar* name);
    using ContextCreator = ALCcontext* (*)(ALCdevice* device, const ALCint* attributes);

    // Takes effect for engines created afterwards.
    static void setMixerSampleRate(float sampleRate);
    static float mixerSampleRate();
    static void setDeviceOpener(DeviceOpener opener);
    static void setContextCreator(ContextCreator creator);
    // A context on the engine's device through the creator in use, as the music players make theirs.
    static ALCcontext* createContext(ALCdevice* device);

    CDSoundEngine();
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);
    float bufferDurationInSeconds(int soundId);

    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    float masterGain();
    void setMasterGain(float gain);
    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    // Replaces the groups: group g holds the next counts[g] sources.
    void defineSourceGroups(const std::vector<int>& counts);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId);
    // Logs every group, its flags and its members' statuses.
    void _dumpSourceGroupsInfo();

    // A handle on a source of the group, locked for it and holding soundId's buffer at pitch 1,
    // pan 0, gain 1, not looping; autoreleased. Null when no source or buffer is to be had.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    // Handles call these: attaching another buffer, and letting their source go.
    bool soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId);
    void soundSourcePreRelease(CDSoundSource* soundSource);

    // Loads the files on a thread of their own; the progress runs from 0 to 1, and
    // "kCDN_AsynchLoadComplete" is posted on the main thread at the end.
    void loadBuffersAsynchronously(const std::vector<CDBufferLoadRequest>& loadRequests);
    // The main thread's check of a loader that has ended.
    void asynchLoaderFinished(CDAsynchBufferLoader* loader);

    ALCcontext* openALContext() const { return context; }
    ALCdevice* openALDevice() const { return device; }
    ALenum lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    bool getGainWorks() const { return getGainWorks_; }
    int sourceTotal() const { return sourceTotal_; }
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    int bufferTotal() const;
    float asynchLoadProgress() const { return asynchLoadProgress_; }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_ = progress; }
    void addAsynchLoadProgress(float step);

private:
    bool openAL();
    void closeAL();
    void generateBuffers(int first, int last);
    void generateSources();
    bool setUpSourceGroups(const std::vector<int>& counts);
    void freeSourceGroups();
    bool growBuffers(int soundId);
    // The unlocked forms, for callers that hold _mutexBufferLoad.
    bool unloadBufferLocked(int soundId);
    bool validateBufferIdLocked(int soundId);
    ALuint playSoundLocked(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                           bool* badContext);
    void lockSource(int sourceIndex, bool lock);
    int sourceIndexForSourceGroup(int sourceGroupId);
    bool sourceIsPlaying(ALuint sourceName);
    void testGetGain();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    mutable std::mutex _mutexBufferLoad;
    std::vector<bufferInfo> _buffers;
    sourceInfo _sources[CD_SOURCE_LIMIT];
    std::vector<sourceGroup> _sourceGroups;
    int sourceTotal_ = 0;
    bool functioning_ = false;
    std::atomic<ALenum> lastErrorCode_{AL_NO_ERROR};
    bool getGainWorks_ = false;
    float _preMuteGain = 1.0f;
    bool mute_ = false;
    bool enabled_ = true;
    std::atomic<float> asynchLoadProgress_{0};
    std::vector<CDSoundSource*> _soundSources;  // live handles, not retained
    std::vector<CDAsynchBufferLoader*> _asynchLoaders;  // retained until they end
};

}

#endif
