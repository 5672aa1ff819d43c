// What background music costs the main thread now that a feeder thread of the player decodes
// it, beside the reference that bounds every wait: decoding one stream buffer (8,192 frames)
// of the same file. On OpenAL Soft's null driver, which mixes in real time, for a 16-bit WAV,
// an Ogg Vorbis file and a CBR MP3 of LAME's (stereo, 44.1 kHz, 10 s), the MP3 also in free
// format and behind 1,000 zero bytes before its first frame.
//
// - decode_us: one buffer decoded by the stream decoder, median (the reference).
// - play_pause, stop_play, seek, time: the main thread's pause + play, stop + play,
//   setCurrentTime and currentTime while the feeder runs; median and worst in microseconds,
//   the worst also per decode.
// - release: the player let go of just after a seek, while its feeder decodes (it waits for
//   that one buffer at the most), beside release_idle, let go of with its feeder waiting:
//   OpenAL's own teardown of the player's context, source and buffers.
// - open_us, header_check_us: the stream decoder's open on the main thread, median, and the
//   share of it that walks the file's Ogg pages and Vorbis headers before libsndfile.
// - frame_ns, frame_allocs: the per-frame end check, the only music work left on the frame
//   path (main-thread CPU), with its main-thread allocations (0 expected); per second of music
//   at 60 frames a second beside decode_cpu_per_music_s_us, what decoding that second costs,
//   which the frame loop paid before the feeder.

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AudioFixtures.h"
#include "BenchClocks.h"
#include "MpegFixtures.h"
#include "SoundTagFixtures.h"
#include "LanternAudio/CDAudioPlayer.h"
#include "LanternAudio/CDStreamDecoder.h"
#include "LanternAudio/CDVorbisHeaderCheck.h"

using lantern_bench::percentile;
using lantern_bench::threadCpuSeconds;
using lantern_bench::wallSeconds;
using LanternAudio::CDAudioPlayer;
using LanternAudio::CDStreamDecoder;

namespace {

const int kRate = 44100;
const double kMusicSeconds = 10;
const int kSamples = 200;
const int kReleases = 20;
const double kFrameSeconds = 1.0 / 60;
const int kFrameChecks = 100000;

struct Music
{
    const char* name;
    int format;
    // An MP3's frames in free format, or behind zero bytes before its first frame.
    bool freeFormat = false;
    size_t zerosBefore = 0;
};
const Music kMusic[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    {"free.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true},
    {"late.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false, 1000},
};

std::string s_folder;
ALCdevice* s_device = nullptr;

std::string musicFile(const Music& music)
{
    const std::string path = s_folder + "/music." + music.name;
    if (access(path.c_str(), R_OK) == 0)
    {
        return path;
    }
    if ((music.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG)
    {
        lantern_test::writeTone(path, {music.format, 2, kRate, kMusicSeconds, 440, 0.3});
        return path;
    }
    // Frames of one bitrate, with no header giving the length, as free format needs them.
    std::vector<float> samples(static_cast<size_t>(kMusicSeconds * kRate) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * static_cast<double>(i / 2) / kRate));
    }
    lantern_test::writeMp3(path, 2, kRate, samples, SF_BITRATE_MODE_CONSTANT, 0.5);
    const lantern_test::Bytes written = lantern_test::withoutXingFrame(lantern_test::readSoundBytes(path));
    const lantern_test::Bytes frames = music.freeFormat ? lantern_test::asFreeFormat(written) : written;
    lantern_test::writeSoundBytes(path, lantern_test::followedBy(lantern_test::Bytes(music.zerosBefore, 0), frames));
    return path;
}

double microseconds(double seconds)
{
    return seconds * 1e6;
}

// Median wall time of one buffer's decode, going round the file.
double decodeSeconds(const std::string& path, bool cpu)
{
    CDStreamDecoder decoder;
    std::string error;
    if (!decoder.open(path, &error))
    {
        return 0;
    }
    decoder.setLoopsLeft(-1);
    std::vector<short> out(static_cast<size_t>(CDAudioPlayer::kFramesPerBuffer) * decoder.channels());
    std::vector<double> times;
    for (int i = 0; i < kSamples; ++i)
    {
        const double start = cpu ? threadCpuSeconds() : wallSeconds();
        decoder.read(out.data(), CDAudioPlayer::kFramesPerBuffer);
        times.push_back((cpu ? threadCpuSeconds() : wallSeconds()) - start);
    }
    return percentile(times, 0.5);
}

// Median wall times of the decoder's open and of the header check alone.
void openSeconds(const std::string& path, double* open, double* check)
{
    std::vector<double> opens;
    std::vector<double> checks;
    for (int i = 0; i < kSamples; ++i)
    {
        double start = wallSeconds();
        CDStreamDecoder decoder;
        std::string error;
        decoder.open(path, &error);
        opens.push_back(wallSeconds() - start);
        const int fd = ::open(path.c_str(), O_RDONLY);
        start = wallSeconds();
        LanternAudio::CDVorbisHeaderCheck::acceptsFile(fd, &error);
        checks.push_back(wallSeconds() - start);
        close(fd);
    }
    *open = percentile(opens, 0.5);
    *check = percentile(checks, 0.5);
}

CDAudioPlayer* player(const std::string& path)
{
    std::string error;
    return CDAudioPlayer::createWithFile(path, s_device, &error);
}

void letGo(CDAudioPlayer* music)
{
    music->pause();
    music->release();
}

double timedRelease(CDAudioPlayer* music)
{
    const double start = wallSeconds();
    letGo(music);
    return wallSeconds() - start;
}

template <typename Call>
std::vector<double> timed(int count, Call call)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
    {
        const double start = wallSeconds();
        call(i);
        times.push_back(wallSeconds() - start);
        usleep(1000);  // the feeder goes on between calls, as between frames
    }
    return times;
}

void report(benchmark::State& state, const char* name, const std::vector<double>& times, double decode)
{
    state.counters[std::string(name) + "_us"] = microseconds(percentile(times, 0.5));
    state.counters[std::string(name) + "_worst_us"] = microseconds(percentile(times, 1.0));
    state.counters[std::string(name) + "_worst_per_decode"] = decode > 0 ? percentile(times, 1.0) / decode : 0;
}

void BM_MusicMainThread(benchmark::State& state)
{
    const Music& music = kMusic[state.range(0)];
    state.SetLabel(music.name);
    const std::string path = musicFile(music);
    for (auto _ : state)
    {
        const double decode = decodeSeconds(path, false);
        state.counters["decode_us"] = microseconds(decode);
        double open = 0;
        double check = 0;
        openSeconds(path, &open, &check);
        state.counters["open_us"] = microseconds(open);
        state.counters["header_check_us"] = microseconds(check);

        CDAudioPlayer* playing = player(path);
        if (!playing)
        {
            state.SkipWithError("the music does not open");
            return;
        }
        playing->play();
        report(state, "play_pause", timed(kSamples, [playing](int) {
                   playing->pause();
                   playing->play();
               }),
               decode);
        report(state, "stop_play", timed(kSamples, [playing](int) {
                   playing->stop();
                   playing->play();
               }),
               decode);
        report(state, "seek", timed(kSamples, [playing](int i) { playing->setCurrentTime((i % 9) * 1.0); }), decode);
        report(state, "time", timed(kSamples, [playing](int) { playing->currentTime(); }), decode);

        const unsigned long long allocationsBefore = lantern_bench::threadAllocations();
        const double frameStart = threadCpuSeconds();
        for (int i = 0; i < kFrameChecks; ++i)
        {
            playing->checkEnded(static_cast<float>(kFrameSeconds));
        }
        state.counters["frame_ns"] = (threadCpuSeconds() - frameStart) / kFrameChecks * 1e9;
        state.counters["frame_allocs"] =
            static_cast<double>(lantern_bench::threadAllocations() - allocationsBefore) / kFrameChecks;
        const double buffersPerSecond = static_cast<double>(kRate) / CDAudioPlayer::kFramesPerBuffer;
        state.counters["frame_path_per_music_s_us"] = state.counters["frame_ns"] * 1e-3 / kFrameSeconds;
        state.counters["decode_cpu_per_music_s_us"] = microseconds(decodeSeconds(path, true) * buffersPerSecond);
        letGo(playing);

        // Released with its feeder waiting (the queue full), then just after a seek, with the
        // feeder decoding: the difference is the wait for the feeder.
        std::vector<double> idle;
        std::vector<double> releases;
        for (int i = 0; i < kReleases; ++i)
        {
            CDAudioPlayer* waiting = player(path);
            usleep(100000);
            idle.push_back(timedRelease(waiting));
            CDAudioPlayer* decoding = player(path);
            decoding->play();
            usleep(20000);
            decoding->setCurrentTime(5.0);
            releases.push_back(timedRelease(decoding));
        }
        report(state, "release_idle", idle, decode);
        report(state, "release", releases, decode);
    }
}
BENCHMARK(BM_MusicMainThread)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    // Mixed in real time to nowhere, whatever the machine's sound set-up.
    setenv("ALSOFT_DRIVERS", "null", 1);
    char folder[] = "/tmp/lantern-bench-music-XXXXXX";
    if (!mkdtemp(folder))
    {
        return 1;
    }
    s_folder = folder;
    s_device = alcOpenDevice(nullptr);
    benchmark::Initialize(&argc, argv);
    if (!s_device)
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    alcCloseDevice(s_device);
    const std::string remove = "rm -rf '" + s_folder + "'";
    return system(remove.c_str()) == 0 ? 0 : 1;
}
