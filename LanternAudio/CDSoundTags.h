#ifndef LANTERN_AUDIO_CDSOUNDTAGS_H
#define LANTERN_AUDIO_CDSOUNDTAGS_H

// Where the stream of a sound file lies between the tags taggers put round it: past every
// ID3v2 tag at its start, however many, and before an APEv2 tag and an ID3v1 tag at its end;
// an Ogg stream ends with its last page, before any padding after it. The opener hands the
// decoders that range alone, so no tag reaches one, and a decoder never meets a tag where it
// looks for audio.

#include <cstdint>

#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDSoundTags
{
public:
    struct Range
    {
        uint64_t start = 0;
        uint64_t end = 0;
    };

    // The stream of data of the size. A leading tag that runs past the end leaves nothing:
    // what follows its header is no stream.
    static Range streamOf(const CDOggPageReader::ReadAt& read, uint64_t size);

private:
    static uint64_t startOf(const CDOggPageReader::ReadAt& read, uint64_t size);
    static uint64_t endOf(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t size);
    static uint64_t oggEndOf(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t end);
};

}

#endif
