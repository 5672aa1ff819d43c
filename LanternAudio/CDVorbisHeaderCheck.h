#ifndef LANTERN_AUDIO_CDVORBISHEADERCHECK_H
#define LANTERN_AUDIO_CDVORBISHEADERCHECK_H

// Reads the Vorbis streams of an Ogg file as far as their codebooks before libsndfile hands
// them to libvorbis, which sets every codebook up in memory and on its stack in proportion to
// the entries the book declares: a few bytes can declare millions, and a 157-byte file
// overflowed the stack. Within the bounds below, libvorbis then reads the three headers here,
// where they are let go of whatever it finds: libsndfile keeps what it read of headers that
// fail. Only a file whose Vorbis headers are whole, valid and within the bounds goes on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LanternAudio/CDBuildLimits.h"
#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDVorbisHeaderCheck
{
public:
    // libvorbis's encoder, at every rate, channel count, quality and bitrate it takes, writes
    // at most 6,561 entries in a book (3^8), 19,413 entries and 87,952 values (entries x
    // dimensions) over all its books, and setup headers of at most 11 KiB. The bounds leave
    // a tenfold margin and keep libvorbis's set-up of one stream within a few MiB of memory
    // and 512 KiB of stack (eight bytes of stack a used entry of the largest book). The fuzz
    // build, which sets up codebooks some ten times slower, takes totals as many times smaller
    // as its largest effect (LANTERN_SOUND_LIMIT_DIVISOR), still above any encoder's.
    static const uint32_t kMaxCodebookEntries = 65536;
    static const uint64_t kMaxTotalEntries = 262144 / LANTERN_SOUND_LIMIT_DIVISOR;
    static const uint64_t kMaxTotalValues = 1048576 / LANTERN_SOUND_LIMIT_DIVISOR;
    // A header kept for libvorbis here; but a comment header, which may carry a picture and
    // names no codebook, none may be larger.
    static const size_t kMaxHeaderBytes = 256 * 1024;
    // A sound carries one logical stream, a few when multiplexed or chained.
    static const size_t kMaxStreams = 64;

    // True when libsndfile may open the data as a file: it is no Ogg stream, or every Vorbis
    // stream in it has its three headers, which libvorbis takes, declaring codebooks within
    // the bounds. False with the reason otherwise, and when the data can not be read through.
    static bool acceptsFile(int fd, std::string* reason);
    static bool acceptsBytes(const unsigned char* data, size_t size, std::string* reason);
    static bool accepts(CDOggPageReader::ReadAt read, uint64_t size, std::string* reason);

private:
    // The header packets of one logical stream, as libogg hands them to libvorbis.
    struct Stream
    {
        uint32_t serial = 0;
        uint32_t nextSequence = 0;
        int packets = 0;          // packets completed
        bool vorbis = false;      // its first packet is a Vorbis identification header
        bool done = false;        // past its three headers, or no Vorbis stream
        bool inPacket = false;    // the last page ended inside a packet
        bool commentCut = false;  // its comment header passed kMaxHeaderBytes
        std::vector<unsigned char> headers[3];  // the header packets, whole up to their bound
        size_t packetSize = 0;    // of the packet being read
    };

    explicit CDVorbisHeaderCheck(CDOggPageReader& pages) : m_pages(pages) {}

    bool run(std::string* reason);
    bool takePage(const CDOggPageReader::Page& page);
    Stream* streamFor(const CDOggPageReader::Page& page);
    bool takeSegment(Stream& stream, const unsigned char* data, size_t size);
    bool finishPacket(Stream& stream);
    bool headersTaken(const Stream& stream);
    bool refuse(const std::string& reason);

    CDOggPageReader& m_pages;
    std::vector<Stream> m_streams;
    std::string m_reason;
};

}

#endif
