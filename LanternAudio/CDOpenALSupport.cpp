#include "LanternAudio/CDOpenALSupport.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "LanternAudio/CDSoundBudget.h"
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
    if (file.info().channels < 1)
    {
        lantern::CCLog("MyGetOpenALAudioData: %s FAILED, Error = %ld\n", opener, static_cast<long>(SF_ERR_MALFORMED_FILE));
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

// The frames of channels samples of bytesPerSample that the limit holds.
sf_count_t framesWithin(int channels, int bytesPerSample)
{
    return kMaxDecodedBytes / (static_cast<sf_count_t>(channels) * bytesPerSample);
}

void logPastTheLimit(const std::string& path)
{
    lantern::CCLog("MyGetOpenALAudioData: %s holds more than %d bytes of audio, refused", path.c_str(),
                   kMaxDecodedBytes);
}

// Frames decoded at a time: a document's budget is charged for each as it is decoded, so
// a spent budget stops a decode within a chunk.
const sf_count_t kReadChunkFrames = 16384;

// A block of decoded samples, written once through: backed by huge pages where the system
// offers them, a page fault for each 2 MiB in place of one for each 4 KiB (on a loaded
// virtual machine the faults of 32 MiB of small pages cost ten times its decode).
char* newSampleBlock(size_t bytes)
{
    char* block = new char[bytes];
    const uintptr_t kHugePage = uintptr_t{2} << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    if (end > begin)
    {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return block;
}

// A file's samples as 16 bits, in the one block handed to the caller.
struct Samples
{
    std::unique_ptr<char[]> block;
    size_t count = 0;         // samples read into it
    bool pastLimit = false;   // the file holds more than the limit
    bool overBudget = false;  // the document's sounds took more than their budget
    bool failed = false;      // a read failed: what was read before is kept
};

// Reads the file's frames as 16 bits, to its end but no further than the frames its header
// gives or, where it gives none, than limitFrames. The block is sized once for those and left
// uninitialised: only what the file fills is ever touched, so memory follows what the file
// holds, and each sample is written once.
Samples readSamples(CDSoundFile& file, sf_count_t limitFrames)
{
    const size_t channels = static_cast<size_t>(file.info().channels);
    const size_t frameBytes = channels * sizeof(short);
    const sf_count_t known = file.knownFrames();
    // Past a count nothing is read: libFLAC would take a tag or padding there for a frame
    // whose sync it lost. Without one, a frame past the limit shows the file holds more.
    const sf_count_t wanted = known >= 0 ? std::min(known, limitFrames) : limitFrames + 1;
    Samples samples;
    samples.block.reset(newSampleBlock(static_cast<size_t>(wanted) * frameBytes));
    sf_count_t done = 0;
    while (done < wanted)
    {
        const sf_count_t chunk = std::min(kReadChunkFrames, wanted - done);
        short* out = reinterpret_cast<short*>(samples.block.get()) + static_cast<size_t>(done) * channels;
        const sf_count_t got = file.readFrames(out, chunk);
        done += got;
        if (!CDSoundBudget::take(static_cast<unsigned long long>(got) * frameBytes))
        {
            samples.overBudget = true;
            break;
        }
        // The end, also where the decoder met bytes past a stream of unwritten length that it
        // could not take for audio (padding, a tag), which libFLAC reports as a sync lost.
        if (got < chunk)
        {
            break;
        }
        if (file.error() != SF_ERR_NO_ERROR)
        {
            samples.failed = true;
            break;
        }
    }
    samples.pastLimit = done > limitFrames;
    samples.count = static_cast<size_t>(std::min(done, limitFrames)) * channels;
    return samples;
}

// The samples; none when the file holds more than the limit (after the loaders' line) or
// its document's sounds took their budget (after the budget's line, if it was the first).
bool readWithinLimit(const std::string& path, CDSoundFile& file, int bytesPerSample, Samples* samples)
{
    const sf_count_t limit = framesWithin(file.info().channels, bytesPerSample);
    if (file.knownFrames() > limit)
    {
        logPastTheLimit(path);
        return false;
    }
    *samples = readSamples(file, limit);
    // One line: the budget's, where the chunk that passed the limit also spent it.
    if (samples->overBudget)
    {
        return false;
    }
    if (samples->pastLimit)
    {
        logPastTheLimit(path);
        return false;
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
    Samples samples;
    if (!readWithinLimit(path, file, bytesPerSample, &samples))
    {
        return nullptr;
    }
    // What a broken file still gave is played, as its bytes read.
    const size_t count = samples.count;
    if (bits == 8)
    {
        // OpenAL's 8-bit samples are unsigned; libsndfile widened them by 8 bits. Narrowed in
        // place: each byte lands at or before the sample it comes from.
        const short* wide = reinterpret_cast<const short*>(samples.block.get());
        char* narrow = samples.block.get();
        for (size_t i = 0; i < count; ++i)
        {
            narrow[i] = static_cast<char>((wide[i] >> 8) + 128);
        }
    }
    char* data = samples.block.release();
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
    Samples samples;
    if (!readWithinLimit(path, file, 2, &samples))
    {
        return nullptr;
    }
    if (samples.failed)
    {
        lantern::CCLog("MyGetOpenALAudioData: ExtAudioFileRead FAILED, Error = %ld\n",
                       static_cast<long>(file.error()));
        return nullptr;
    }
    // The frames the file holds: a header claiming more adds no silence to pay for.
    *outDataSize = static_cast<ALsizei>(samples.count * sizeof(short));
    *outDataFormat = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *outSampleRate = info.samplerate;
    return samples.block.release();
}

}
