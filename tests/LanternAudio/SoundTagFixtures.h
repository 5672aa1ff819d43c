#ifndef LANTERN_TEST_SOUNDTAGFIXTURES_H
#define LANTERN_TEST_SOUNDTAGFIXTURES_H

// The tags taggers put round a sound file, made by code: ID3v2 tags before it (v2.3 and v2.4,
// a cover picture in one, a v2.4 footer), and an APEv2 tag and an ID3v1 tag after it.

#include <cstddef>

#include "OggVorbisFixtures.h"

namespace lantern_test {

// An ID3v2 tag of the major version (3 or 4) holding the frames, its size written seven bits
// a byte; with a footer (v2.4) when asked.
Bytes id3v2Tag(int version, const Bytes& frames, bool footer = false);
// An ID3v2.3 tag as a tagger writes it: a title, an artist and a JPEG cover of the bytes given.
Bytes coverArtTag(size_t pictureBytes);
// count small ID3v2 tags, v2.3 and v2.4 in turn, then the file.
Bytes behindTags(int count, const Bytes& file);

// The 128-byte ID3v1 tag, with a title.
Bytes id3v1Tag();
// An APEv2 tag of two items, with its header and its footer.
Bytes apeTag();

// The bytes, then the tail.
Bytes followedBy(Bytes bytes, const Bytes& tail);

}

#endif
