#include "LanternAudio/CDOpenALSupport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "LanternAudio/CDSoundFile.h"
#include "platform/CCCommon.h"

namespace LanternAudio {

namespace {

// The file open, with at most two channels; false after the loader's log line otherwise.
bool openAtMostStereo(const std::string& path, CDSoundFile& file, const char* opener)
{
    std::string reason;
    const CDSoundFile::OpenResult opened = file.open(path, &reason);
    if (opened == CDSoundFile::kRefused)
    {
        lantern::CCLog("MyGetOpenALAudioData: %s refused: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    if (opened != CDSoundFile::kOpened)
    {
        lantern::CCLog("MyGetOpenALAudioData: %s FAILED, Error = %ld\n", opener, static_cast<long>(file.errorCode()));
        return false;
    }
    if (file.info().channels > 2)
    {
        lantern::CCLog("MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo\n");
        return false;
    }
    return true;
}

// 0 for the subtypes that are no integer or float PCM.
int pcmBits(int subtype)
{
    switch (subtype)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

bool isBigEndian(const SF_INFO& info)
{
    const int endian = info.format & SF_FORMAT_ENDMASK;
    if (endian == SF_ENDIAN_BIG)
    {
        return true;
    }
    // libsndfile reads RIFX as a big-endian WAV; AIFF is big-endian unless it says otherwise.
    return endian == SF_ENDIAN_FILE && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;
}

// The byte count of frames of channels samples of bytesPerSample, or -1 past the limit.
ALsizei decodedSize(sf_count_t frames, int channels, int bytesPerSample)
{
    // The frame count first: a header may claim up to SF_COUNT_MAX, which the product overflows.
    if (frames < 0 || frames > kMaxDecodedBytes)
    {
        return -1;
    }
    const sf_count_t bytes = frames * channels * bytesPerSample;
    if (bytes > kMaxDecodedBytes)
    {
        return -1;
    }
    return static_cast<ALsizei>(bytes);
}

// decodedSize, with the loaders' log line when the file holds too much.
ALsizei decodedSizeOrRefuse(const std::string& path, const SF_INFO& info, int bytesPerSample)
{
    const ALsizei size = decodedSize(info.frames, info.channels, bytesPerSample);
    if (size < 0)
    {
        lantern::CCLog("MyGetOpenALAudioData: %s holds more than %d bytes of audio, refused", path.c_str(),
                       kMaxDecodedBytes);
    }
    return size;
}

// Frames read at a time: memory follows what the file really holds, not what it claims.
const sf_count_t kReadChunkFrames = 16384;

// The file's samples as 16 bits, read chunk by chunk up to the frames its header claims
// (checked against the limit before); false when reading fails, the samples read so far kept.
bool readShorts(CDSoundFile& file, std::vector<short>& samples)
{
    const SF_INFO& info = file.info();
    sf_count_t framesLeft = info.frames;
    while (framesLeft > 0)
    {
        const sf_count_t chunk = std::min(framesLeft, kReadChunkFrames);
        const size_t have = samples.size();
        samples.resize(have + static_cast<size_t>(chunk) * info.channels);
        const sf_count_t got = file.readFrames(samples.data() + have, chunk);
        samples.resize(have + static_cast<size_t>(got) * info.channels);
        if (file.error() != SF_ERR_NO_ERROR)
        {
            return false;
        }
        if (got < chunk)
        {
            break;
        }
        framesLeft -= got;
    }
    return true;
}

}

char* CDGetOpenALAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                           ALsizei* outSampleRate)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    {
        std::string extension = path.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!extension.empty() && extension != "wav")
        {
            return CDloadCafAudioData(path, outDataSize, outDataFormat, outSampleRate);
        }
    }
    return CDloadWaveAudioData(path, outDataSize, outDataFormat, outSampleRate);
}

char* CDloadWaveAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate)
{
    CDSoundFile file;
    if (!openAtMostStereo(path, file, "AudioFileOpenURL"))
    {
        return nullptr;
    }
    const SF_INFO& info = file.info();
    const int bits = pcmBits(info.format & SF_FORMAT_SUBMASK);
    if (bits == 0 || isBigEndian(info))
    {
        lantern::CCLog("MyGetOpenALAudioData - Unsupported Format, must be little-endian PCM\n");
        return nullptr;
    }
    if (bits != 8 && bits != 16)
    {
        lantern::CCLog("MyGetOpenALAudioData - Unsupported Format, must be 8 or 16 bit PCM\n");
        return nullptr;
    }
    const int bytesPerSample = bits / 8;
    std::vector<short> samples;
    if (decodedSizeOrRefuse(path, info, bytesPerSample) < 0)
    {
        return nullptr;
    }
    // What a broken file still gave is played, as its bytes read.
    readShorts(file, samples);
    const size_t count = samples.size();
    char* data = new char[std::max<size_t>(count * bytesPerSample, 1)]();
    if (bits == 16)
    {
        std::copy(samples.begin(), samples.end(), reinterpret_cast<short*>(data));
    }
    else
    {
        // OpenAL's 8-bit samples are unsigned; libsndfile widened them by 8 bits.
        for (size_t i = 0; i < count; ++i)
        {
            data[i] = static_cast<char>((samples[i] >> 8) + 128);
        }
    }
    *outDataSize = static_cast<ALsizei>(count * bytesPerSample);
    if (info.channels == 1)
    {
        *outDataFormat = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    else
    {
        *outDataFormat = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    }
    *outSampleRate = info.samplerate;
    return data;
}

char* CDloadCafAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                         ALsizei* outSampleRate)
{
    CDSoundFile file;
    if (!openAtMostStereo(path, file, "ExtAudioFileOpenURL"))
    {
        return nullptr;
    }
    const SF_INFO& info = file.info();
    std::vector<short> samples;
    if (decodedSizeOrRefuse(path, info, 2) < 0)
    {
        return nullptr;
    }
    if (!readShorts(file, samples))
    {
        lantern::CCLog("MyGetOpenALAudioData: ExtAudioFileRead FAILED, Error = %ld\n",
                       static_cast<long>(file.error()));
        return nullptr;
    }
    // The frames the file holds: a header claiming more adds no silence to pay for.
    const size_t size = samples.size() * sizeof(short);
    char* data = new char[std::max<size_t>(size, 1)]();
    std::copy(samples.begin(), samples.end(), reinterpret_cast<short*>(data));
    *outDataSize = static_cast<ALsizei>(size);
    *outDataFormat = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *outSampleRate = info.samplerate;
    return data;
}

}
