#ifndef LANTERN_AUDIO_CDFLACHEADERCHECK_H
#define LANTERN_AUDIO_CDFLACHEADERCHECK_H

// Walks the metadata blocks of a FLAC stream (a file's stream within its tags, all libsndfile
// is handed) before libsndfile hands it to libFLAC, which allocates what a block claims, up to
// 16 MiB, before reading it: a 229-byte file claimed 16 MiB three times over. A stream whose
// blocks do not lie within it is refused; libFLAC could not read it anyway. An Ogg stream whose first
// packet is FLAC is refused unread: libsndfile hands the whole file to libFLAC as a bare
// stream, which finds the marker inside the page and takes the page headers after it for
// metadata blocks, allocating what they claim, before libsndfile refuses the file.

#include <cstdint>
#include <string>

#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDFlacHeaderCheck
{
public:
    // True when the data is no FLAC stream, or each of its metadata blocks ends within it;
    // false with the reason otherwise, and for an Ogg FLAC stream.
    static bool accepts(const CDOggPageReader::ReadAt& read, uint64_t size, std::string* reason);

private:
    static bool firstOggPacketIsFlac(const CDOggPageReader::ReadAt& read, uint64_t size);
    static bool blocksWithin(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t size, std::string* reason);
};

}

#endif
