#ifndef LANTERN_TEST_SOUNDTAGFIXTURES_H
#define LANTERN_TEST_SOUNDTAGFIXTURES_H

// The tags taggers put round a sound file, made by code: ID3v2 tags before it (v2.2, v2.3 and
// v2.4, a cover picture in one, a v2.4 footer, an extended header), and APE tags, a Lyrics3 block
// and an ID3v1 tag after it; and the metadata a FLAC tagger writes inside the stream.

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

// An ID3v2.2 tag: three-letter frames of three-byte sizes, and padding.
Bytes id3v22Tag();
// An ID3v2.3 tag flagged unsynchronised, with an extended header, a title and padding.
Bytes extendedUnsynchronisedTag();

// The 128-byte ID3v1 tag, with a title.
Bytes id3v1Tag();
// An APEv2 tag of two items, with its header and its footer.
Bytes apeTag();
// An APEv1 tag of one item: a footer and no header.
Bytes apeV1Tag();
// A Lyrics3 v2 block, which comes before an ID3v1 tag.
Bytes lyrics3Block();

// A FLAC file with comments, a JPEG picture of the bytes given and padding put after its
// stream information, as metaflac leaves them; empty when it is no FLAC file.
Bytes withFlacMetadata(const Bytes& flac, size_t pictureBytes);

// The bytes, then the tail.
Bytes followedBy(Bytes bytes, const Bytes& tail);

}

#endif
