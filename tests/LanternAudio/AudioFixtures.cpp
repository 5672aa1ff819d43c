/*
 * Builds sound files for the audio tests and reads back and measures what they decode to. Tones
 * are written with libsndfile. Some are then patched byte by byte into FLAC or Ogg files with
 * wrong frame counts, cut data, oversized metadata or a broken last page. The reading helpers give
 * the frames libsndfile returns or the 16-bit samples the effects loader decodes. The measuring
 * helpers work on an inclusive [first, last] span, usually the one soundSpan finds.
 */
#include "AudioFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "LanternAudio/CDOpenALSupport.h"

namespace lantern_test {

bool writeTone(const std::string& path, const Tone& tone)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.format = tone.format;
    info.channels = tone.channels;
    info.samplerate = tone.sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // The frame count is truncated: 0.1 s at 44100 Hz gives 4410 frames.
    const long frames = static_cast<long>(tone.seconds * tone.sampleRate);
    const long chunk = 65536;
    // One buffer of up to 65536 interleaved frames is reused for every chunk, and each channel
    // gets the same value.
    std::vector<double> samples(static_cast<size_t>(chunk) * tone.channels);
    bool written = true;
    for (long start = 0; start < frames && written; start += chunk) {
        const long count = std::min(chunk, frames - start);
        for (long i = 0; i < count; ++i) {
            // Time comes from the absolute frame index, so the sine keeps its phase across chunk
            // borders.
            const double t = static_cast<double>(start + i) / tone.sampleRate;
            const double value = tone.amplitude * std::sin(2 * M_PI * tone.frequency * t);
            for (int c = 0; c < tone.channels; ++c)
                samples[static_cast<size_t>(i) * tone.channels + c] = value;
        }
        // Writing stops at the first short write, and the result is then false.
        written = sf_writef_double(file, samples.data(), count) == count;
    }
    sf_close(file);
    return written;
}

bool writeClaimingFlac(const std::string& path, uint64_t frames, uint64_t claimedFrames)
{
    // The tone lasts frames / 8000 seconds at 8000 Hz, so about the given number of frames is
    // written: 8000 frames make one second.
    const Tone tone{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, static_cast<double>(frames) / 8000, 500, 0.5};
    return writeTone(path, tone) && setFlacTotalFrames(path, claimedFrames);
}

bool setFlacTotalFrames(const std::string& path, uint64_t frames)
{
    // The stream information's 36-bit frame count starts in the low half of byte 21.
    FILE* file = fopen(path.c_str(), "r+b");
    if (!file)
    {
        return false;
    }
    unsigned char count[5] = {};
    // If the seek or read fails, patched stays false and the write below is skipped by the
    // short-circuit.
    bool patched = fseek(file, 21, SEEK_SET) == 0 && fread(count, 1, 5, file) == 5;
    // The high nibble of byte 21 is kept, and frame bits 32 to 35 go into its low nibble. The next
    // four bytes take the low 32 bits, high byte first. For example, 0x123456789 gives a low
    // nibble of 1, then 23 45 67 89. Bits above 35 are dropped.
    count[0] = static_cast<unsigned char>((count[0] & 0xF0) | ((frames >> 32) & 0x0F));
    for (int i = 1; i < 5; ++i)
    {
        count[i] = static_cast<unsigned char>(frames >> (8 * (4 - i)));
    }
    patched = patched && fseek(file, 21, SEEK_SET) == 0 && fwrite(count, 1, 5, file) == 5;
    // A failed close also makes the result false.
    return fclose(file) == 0 && patched;
}

namespace {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::string& bytes, size_t count)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writes only the first count bytes, replacing the file's old contents.
    out.write(bytes.data(), static_cast<std::streamsize>(count));
    return static_cast<bool>(out);
}

}

bool cutFlacAfterMetadata(const std::string& path)
{
    const std::string bytes = readBytes(path);
    if (bytes.compare(0, 4, "fLaC") != 0)
        return false;
    // Blocks of a 4-byte header each (the length in its last three bytes), the last one's
    // first bit set.
    size_t at = 4;
    // Headers are read while a whole one still fits in the file. Each one advances by 4 plus its
    // 24-bit big-endian length.
    for (bool last = false; !last && at + 4 <= bytes.size();) {
        const unsigned char* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        last = (header[0] & 0x80) != 0;
        at += 4 + ((header[1] << 16) | (header[2] << 8) | header[3]);
    }
    // A result at or past the end means no audio follows the metadata, or a length ran past the
    // file, so nothing is cut.
    if (at >= bytes.size())
        return false;
    return writeBytes(path, bytes, at);
}

bool claimFlacMetadata(const std::string& path, uint32_t length)
{
    std::string bytes = readBytes(path);
    // The 4 bytes of "fLaC", the 4-byte block header and the 34-byte stream information body put
    // the insertion point at byte 42.
    const size_t afterStreamInfo = 4 + 4 + 34;
    if (bytes.compare(0, 4, "fLaC") != 0 || bytes.size() < afterStreamInfo)
        return false;
    // Clearing the last-block bit on the stream information hands that role to the inserted block.
    bytes[4] = static_cast<char>(bytes[4] & 0x7F);
    // An application block, the last, of the length: what follows it is far shorter.
    const char block[] = {static_cast<char>(0x80 | 2), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
                          static_cast<char>(length), 'a', 'p', 'p', 'l'};
    bytes.insert(afterStreamInfo, block, sizeof(block));
    return writeBytes(path, bytes, bytes.size());
}

bool breakLastOggPage(const std::string& path)
{
    std::string bytes = readBytes(path);
    const size_t last = bytes.rfind("OggS");
    // The last "OggS" must not be at offset 0, so the file has at least two pages. At least 32
    // bytes must follow it, which covers a 27-byte page header with room to spare.
    if (last == std::string::npos || last == 0 || bytes.size() - last < 32)
        return false;
    // A byte of its packets: the page's checksum no longer matches, so the page is dropped.
    bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 0xff);
    return writeBytes(path, bytes, bytes.size());
}

long long framesReadBySndfile(const std::string& path, long long* claimed)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return -1;
    *claimed = info.frames;
    std::vector<short> chunk(4096 * static_cast<size_t>(info.channels));
    long long frames = 0;
    // Reads 4096 frames at a time until libsndfile returns nothing more, so the total is what
    // actually decodes.
    for (sf_count_t got; (got = sf_readf_short(file, chunk.data(), 4096)) > 0;)
        frames += got;
    sf_close(file);
    return frames;
}

std::vector<short> effectSamples(const std::string& path)
{
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    // The loader's buffer is owned here and freed with delete[]. The format and rate it reports
    // are not used.
    std::unique_ptr<char[]> data(LanternAudio::CDGetOpenALAudioData(path, &size, &format, &rate));
    if (!data)
        return {};
    const short* samples = reinterpret_cast<const short*>(data.get());
    // size is in bytes, so halving it gives the number of 16-bit samples.
    return std::vector<short>(samples, samples + size / 2);
}

std::string departures(const std::vector<short>& decoded, const std::vector<short>& reference)
{
    size_t count = 0;
    size_t first = 0;
    // Only the shorter length is compared, so a difference in length alone is not reported.
    for (size_t i = 0; i < std::min(decoded.size(), reference.size()); ++i) {
        // count++ == 0 holds only on the first departure, which is how its index is kept. A result
        // reads, for example, "3 samples, the first at 10: 5 for 2".
        if (std::abs(decoded[i] - reference[i]) > 1 && count++ == 0)
            first = i;
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " samples, the first at " + std::to_string(first) + ": " +
           std::to_string(decoded[first]) + " for " + std::to_string(reference[first]);
}

size_t linesWith(const std::string& log, const std::string& text)
{
    size_t lines = 0;
    // Each search restarts one character past the last match, so overlapping matches each count.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++lines;
    return lines;
}

std::vector<short> readMono(const std::string& path, int* sampleRate)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    // All frames are read as interleaved samples. If the file does not open, sampleRate is left
    // untouched.
    std::vector<short> all(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_short(file, all.data(), info.frames);
    sf_close(file);
    *sampleRate = info.samplerate;
    if (info.channels == 1)
        return all;
    std::vector<short> first(static_cast<size_t>(info.frames));
    // For files with several channels, only the first channel's sample of each frame is kept.
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = all[i * info.channels];
    return first;
}

bool soundSpan(const std::vector<short>& samples, int threshold, size_t* first, size_t* last)
{
    bool found = false;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < threshold)
            continue;
        // first is set at the first sample at or above the threshold and last at every such
        // sample. When none is found, both are left unchanged.
        if (!found)
            *first = i;
        *last = i;
        found = true;
    }
    return found;
}

double crossingsPerSecond(const std::vector<short>& samples, size_t first, size_t last, int sampleRate)
{
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        // Only rising crossings count, from negative to zero or above, so each cycle of a sine
        // adds one. A 1000 Hz tone over one second at 44100 Hz gives about 1000.
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    }
    // The rate is divided by the span's length in samples; a span of a single sample gives 0.
    return crossings * static_cast<double>(sampleRate) / (last - first + 1);
}

int peak(const std::vector<short>& samples, size_t first, size_t last)
{
    int most = 0;
    for (size_t i = first; i <= last; ++i)
        most = std::max(most, std::abs(static_cast<int>(samples[i])));
    return most;
}

std::vector<std::pair<size_t, size_t>> quietRuns(const std::vector<short>& samples, size_t first, size_t last,
                                                 int threshold, size_t minimum)
{
    std::vector<std::pair<size_t, size_t>> runs;
    size_t start = first;
    bool inRun = false;
    // A run still quiet at last is not added. When last comes from soundSpan it is loud, so every
    // run ends inside the span.
    for (size_t i = first; i <= last; ++i) {
        const bool quiet = std::abs(samples[i]) < threshold;
        if (quiet && !inRun) {
            start = i;
            inRun = true;
        } else if (!quiet && inRun) {
            // i - start counts the quiet samples from start to i - 1.
            if (i - start >= minimum)
                runs.emplace_back(start, i - 1);
            inRun = false;
        }
    }
    return runs;
}

}
