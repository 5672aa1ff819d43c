#ifndef LANTERN_AUDIO_CDID3TAGS_H
#define LANTERN_AUDIO_CDID3TAGS_H

// Where libsndfile looks for what a sound file is: past the ID3v2 tags at its start, each
// skipped by the size its header gives, with no search after them. libsndfile reads the
// size's four bytes seven bits each; a hostile tag may mean them as eight, so the header
// checks look past the tags both ways.

#include <array>
#include <cstdint>

#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDId3Tags
{
public:
    // Tags libsndfile skips before it looks: many more than a file carries.
    static const int kMaxTags = 16;

    // The offset past the tags at the start of the data, their sizes read seven bits a byte
    // and eight; both 0 for data that starts with no tag.
    static std::array<uint64_t, 2> ends(const CDOggPageReader::ReadAt& read);

private:
    static uint64_t end(const CDOggPageReader::ReadAt& read, bool sevenBits);
};

}

#endif
