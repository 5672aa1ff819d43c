#include "LanternAudio/CDSoundFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "LanternAudio/CDFlacHeaderCheck.h"
#include "LanternAudio/CDMpegFrames.h"
#include "LanternAudio/CDSoundTags.h"
#include "LanternAudio/CDVorbisHeaderCheck.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"

namespace LanternAudio {

namespace {

// Float frames converted at a time.
const sf_count_t kFloatChunkFrames = 4096;
// Full scale of libsndfile's normalised floats, and of libvorbisfile's 16-bit output.
const float kFullScale = 32768.0f;
// Added and taken away again, it rounds a float of magnitude below 2^22 to the nearest
// whole number, ties to even, as lrint does: without a call, so the loop vectorises.
const float kRoundingBias = 12582912.0f;  // 1.5 x 2^23

// The subtypes libsndfile decodes to floats, whose conversion to 16 bits does not clip.
bool carriesFloats(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

const unsigned char kXing[4] = {'X', 'i', 'n', 'g'};
const unsigned char kInfo[4] = {'I', 'n', 'f', 'o'};
const unsigned char kVbri[4] = {'V', 'B', 'R', 'I'};
// A VBRI header lies 32 bytes past the frame header in every mode.
const size_t kVbriAt = 4 + 32;
const uint32_t kXingHasFrames = 1;
// A frame header, its checksum, the longest side information and a Xing header up to its
// frame count.
const size_t kXingEnd = 4 + 2 + 32 + 12;
// A Layer III frame's bitrate in kb/s (MPEG-1; MPEG-2 and 2.5) and sample rate (by version).
const int kLayer3Kbps[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
const int kMpegRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

uint32_t big32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// How libsndfile is handed an MPEG stream.
struct MpegStart
{
    // libsndfile is not told where the stream ends, so that it reads to its end rather than to
    // a guess.
    bool endHidden = true;
    // The bytes of a first frame holding a header and no sound, which libsndfile would take a
    // length from wrongly or play as silence: it is left out.
    uint64_t headerBytes = 0;
    // A channel's samples in a frame of a stream whose end is hidden, 0 otherwise.
    int frameSamples = 0;
};

// Only a Layer III first frame holding a Xing or Info header with a frame count gives the
// length, the one libsndfile takes. Without one (what an encoder writing to a pipe leaves, a
// VBRI header, a CBR stream LAME wrote none for) libsndfile guesses the length from the first
// frame's size, and reads and seeks no further than its guess: a 1 s VBR stream was cut at
// 0.39 s. Told no end, it still takes one from a Xing header giving the stream's bytes and no
// count; it misreads one behind a checksum, and plays a VBRI header's frame as 26 ms of
// silence at every pass: such a frame is left out. A free-format stream is told its end:
// mpg123 finds the size of its frames by looking ahead in a stream it can seek in (read without
// its end, one does not open), and they are all of that size, which libsndfile counts them by.
MpegStart mpegStart(const CDOggPageReader::ReadAt& read, uint64_t size)
{
    MpegStart start;
    unsigned char frame[kXingEnd];
    const size_t got = read(0, frame, sizeof(frame));
    CDMpegFrames::Header header;
    if (got < 4 || !CDMpegFrames::parse(frame, &header))
    {
        return start;
    }
    start.frameSamples = header.samples;
    const int version = (frame[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const bool layer3 = ((frame[1] >> 1) & 3) == 1;
    const bool checksum = header.checksum;
    const int bitrate = frame[2] >> 4;
    const int rate = (frame[2] >> 2) & 3;
    if (bitrate == 0)
    {
        start.endHidden = false;
        start.frameSamples = 0;
        return start;
    }
    if (version == 1 || !layer3 || bitrate == 15 || rate == 3)
    {
        return start;
    }
    // Past the side information.
    const size_t tagAt = static_cast<size_t>(header.leastBytes());
    const unsigned char* tag = frame + tagAt;
    const bool xing = got >= tagAt + 12 && (std::memcmp(tag, kXing, 4) == 0 || std::memcmp(tag, kInfo, 4) == 0);
    const bool vbri = got >= kVbriAt + 4 && std::memcmp(frame + kVbriAt, kVbri, 4) == 0;
    if (!xing && !vbri)
    {
        return start;
    }
    if (xing && !checksum && (big32(tag + 4) & kXingHasFrames) && big32(tag + 8) != 0)
    {
        start.endHidden = false;
        start.frameSamples = 0;
        return start;
    }
    const int kbps = kLayer3Kbps[version == 3 ? 0 : 1][bitrate];
    const uint64_t bytes = static_cast<uint64_t>((version == 3 ? 144000 : 72000) * kbps / kMpegRates[version][rate] +
                                                 ((frame[2] >> 1) & 1));
    start.headerBytes = bytes < size ? bytes : 0;
    return start;
}

// Whether the stream begins with a free-format MPEG frame header.
bool freeFormatAt(const CDOggPageReader::ReadAt& read)
{
    unsigned char bytes[4];
    CDMpegFrames::Header header;
    return read(0, bytes, sizeof(bytes)) == sizeof(bytes) && CDMpegFrames::parse(bytes, &header) && header.freeFormat;
}

short saturated(float sample)
{
    float scaled = sample * kFullScale;
    scaled = scaled == scaled ? scaled : 0.0f;  // not a number
    scaled = scaled < -32768.0f ? -32768.0f : scaled;
    scaled = scaled > 32767.0f ? 32767.0f : scaled;
    return static_cast<short>(static_cast<int>((scaled + kRoundingBias) - kRoundingBias));
}

// Arithmetic alone, run for every sample: the fuzzers learn nothing from tracing its
// compares, which cost them more than the decode.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
void saturate(const float* samples, size_t count, short* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = saturated(samples[i]);
    }
}

}

CDSoundFile::OpenResult CDSoundFile::open(const std::string& path, std::string* reason)
{
    m_file.reset();
    m_range.reset();
    std::memset(&m_info, 0, sizeof(m_info));
    m_errorCode = SF_ERR_NO_ERROR;
    m_position = 0;
    m_furthest = 0;
    m_pendingFrames = 0;
    m_path = path;
    // A script names the file: a FIFO would hold the open for ever and a device would never
    // end, so only a regular file is opened.
    struct stat status;
    const int fd = lantern::CCFileSystem::openRegularFile(path, status, *reason);
    if (fd < 0)
    {
        m_errorCode = SF_ERR_SYSTEM;
        return kUnreadable;
    }
    m_range.reset(new CDFileRange(fd));
    const OpenResult result = openRange(&m_info, reason);
    if (result != kOpened)
    {
        m_range.reset();
        return result;
    }
    m_floatData = carriesFloats(m_info.format);
    return kOpened;
}

CDSoundFile::OpenResult CDSoundFile::openRange(SF_INFO* info, std::string* reason)
{
    CDSoundTags::Range stream = CDSoundTags::streamOf(m_range->fileReader(), m_range->fileSize());
    m_range->setRange(stream.start, stream.end);
    if (!headersAccepted(stream.start > 0, reason))
    {
        return kRefused;
    }
    // libsndfile takes a free-format header at the start for a stream, and its decoder, finding
    // no room for a frame there, looks on header by header: the stream starts where the
    // client's own search finds its frames.
    const bool freeStart = freeFormatAt(m_range->reader());
    if (freeStart && !startAtLateFrames(&stream, reason))
    {
        return kRefused;
    }
    std::memset(info, 0, sizeof(*info));
    SNDFILE* file = m_range->open(info, &m_errorCode);
    if (!file && m_errorCode == SF_ERR_UNRECOGNISED_FORMAT && !freeStart)
    {
        if (!startAtLateFrames(&stream, reason))
        {
            return kRefused;
        }
        std::memset(info, 0, sizeof(*info));
        file = m_range->open(info, &m_errorCode);
    }
    // Read to its end as a stream of unknown length, rather than to a guess.
    const MpegStart mpeg = file && (info->format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG
                               ? mpegStart(m_range->reader(), m_range->size())
                               : MpegStart{false, 0};
    if (mpeg.endHidden)
    {
        sf_close(file);
        m_range->setRange(stream.start + mpeg.headerBytes, stream.end);
        m_range->hideEnd();
        std::memset(info, 0, sizeof(*info));
        file = m_range->open(info, &m_errorCode);
    }
    if (!file)
    {
        *reason = sf_strerror(nullptr);
        return kUnreadable;
    }
    m_file.reset(file);
    m_frameSamples = mpeg.frameSamples;
    keepWhatOpened(stream.start);
    return kOpened;
}

bool CDSoundFile::startAtLateFrames(CDSoundTags::Range* stream, std::string* reason)
{
    // Where libsndfile recognises nothing, an MPEG stream may lie behind bytes before its first
    // frame (zeros, text, padding a tag does not count, a frame cut by a capture): decoders
    // look for agreeing frames a bounded way in.
    uint64_t at = 0;
    CDMpegFrames::Cramped cramped;
    if (!CDMpegFrames::find(m_range->reader(), m_range->size(), CDMpegFrames::kNamedWithin, &at, &cramped))
    {
        // The decoder would refuse each such frame and look on from the next, for as long as
        // they go on.
        if (cramped.met)
        {
            *reason = "its free-format MPEG frames " + std::to_string(cramped.at) + " bytes into its stream are " +
                      std::to_string(cramped.spacing) + " bytes apart, fewer than the " +
                      std::to_string(cramped.least) + " a frame's header and side information take";
            return false;
        }
        return true;
    }
    if (at == 0)
    {
        return true;
    }
    if (at >= CDMpegFrames::kLookedThrough)
    {
        *reason = "its MPEG frames begin " + std::to_string(at) + " bytes into its stream, past the " +
                  std::to_string(CDMpegFrames::kLookedThrough) + " looked through for them";
        return false;
    }
    stream->start += at;
    m_range->setRange(stream->start, stream->end);
    return true;
}

void CDSoundFile::keepWhatOpened(uint64_t streamStart)
{
    m_openedSize = m_range->fileSize();
    m_streamStart = streamStart;
    m_keptCount = m_range->fileReader()(streamStart, m_kept, kKeptBytes);
}

bool CDSoundFile::writtenOver() const
{
    return m_range->fileSize() != m_openedSize ||
           m_range->fileReader()(m_streamStart, m_reread, kKeptBytes) != m_keptCount ||
           std::memcmp(m_kept, m_reread, m_keptCount) != 0;
}

bool CDSoundFile::headersAccepted(bool tagged, std::string* reason) const
{
    const CDOggPageReader::ReadAt read = m_range->reader();
    // libsndfile never played an Ogg stream behind a tag: it refused one inside another file
    // once libvorbis had read its headers. It stays refused, unread.
    if (tagged && CDOggPageReader::captureAt(read, 0))
    {
        *reason = "an Ogg stream behind an ID3 tag";
        return false;
    }
    return CDVorbisHeaderCheck::accepts(read, m_range->size(), reason) &&
           CDFlacHeaderCheck::accepts(read, m_range->size(), reason);
}

sf_count_t CDSoundFile::readFrames(short* out, sf_count_t frames)
{
    const sf_count_t known = knownFrames();
    if (known >= 0)
    {
        frames = std::min(frames, known - m_position);
    }
    if (!m_file || frames <= 0)
    {
        return 0;
    }
    // Integer data narrows by a shift: it can not wrap.
    const sf_count_t got = m_frameSamples > 0 ? readWholeFrames(out, frames)
                           : m_floatData       ? readSaturated(out, frames)
                                               : std::max<sf_count_t>(sf_readf_short(m_file.get(), out, frames), 0);
    m_position += got;
    m_furthest = std::max(m_furthest, m_position);
    return got;
}

sf_count_t CDSoundFile::readWholeFrames(short* out, sf_count_t frames)
{
    const size_t channels = static_cast<size_t>(m_info.channels);
    sf_count_t done = 0;
    while (done < frames && decodeFrame())
    {
        const sf_count_t taken = std::min(frames - done, m_pendingFrames);
        saturate(m_floats.data() + static_cast<size_t>(m_pendingAt) * channels, static_cast<size_t>(taken) * channels,
                 out + static_cast<size_t>(done) * channels);
        m_pendingAt += taken;
        m_pendingFrames -= taken;
        done += taken;
    }
    return done;
}

bool CDSoundFile::decodeFrame()
{
    if (m_pendingFrames > 0)
    {
        return true;
    }
    // One frame a read: libsndfile answers nothing for a read that reaches a frame cut short,
    // so a read of many would lose the whole frames before the cut.
    const sf_count_t got = sf_readf_float(m_file.get(), floatChunk(), m_frameSamples);
    m_pendingAt = 0;
    m_pendingFrames = std::max<sf_count_t>(got, 0);
    return got > 0;
}

sf_count_t CDSoundFile::readSaturated(short* out, sf_count_t frames)
{
    const size_t channels = static_cast<size_t>(m_info.channels);
    float* floats = floatChunk();
    sf_count_t done = 0;
    while (done < frames)
    {
        const sf_count_t chunk = std::min(frames - done, kFloatChunkFrames);
        const sf_count_t got = sf_readf_float(m_file.get(), floats, chunk);
        if (got <= 0)
        {
            break;
        }
        saturate(floats, static_cast<size_t>(got) * channels, out + static_cast<size_t>(done) * channels);
        done += got;
        if (got < chunk)
        {
            break;
        }
    }
    return done;
}

float* CDSoundFile::floatChunk()
{
    // Once, at the first read: steady reads allocate nothing.
    m_floats.resize(static_cast<size_t>(kFloatChunkFrames) * static_cast<size_t>(m_info.channels));
    return m_floats.data();
}

sf_count_t CDSoundFile::knownFrames() const
{
    return m_info.frames == SF_COUNT_MAX || m_info.frames < 0 ? -1 : m_info.frames;
}

bool CDSoundFile::seek(sf_count_t frame)
{
    m_endMet = false;
    if (!m_file)
    {
        return false;
    }
    // Read on, libvorbis would find no page of the serial it opened and end the music
    // silently, and a WAV's samples would come in the layout it opened with.
    if (writtenOver())
    {
        m_file.reset();
        m_position = 0;
        m_furthest = 0;
        reopen();
        if (!m_file)
        {
            return false;
        }
    }
    if (!m_info.seekable)
    {
        // libsndfile seeks in no stream it reads without its end: the frames before the one
        // sought are read, from the start of the file opened again if it lies behind.
        if (frame < m_position)
        {
            m_file.reset();
            m_position = 0;
            reopen();
        }
        return skipTo(frame);
    }
    // Past what was read of a stream of unwritten length the decoders do not know where they
    // are going (libFLAC fails a seek at or past the end): it is read on to the frame from the
    // last frame read.
    const bool unread = knownFrames() < 0 && frame >= m_furthest;
    const sf_count_t target = unread ? std::max<sf_count_t>(m_furthest - 1, 0) : frame;
    const sf_count_t at = sf_seek(m_file.get(), target, SEEK_SET);
    if (at >= 0)
    {
        m_position = at;
        m_pendingFrames = 0;
        return skipTo(frame);
    }
    // libFLAC, once a seek in a stream of unwritten length failed (at or past its end), reads
    // and seeks nothing more: the file is opened again, at its start.
    m_file.reset();
    m_position = 0;
    reopen();
    return false;
}

bool CDSoundFile::skipTo(sf_count_t frame)
{
    float* floats = m_file ? floatChunk() : nullptr;
    while (m_file && m_position < frame)
    {
        if (m_seekUnwanted && m_seekUnwanted->load(std::memory_order_relaxed))
        {
            return false;
        }
        const sf_count_t got = m_frameSamples > 0 ? skipInFrame(frame - m_position)
                                                  : sf_readf_float(m_file.get(), floats,
                                                                   std::min(frame - m_position, kFloatChunkFrames));
        if (got <= 0)
        {
            m_endMet = true;
            return false;
        }
        m_position += got;
        m_furthest = std::max(m_furthest, m_position);
    }
    return m_file != nullptr;
}

sf_count_t CDSoundFile::skipInFrame(sf_count_t frames)
{
    if (!decodeFrame())
    {
        return 0;
    }
    const sf_count_t skipped = std::min(frames, m_pendingFrames);
    m_pendingAt += skipped;
    m_pendingFrames -= skipped;
    return skipped;
}

void CDSoundFile::reopen()
{
    m_pendingFrames = 0;
    // The file may have been written over since it was opened: its stream is found and
    // checked again, and read on only as what the caller's buffers were sized for.
    SF_INFO info;
    std::string reason;
    if (openRange(&info, &reason) != kOpened)
    {
        lost(reason);
        return;
    }
    if (info.channels != m_info.channels || info.samplerate != m_info.samplerate || info.format != m_info.format ||
        info.frames != m_info.frames)
    {
        lost("it no longer has the channels, rate, format and length it opened with");
    }
}

void CDSoundFile::lost(const std::string& reason)
{
    m_file.reset();
    lantern::CCLog("LanternAudio::CDSoundFile - %s changed as it was read and ends here: %s", m_path.c_str(),
                   reason.c_str());
}

int CDSoundFile::error() const
{
    return m_file ? sf_error(m_file.get()) : m_errorCode;
}

}
