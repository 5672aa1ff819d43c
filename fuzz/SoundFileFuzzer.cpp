// Reads the input as a sound file, as the music and the effects read theirs: the music's
// stream decoder opens it, reads on round its loops, seeks and reads again; the effects'
// decoders read it whole, as a WAV and as any other file. Each opens it through the tag walk
// and the Vorbis and FLAC header checks of the stream between the tags, which also read the
// bytes alone, as the search for MPEG frames behind bytes before them does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "LanternAudio/CDOpenALSupport.h"
#include "LanternAudio/CDFlacHeaderCheck.h"
#include "LanternAudio/CDMpegFrames.h"
#include "LanternAudio/CDSoundTags.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "LanternAudio/CDVorbisHeaderCheck.h"

namespace {

// A few of the music's buffers: reads that end quickly, while a read that never ends hangs.
const long long kChunkFrames = 4096;
const int kReads = 8;

void stream(const std::string& path)
{
    LanternAudio::CDStreamDecoder decoder;
    std::string error;
    if (!decoder.open(path, &error))
    {
        return;
    }
    std::vector<short> out(static_cast<size_t>(kChunkFrames) * decoder.channels());
    decoder.setLoopsLeft(-1);
    for (int i = 0; i < kReads && !decoder.atEnd(); ++i)
    {
        decoder.read(out.data(), kChunkFrames);
    }
    decoder.seek(decoder.knownFrames() / 2);
    decoder.setLoopsLeft(1);
    decoder.read(out.data(), kChunkFrames);
    // Past what was read: towards a frame of a stream of unwritten length, or its end.
    decoder.seek(decoder.knownFrames() + kChunkFrames);
    decoder.read(out.data(), kChunkFrames);
}

void whole(const std::string& path)
{
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    char* data = LanternAudio::CDGetOpenALAudioData(path, &size, &format, &rate);
    lantern_fuzz::checkAndFree(reinterpret_cast<unsigned char*>(data), data ? size : 0);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using LanternAudio::CDOggPageReader;
    const LanternAudio::CDSoundTags::Range range = LanternAudio::CDSoundTags::streamOf(CDOggPageReader::readerOf(data, size), size);
    const uint8_t* between = data + range.start;
    const size_t length = static_cast<size_t>(range.end - range.start);
    std::string reason;
    LanternAudio::CDVorbisHeaderCheck::acceptsBytes(between, length, &reason);
    LanternAudio::CDFlacHeaderCheck::accepts(CDOggPageReader::readerOf(between, length), length, &reason);
    uint64_t frames = 0;
    LanternAudio::CDMpegFrames::Cramped cramped;
    LanternAudio::CDMpegFrames::find(CDOggPageReader::readerOf(between, length), length,
                                     LanternAudio::CDMpegFrames::kNamedWithin, &frames, &cramped);
    const std::string path = lantern_fuzz::writeInput(data, size, ".sound");
    stream(path);
    whole(path);
    whole(lantern_fuzz::writeInput(data, size, ".wav"));
    return 0;
}
