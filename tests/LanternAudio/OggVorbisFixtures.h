#ifndef LANTERN_TEST_OGGVORBISFIXTURES_H
#define LANTERN_TEST_OGGVORBISFIXTURES_H

// Ogg Vorbis files made by code: header streams whose setup declares the codebooks asked for
// (paged by libogg), loud sounds written through libsndfile, and libvorbisfile's decoding
// of a file as the reference a decoder is held to.

#include <cstdint>
#include <string>
#include <vector>

namespace lantern_test {

typedef std::vector<unsigned char> Bytes;

struct Codebook
{
    // How the book lays out its codeword lengths.
    enum Lengths
    {
        kOrdered,  // runs of one length: millions of entries in a few bits
        kSparse,
        kPlain,
    };
    uint32_t entries;
    uint32_t dimensions = 1;
    Lengths lengths = kOrdered;
    int lookup = 0;  // 0: none; 1: a lattice; 2: a value for each entry and dimension
};

// The three headers of a mono 8000 Hz Vorbis stream, on Ogg pages of the serial: the
// identification header alone on the first page, then the comment (with the vendor) and
// the setup header, which declares the books and, when complete, the rest of a setup
// libvorbis takes (one floor, residue, mapping and mode over the first book).
Bytes vorbisHeaders(const std::vector<Codebook>& books, bool complete, uint32_t serial = 1,
                    const std::string& vendor = "");

// One book of 8,388,607 entries in a complete header: libvorbis overflows its stack setting it up.
Bytes stackOverflowingVorbis();
// 255 books of 8,388,607 entries, cut after them: libvorbis allocates 2 GB before it fails.
Bytes gigabyteVorbis();

// Stereo Ogg Vorbis at 44.1 kHz of audio packets one byte long, each a long block (8,192)
// of silence: 2,040 of them, 4.5 KB, decode to 33 MB, just under the effects' cap.
Bytes silentVorbisPackets(int packets);
// Stereo Ogg Opus at 48 kHz of audio packets two bytes long, each six empty frames of 20 ms:
// 1,456 of them, 4.6 KB, decode to 32 MiB, just under the effects' cap.
Bytes emptyOpusPackets(int packets);

// An ID3v2.3 tag holding the body, then the file.
Bytes behindId3Tag(const Bytes& body, const Bytes& file);
// An Ogg page header of 255 segments of 255 bytes, its body missing: a walk from the start
// of a file meets a page cut short by the end of the file.
Bytes cutOggPageHeader();
// The header of an Ogg page whose body is the bytes, checksummed over them: put in a tag
// before them, the page spans the tag's end.
Bytes oggPageHeaderOver(const Bytes& body);

// The offsets of the Ogg pages in the bytes, in order.
std::vector<size_t> oggPageOffsets(const Bytes& file);
// Sets the checksum of the page at the offset again, after a change to it.
void resealOggPage(Bytes& file, size_t offset);

Bytes readSoundBytes(const std::string& path);
bool writeSoundBytes(const std::string& path, const Bytes& bytes);

// Writes interleaved float samples in the format; quality (0 to 1) for the lossy formats.
// Float and Vorbis data take floats past +-1 as they are: libsndfile scales neither.
bool writeFloats(const std::string& path, int format, int channels, int sampleRate, const std::vector<float>& samples,
                 double quality = 0.4);

// Plucked strings (a Karplus-Strong melody with a little reverberation), interleaved, whose
// largest sample is peak.
std::vector<float> pluckedStrings(int channels, int sampleRate, double seconds, float peak);

// The file decoded by libvorbisfile to 16 bits, which saturates at full scale.
std::vector<short> vorbisfileSamples(const std::string& path, int* channels);

}

#endif
