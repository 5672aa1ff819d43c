/*
 * Builds Ogg test files, some by hand and some through libraries. It assembles Vorbis headers bit
 * by bit from codebook descriptions, pages silent Vorbis and empty Opus streams through libogg,
 * and writes raw page headers, an ID3 prefix, and libsndfile-encoded audio of a synthetic
 * plucked-string signal. BitWriter packs each field, the builders hand whole packets to packetIn,
 * and flushPages drains the libogg stream into one buffer. Each builder initialises and clears its
 * own ogg_stream_state. resealOggPage recomputes a page's CRC after edits, and vorbisfileSamples
 * decodes a file back to interleaved 16-bit samples.
 */
#include "OggVorbisFixtures.h"

#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace lantern_test {

namespace {

// Vorbis fields, packed from the least significant bit of each byte up.
class BitWriter
{
public:
    // m_bits counts the bits written so far, and a new zero byte is appended at each byte
    // boundary. Bit i of value lands at bit m_bits % 8, so putting 5 in 3 bits and then 1 in 1 bit
    // yields the byte 0x0D. Bits of value above bits are dropped.
    void put(uint64_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_bits)
        {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<unsigned char>(((value >> i) & 1) << (m_bits % 8));
        }
    }
    void putText(const std::string& text)
    {
        for (unsigned char c : text)
            put(c, 8);
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    uint64_t m_bits = 0;
};

// Counts bits up to the highest set one: 0 gives 0, 255 gives 8, and 256 gives 9.
int bitsOf(uint64_t value)
{
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The largest r with r^dimensions <= entries.
uint64_t latticeValues(uint32_t entries, uint32_t dimensions)
{
    // Tries r + 1 = 1, 2, and so on. With 256 entries in 2 dimensions, 16^2 = 256 still fits and
    // 17^2 = 289 does not, so the result is 16.
    uint64_t r = 0;
    for (;; ++r) {
        double power = 1;
        for (uint32_t i = 0; i < dimensions && power <= entries; ++i)
            power *= static_cast<double>(r + 1);
        if (power > entries)
            return r;
    }
}

// What the identification header and the setup's one mode say of the stream.
struct StreamFormat
{
    int channels = 1;
    uint32_t rate = 8000;
    int shortBlockBits = 8;   // blocks of 256
    int longBlockBits = 11;   // blocks of 2048
    bool longBlocks = false;  // the mode's blocks
};

Bytes identificationHeader(const StreamFormat& format = StreamFormat())
{
    BitWriter w;
    w.putText(std::string("\x01vorbis", 7));
    w.put(0, 32);  // version
    w.put(static_cast<uint64_t>(format.channels), 8);
    w.put(format.rate, 32);
    for (int i = 0; i < 3; ++i)
        w.put(0, 32);  // bit rates
    w.put(static_cast<uint64_t>(format.shortBlockBits), 4);
    w.put(static_cast<uint64_t>(format.longBlockBits), 4);
    // The framing bit that ends the header.
    w.put(1, 1);
    return w.bytes();
}

Bytes commentHeader(const std::string& vendor)
{
    BitWriter w;
    w.putText(std::string("\x03vorbis", 7));
    // The vendor's length and bytes come first, then a count of zero user comments, then the
    // framing bit.
    w.put(vendor.size(), 32);
    w.putText(vendor);
    w.put(0, 32);
    w.put(1, 1);
    return w.bytes();
}

void putCodebook(BitWriter& w, const Codebook& book)
{
    // The codebook sync pattern comes first, then dimensions in 16 bits and entries in 24.
    w.put(0x564342, 24);
    w.put(book.dimensions, 16);
    w.put(book.entries, 24);
    // Every entry one length, the shortest whose codewords number at least the entries.
    const int length = std::max(1, bitsOf(book.entries - 1));
    if (book.lengths == Codebook::kOrdered) {
        w.put(1, 1);
        w.put(length - 1, 5);
        // In ordered form the count at a length takes ilog of the entries left, which is
        // bitsOf(entries) here because every entry sits at the first length.
        w.put(book.entries, bitsOf(book.entries));
    } else {
        const bool sparse = book.lengths == Codebook::kSparse;
        w.put(0, 1);
        // In sparse form each entry carries a present bit before its length.
        w.put(sparse, 1);
        for (uint32_t i = 0; i < book.entries; ++i) {
            if (sparse)
                w.put(1, 1);
            w.put(length - 1, 5);
        }
    }
    w.put(book.lookup, 4);
    if (book.lookup == 0)
        return;
    w.put(0, 32);  // minimum
    w.put(0, 32);  // delta
    w.put(0, 4);   // values of one bit
    w.put(0, 1);
    // Lookup type 1 stores latticeValues values, and any other nonzero type stores entries *
    // dimensions values. Each value here is a single zero bit.
    const uint64_t values = book.lookup == 1 ? latticeValues(book.entries, book.dimensions)
                                             : static_cast<uint64_t>(book.entries) * book.dimensions;
    for (uint64_t i = 0; i < values; ++i)
        w.put(0, 1);
}

// One of each of the rest of a setup, all over the first book.
void putSetupRest(BitWriter& w, bool longBlocks)
{
    w.put(0, 6);  // one time-domain transform
    w.put(0, 16);
    w.put(0, 6);  // one floor of type 1, without partitions
    w.put(1, 16);
    w.put(0, 5);
    w.put(0, 2);
    // The floor's multiplier field is 0 and its range bits are 8. With no partitions it lists no
    // points.
    w.put(8, 4);
    w.put(0, 6);  // one residue of type 0
    w.put(0, 16);
    // The residue's begin, end and partition size, each in 24 bits and all zero, followed by one
    // classification over book 0 without cascade bits.
    for (int i = 0; i < 3; ++i)
        w.put(0, 24);
    w.put(0, 6);
    w.put(0, 8);
    w.put(0, 4);
    w.put(0, 6);  // one mapping of one submap, without coupling
    w.put(0, 16);
    // Neither the submap flag nor the coupling flag is set, and the two reserved bits are zero.
    w.put(0, 4);
    w.put(0, 24);
    w.put(0, 6);  // one mode
    w.put(longBlocks ? 1 : 0, 1);
    // Window type, transform type and mapping number, all zero, then the framing bit.
    w.put(0, 16 + 16 + 8);
    w.put(1, 1);
}

Bytes setupHeader(const std::vector<Codebook>& books, bool complete, bool longBlocks = false)
{
    BitWriter w;
    w.putText(std::string("\x05vorbis", 7));
    // The count is stored minus one, so books must not be empty. 255 books are stored as 254.
    w.put(books.size() - 1, 8);
    for (const Codebook& book : books)
        putCodebook(w, book);
    // When the setup is not complete, it ends right after the codebooks.
    if (complete)
        putSetupRest(w, longBlocks);
    return w.bytes();
}

// The first packet, number 0, is flagged as the beginning of the stream. ogg_stream_packetin
// copies the bytes into the stream's own buffer, so the local copy may be destroyed on return.
void packetIn(ogg_stream_state& stream, Bytes packet, long number, int64_t granule = 0, bool last = false)
{
    ogg_packet p;
    std::memset(&p, 0, sizeof(p));
    p.packet = packet.data();
    p.bytes = static_cast<long>(packet.size());
    p.b_o_s = number == 0;
    p.e_o_s = last;
    p.granulepos = granule;
    p.packetno = number;
    ogg_stream_packetin(&stream, &p);
}

void flushPages(ogg_stream_state& stream, Bytes& out)
{
    ogg_page page;
    // Pages of about 4 KiB, as encoders write them.
    while (ogg_stream_flush_fill(&stream, &page, 4096) != 0) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
}

}

Bytes vorbisHeaders(const std::vector<Codebook>& books, bool complete, uint32_t serial, const std::string& vendor)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    Bytes out;
    packetIn(stream, identificationHeader(), 0);
    // The identification packet is flushed onto a page of its own before the comment and setup
    // packets, which then share the following pages.
    flushPages(stream, out);
    packetIn(stream, commentHeader(vendor), 1);
    packetIn(stream, setupHeader(books, complete), 2);
    flushPages(stream, out);
    ogg_stream_clear(&stream);
    return out;
}

Bytes stackOverflowingVorbis()
{
    // A single codebook, followed by the rest of the setup.
    return vorbisHeaders({Codebook{8388607}}, true);
}

Bytes gigabyteVorbis()
{
    // Two hundred fifty-five copies of one codebook, the most the 8-bit count holds, with no rest
    // of the setup after them.
    return vorbisHeaders(std::vector<Codebook>(255, Codebook{8388607}), false);
}

Bytes silentVorbisPackets(int packets)
{
    StreamFormat format;
    format.channels = 2;
    format.rate = 44100;
    // Long blocks are 2^13 = 8192 samples, while short blocks stay at 256.
    format.longBlockBits = 13;
    format.longBlocks = true;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    Bytes out;
    packetIn(stream, identificationHeader(format), 0);
    flushPages(stream, out);
    packetIn(stream, commentHeader(""), 1);
    packetIn(stream, setupHeader({Codebook{256}}, true, true), 2);
    flushPages(stream, out);
    // An audio packet, its mode's one mode of long blocks, and each channel's floor unused.
    // Each block after the first adds half a block of samples.
    const int64_t samplesPerBlock = (int64_t{1} << format.longBlockBits) / 2;
    for (int i = 0; i < packets; ++i)
        packetIn(stream, Bytes{0}, 3 + i, i * samplesPerBlock, i + 1 == packets);
    flushPages(stream, out);
    ogg_stream_clear(&stream);
    return out;
}

Bytes emptyOpusPackets(int packets)
{
    // Two channels, no pre-skip, 48 kHz, no gain, the mapping of mono and stereo streams.
    Bytes head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0};
    Bytes tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    Bytes out;
    packetIn(stream, head, 0);
    flushPages(stream, out);
    packetIn(stream, tags, 1);
    flushPages(stream, out);
    // Configuration 31 (20 ms frames), stereo, any number of frames; six frames of one
    // size, which the packet's two bytes leave at nothing.
    const int64_t samplesPerPacket = 6 * 960;
    for (int i = 0; i < packets; ++i)
        packetIn(stream, Bytes{0xFF, 6}, 2 + i, (i + 1) * samplesPerPacket, i + 1 == packets);
    flushPages(stream, out);
    ogg_stream_clear(&stream);
    return out;
}

Bytes behindId3Tag(const Bytes& body, const Bytes& file)
{
    // The tag's size in four bytes of seven bits each.
    const size_t size = body.size();
    // A 300-byte body gives size bytes 0, 0, 2, 44, since 300 = 2 * 128 + 44.
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, static_cast<unsigned char>((size >> 21) & 0x7F),
                    static_cast<unsigned char>((size >> 14) & 0x7F), static_cast<unsigned char>((size >> 7) & 0x7F),
                    static_cast<unsigned char>(size & 0x7F)};
    tagged.insert(tagged.end(), body.begin(), body.end());
    tagged.insert(tagged.end(), file.begin(), file.end());
    return tagged;
}

namespace {

Bytes oggPageHeader(const std::vector<unsigned char>& lacing)
{
    Bytes header = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x4C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // One segment-count byte follows, then the lacing values, so the header is 27 bytes plus one
    // per value.
    header.push_back(static_cast<unsigned char>(lacing.size()));
    header.insert(header.end(), lacing.begin(), lacing.end());
    return header;
}

}

Bytes cutOggPageHeader()
{
    // The header alone declares 255 * 255 = 65025 body bytes, and none follow.
    return oggPageHeader(std::vector<unsigned char>(255, 255));
}

Bytes oggPageHeaderOver(const Bytes& body)
{
    // One 255 goes in per full 255 bytes, then the remainder. A 600-byte body gives 255, 255, 90,
    // and a body that is a multiple of 255 ends in a 0.
    std::vector<unsigned char> lacing(body.size() / 255, 255);
    lacing.push_back(static_cast<unsigned char>(body.size() % 255));
    Bytes header = oggPageHeader(lacing);
    Bytes page = header;
    page.insert(page.end(), body.begin(), body.end());
    // The checksum covers both header and body, so the body is joined on to compute it and then
    // cut away again.
    resealOggPage(page, 0);
    return Bytes(page.begin(), page.begin() + static_cast<long>(header.size()));
}

std::vector<size_t> oggPageOffsets(const Bytes& file)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::vector<size_t> offsets;
    size_t at = 0;
    ogg_page page;
    // ogg_sync_pageseek returns a page's length when a page starts at the current position, a
    // negative count of skipped bytes otherwise, and 0 when the data runs out. Both nonzero cases
    // advance at, so each recorded offset is where a page begins.
    for (long n; (n = ogg_sync_pageseek(&sync, &page)) != 0;) {
        if (n > 0)
            offsets.push_back(at);
        at += static_cast<size_t>(std::labs(n));
    }
    ogg_sync_clear(&sync);
    return offsets;
}

void resealOggPage(Bytes& file, size_t offset)
{
    ogg_page page;
    page.header = file.data() + offset;
    // The header and body lengths come from the page's own segment table at byte 26, so file must
    // hold the whole page from offset. ogg_page_checksum_set then writes the CRC into file in
    // place.
    page.header_len = 27 + file[offset + 26];
    page.body = page.header + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < file[offset + 26]; ++i)
        page.body_len += file[offset + 27 + i];
    ogg_page_checksum_set(&page);
}

Bytes readSoundBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A path that can't be opened gives an empty result. The extra parentheses keep the
    // declaration from being parsed as a function.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeSoundBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Returns true only if opening and the whole write both succeeded. The file closes when out
    // leaves scope.
    return static_cast<bool>(out);
}

bool writeFloats(const std::string& path, int format, int channels, int sampleRate, const std::vector<float>& samples,
                 double quality)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The quality is set before any samples are written, and its result is unchecked.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

std::vector<float> pluckedStrings(int channels, int sampleRate, double seconds, float peak)
{
    const double notes[] = {196.0, 246.9, 293.7, 392.0, 329.6, 293.7, 246.9, 220.0};
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    std::vector<double> mix(frames * channels, 0.0);
    uint32_t noise = 12345;
    // Each note starts step frames after the one before and rings to the end. With 8 notes over 2
    // s at 44100 Hz, step is 11025, and note 3 starts at frame 33075.
    const size_t step = frames / (sizeof(notes) / sizeof(notes[0]));
    for (size_t n = 0; n < sizeof(notes) / sizeof(notes[0]); ++n) {
        // A string: a delay line of one period filled with noise, averaged as it goes round.
        std::vector<double> line(static_cast<size_t>(sampleRate / notes[n]));
        for (double& v : line) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 of 32 bits are scaled to -1..1.
            v = static_cast<double>(noise >> 8) / (1 << 24) * 2 - 1;
        }
        // pan cycles through 0, 0.5 and 1. Channel 0 gets 1.5 - pan and every other channel gets
        // pan + 0.5.
        const double pan = static_cast<double>(n % 3) / 2;
        for (size_t i = n * step, k = 0; i < frames; ++i, ++k) {
            const size_t at = k % line.size();
            const double out = line[at];
            // Averaging each sample with its neighbour, scaled just under one half, damps high
            // frequencies first and lets the note fade.
            line[at] = 0.498 * (line[at] + line[(at + 1) % line.size()]);
            for (int c = 0; c < channels; ++c)
                mix[i * channels + c] += out * (channels == 1 ? 1.0 : (c == 0 ? 1 - pan : pan) + 0.5);
        }
    }
    // A short echo, as a room would add.
    const size_t delay = static_cast<size_t>(0.03 * sampleRate) * channels;
    for (size_t i = delay; i < mix.size(); ++i)
        mix[i] += 0.3 * mix[i - delay];
    double largest = 0;
    for (double v : mix)
        largest = std::max(largest, std::fabs(v));
    std::vector<float> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<float>(mix[i] / largest * peak);
    return samples;
}

std::vector<short> vorbisfileSamples(const std::string& path, int* channels)
{
    std::vector<short> samples;
    OggVorbis_File file;
    // If opening fails, the result is empty and channels is left untouched.
    if (ov_fopen(path.c_str(), &file) != 0)
        return samples;
    *channels = ov_info(&file, -1)->channels;
    char buffer[8192];
    int section = 0;
    // ov_read is asked for little-endian (0), 16-bit (2), signed (1) samples. got is in bytes,
    // hence got / 2 shorts, and the loop stops at the end of the file or on an error.
    for (long got; (got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0;) {
        const short* s = reinterpret_cast<const short*>(buffer);
        samples.insert(samples.end(), s, s + got / 2);
    }
    ov_clear(&file);
    return samples;
}

}
