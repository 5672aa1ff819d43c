#ifndef TALVOK_DOWNLOADNODE_H
#define TALVOK_DOWNLOADNODE_H

// One resumable download at a time over libcurl, on the calling thread: http and https
// only (redirects too), TLS peer and host verified. Bytes go to "<target>.part", renamed to
// the target once complete; a ".part" left by an earlier attempt is resumed with a Range
// request, and a reply that does not continue it (a 200, or a range elsewhere) starts the
// file again from zero. Silence beyond the limit fails the download. A file refused as
// larger than an archive may be leaves no ".part" behind. The running state and
// the percentage are process-wide, readable from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class FramePace;

class DownLoadNode
{
public:
    static const long kSilenceLimitSeconds = 3600;
    // LANTERN_DOWNLOAD_STALL_SECONDS (a positive whole number) stands in for the limit.
    static const char* const kStallSecondsVariable;
    static const uint64_t kMaxArchiveBytes = 512ull * 1024 * 1024;

    // Hears each new percentage of the running download; any thread.
    typedef std::function<void(int)> Progress;

    // True once the whole file is at target. A set cancel flag ends it soon, failed. A pace,
    // when given, holds the bytes written to its steps; a stalled peer then holds the step
    // until the silence limit fails the download.
    static bool Download(const std::string& url, const std::string& target, const Progress& progress = Progress(),
                         const std::atomic<bool>* cancel = nullptr, FramePace* pace = nullptr);

    static bool getState();
    static void setstate(bool state);
    static int GetNowPercent();

    static constexpr const char* kPartSuffix = ".part";
    static std::string partPath(const std::string& target) { return target + kPartSuffix; }
    static long silenceLimitSeconds();
};

#endif
