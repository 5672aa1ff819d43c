// The resource update's unpacking beside unzip of the same archive, in one run: a patch of
// 20,000 small files (200 folders of 100) applied by the update's own route (every entry
// checked, unpacked into the staging folder and moved over Documents, its progress handed to
// the main queue) while the main thread runs the road's frames at 60 a second, drawing the
// login screen's update view over a headless surface; and `unzip -q` of the same archive
// into a scratch folder on the same disk, timed under the same frames so that both share
// the machine alike (the software renderer's threads take much of it). The two alternate,
// three times each.
//
// Reported (medians): the seconds of each and their ratio (the target is within 2x); the
// syncs the update made (once a step, not once a file); the road's frames during the unpack
// beside the same frames with nothing to unpack: the longest frame step, and the frames that
// came a whole interval late.
//
// BM_DeepPatch: a patch of one file 256, 520 or 2,045 folders deep (a 4,095-byte name, the
// longest an entry may have) applied by the same route with no frames: its milliseconds and
// the process's peak resident memory (run one depth a process to read that depth's own peak).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <json/value.h>

#include "BenchClocks.h"
#include "CCDirector.h"
#include "DownLoadManager.h"
#include "HeadlessEngine.h"
#include "MainQueue.h"
#include "OverlayScreens.h"
#include "PatchSet.h"
#include "PlatformOverlay.h"
#include "PlatformServices.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCGL.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/EAGLView.h"

extern char** environ;

using lantern_bench::percentile;
using lantern_bench::wallSeconds;
namespace fs = std::filesystem;

namespace {

const int kFolders = 200;
const int kFilesPerFolder = 100;
const int kRepetitions = 3;
const double kFrameSeconds = 1.0 / 60.0;
// Frames of the idle reference.
const int kIdleFrames = 120;
const char* const kArchiveName = "patch.zip";

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "lantern-bench-update-XXXXXX").string();
        m_path = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The archive: small text files, deflated, as a resource patch ships scripts and tables.
bool writePatch(const std::string& path)
{
    std::vector<lantern_test::ZipEntrySpec> entries;
    for (int folder = 0; folder < kFolders; ++folder)
    {
        for (int file = 0; file < kFilesPerFolder; ++file)
        {
            const std::string name = "res/d" + std::to_string(folder) + "/f" + std::to_string(file) + ".lua";
            entries.push_back({name, "-- " + name + "\nreturn { id = " + std::to_string(folder * 1000 + file) +
                                         ", text = \"a small resource file of the patch\" }\n"});
        }
    }
    entries.push_back({"res/version", "2"});
    return lantern_test::writeZip(path, entries);
}

struct FrameRun
{
    double seconds = 0.0;
    std::vector<double> stepsMs;
    int lateFrames = 0;
};

// The road's frame loop at 60 frames a second until done() holds (or count frames).
FrameRun runFrames(PlatformOverlay& overlay, const std::function<bool()>& done, int count)
{
    FrameRun run;
    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrameSeconds));
    const double start = wallSeconds();
    auto due = std::chrono::steady_clock::now();
    for (int frame = 0; count < 0 || frame < count; ++frame)
    {
        std::this_thread::sleep_until(due);
        const auto began = std::chrono::steady_clock::now();
        if (began - due >= interval)
        {
            ++run.lateFrames;
        }
        lantern_bench::frameClock().advance();
        MainQueue::sharedQueue()->runFrame(kFrameSeconds);
        overlay.runFrame();
        glFinish();
        run.stepsMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        due += interval;
        if (done && done())
        {
            break;
        }
    }
    run.seconds = wallSeconds() - start;
    return run;
}

// unzip as a child process, started now; 0 when it can not start.
pid_t startUnzip(const std::string& archive, const std::string& target)
{
    std::vector<std::string> arguments = {"/usr/bin/unzip", "-q", "-o", archive, "-d", target};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : 0;
}

// Whether the child has ended; its exit status lands in status.
bool childEnded(pid_t child, int& status)
{
    return waitpid(child, &status, WNOHANG) == child;
}

void BM_UnpackPatchBesideUnzip(benchmark::State& state)
{
    if (!lantern_bench::startHeadlessEngine())
    {
        state.SkipWithError("no headless GL");
        return;
    }
    ScratchFolder scratch;
    const std::string archive = scratch.path() + "/" + kArchiveName;
    if (scratch.path().empty() || !writePatch(archive))
    {
        state.SkipWithError("can not write the patch");
        return;
    }
    PlatformOverlay overlay(lantern::EAGLView::sharedEGLView());
    OverlayScreens screens;
    PlatformServices::install(&screens, nullptr, nullptr, nullptr);
    screens.loginScreens().loginFrame();
    screens.showUpdateUnZip();
    DownLoadManager* update = DownLoadManager::shared();

    std::vector<double> ours;
    std::vector<double> unzip;
    std::vector<double> busyMaxStep;
    std::vector<double> idleMaxStep;
    std::vector<double> unzipMaxStep;
    std::vector<double> busyLate;
    std::vector<double> idleLate;
    std::vector<double> busyFrames;
    std::vector<double> syncs;
    for (auto _ : state)
    {
        for (int rep = 0; rep < kRepetitions; ++rep)
        {
            const std::string documents = scratch.path() + "/Documents";
            const std::string unzipped = scratch.path() + "/unzipped";
            fs::remove_all(documents);
            fs::remove_all(unzipped);
            fs::create_directories(UpdateStaging::downloadsFolder(documents));
            fs::copy_file(archive, UpdateStaging::downloadsFolder(documents) + "/" + kArchiveName);
            lantern::CCPlatformPaths::setDocumentsRoot(documents);

            const FrameRun idle = runFrames(overlay, nullptr, kIdleFrames);
            idleMaxStep.push_back(percentile(idle.stepsMs, 1.0));
            idleLate.push_back(idle.lateFrames);

            Json::Value config;
            config["updatePackageUrl"] = "http://127.0.0.1:9/patch.zip";
            config["updateFileName"] = kArchiveName;
            Json::Value info;
            info["resourceUpdateConfigs"].append(config);
            Json::Value reply;
            reply["gameVersionInfos"] = info.toStyledString();
            update->reset();
            update->FillUpdateInfo(reply);
            const unsigned long long syncsBefore = lantern::CCFileSystem::syncs();
            update->StartUnZip();
            const FrameRun busy = runFrames(overlay, [update] { return update->updateFinished(); }, -1);
            if (!update->updateFinished() || !fs::exists(documents + "/res/d199/f99.lua"))
            {
                state.SkipWithError("the update did not unpack");
                return;
            }
            ours.push_back(busy.seconds);
            syncs.push_back(static_cast<double>(lantern::CCFileSystem::syncs() - syncsBefore));
            busyMaxStep.push_back(percentile(busy.stepsMs, 1.0));
            busyLate.push_back(busy.lateFrames);
            busyFrames.push_back(static_cast<double>(busy.stepsMs.size()));

            // unzip runs under the same frames, so both share the machine alike.
            const pid_t child = startUnzip(archive, unzipped);
            int status = -1;
            const FrameRun reference =
                child ? runFrames(overlay, [child, &status] { return childEnded(child, status); }, -1) : FrameRun();
            if (!child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            {
                state.SkipWithError("unzip failed");
                return;
            }
            unzip.push_back(reference.seconds);
            unzipMaxStep.push_back(percentile(reference.stepsMs, 1.0));
        }
    }
    update->reset();
    PlatformServices::reset();
    const double oursMedian = percentile(ours, 0.5);
    const double unzipMedian = percentile(unzip, 0.5);
    state.counters["entries"] = kFolders * kFilesPerFolder + 1;
    state.counters["update_s"] = oursMedian;
    state.counters["unzip_s"] = unzipMedian;
    state.counters["update_per_unzip"] = unzipMedian > 0.0 ? oursMedian / unzipMedian : 0.0;
    state.counters["update_syncs"] = percentile(syncs, 0.5);
    state.counters["frame_step_max_ms_unpacking"] = percentile(busyMaxStep, 0.5);
    state.counters["frame_step_max_ms_unzip"] = percentile(unzipMaxStep, 0.5);
    state.counters["frame_step_max_ms_idle"] = percentile(idleMaxStep, 0.5);
    state.counters["frames_unpacking"] = percentile(busyFrames, 0.5);
    state.counters["late_frames_unpacking"] = percentile(busyLate, 0.5);
    state.counters["frames_idle"] = kIdleFrames;
    state.counters["late_frames_idle"] = percentile(idleLate, 0.5);
}
BENCHMARK(BM_UnpackPatchBesideUnzip)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DeepPatch(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    ScratchFolder scratch;
    const std::string documents = scratch.path() + "/Documents";
    std::string deep;
    for (int i = 0; i < depth; ++i)
    {
        deep += "d/";
    }
    deep += "f.txt";
    const std::string archive = scratch.path() + "/deep.zip";
    if (scratch.path().empty() || !lantern_test::writeZip(archive, {{deep, "deep"}, {"res/version", "2"}}))
    {
        state.SkipWithError("can not write the patch");
        return;
    }
    lantern::CCPlatformPaths::setDocumentsRoot(documents);
    for (auto _ : state)
    {
        fs::create_directories(documents + "/res");
        PatchSet patches(documents, {archive});
        if (!patches.apply(PatchSet::Progress()).empty())
        {
            state.SkipWithError("the patch did not apply");
            break;
        }
        state.PauseTiming();
        // Deeper than any path the system resolves: removed a folder at a time.
        lantern::CCClientFiles::removeTree(documents + "/d");
        state.ResumeTiming();
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["depth"] = depth;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_DeepPatch)->Arg(256)->Arg(520)->Arg(2045)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

BENCHMARK_MAIN();
