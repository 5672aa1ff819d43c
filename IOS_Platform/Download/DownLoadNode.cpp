#include "DownLoadNode.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FramePace.h"
#include "network/CurlEasyOptions.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCClientFiles.h"

using lantern::extension::CurlEasyOptions;

const char* const DownLoadNode::kStallSecondsVariable = "LANTERN_DOWNLOAD_STALL_SECONDS";

namespace {

std::atomic<bool> s_isInDown{false};
std::atomic<int> s_percent{0};

const long kMaxRedirects = 5;

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

// One request of a download: where it starts in the file and what the reply did.
struct Attempt
{
    CURL* handle = nullptr;
    // The part is written through the folder the target was checked in.
    const lantern::CCClientFolder* folder = nullptr;
    std::string partName;
    std::string partPath;
    uint64_t offset = 0;
    uint64_t written = 0;
    // The whole file's size once the reply declares its length, else 0.
    uint64_t whole = 0;
    std::unique_ptr<FILE, FileCloser> file;
    // The start of the last reply's Content-Range, or -1.
    long long rangeStart = -1;
    bool decided = false;
    // The reply does not continue the part: start again from zero.
    bool restart = false;
    bool tooLarge = false;
    bool writeFailed = false;
    long status = 0;
    int percent = -1;
    const DownLoadNode::Progress* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    FramePace* pace = nullptr;
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    Attempt* attempt = static_cast<Attempt*>(user);
    const size_t bytes = size * count;
    const std::string line(data, bytes);
    // Every reply of a redirect chain starts with its status line.
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        attempt->rangeStart = -1;
        return bytes;
    }
    const char* const kRange = "content-range:";
    if (line.size() > std::strlen(kRange) && strncasecmp(line.c_str(), kRange, std::strlen(kRange)) == 0)
    {
        unsigned long long start = 0;
        if (std::sscanf(line.c_str() + std::strlen(kRange), " bytes %llu-", &start) == 1)
        {
            attempt->rangeStart = static_cast<long long>(start);
        }
    }
    return bytes;
}

// At the first byte of the final reply: continue the part, start it again, or give up.
bool decide(Attempt& attempt)
{
    attempt.decided = true;
    curl_easy_getinfo(attempt.handle, CURLINFO_RESPONSE_CODE, &attempt.status);
    bool append = false;
    if (attempt.status == 206 && attempt.offset > 0 && attempt.rangeStart == static_cast<long long>(attempt.offset))
    {
        append = true;
    }
    else if (attempt.status == 200)
    {
        attempt.offset = 0;
    }
    else if (attempt.status == 206 || attempt.status == 416)
    {
        attempt.restart = attempt.offset > 0;
        return false;
    }
    else
    {
        return false;
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(attempt.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
        attempt.offset + static_cast<uint64_t>(length) > DownLoadNode::kMaxArchiveBytes)
    {
        attempt.tooLarge = true;
        return false;
    }
    attempt.whole = length > 0 ? attempt.offset + static_cast<uint64_t>(length) : 0;
    const int fd = attempt.folder->openFile(attempt.partName, append);
    attempt.file.reset(fd >= 0 ? fdopen(fd, append ? "ab" : "wb") : nullptr);
    if (!attempt.file && fd >= 0)
    {
        close(fd);
    }
    attempt.writeFailed = !attempt.file;
    return attempt.file != nullptr;
}

// The share of the file written, heard once a percent.
void reportWritten(Attempt& attempt)
{
    if (attempt.whole == 0)
    {
        return;
    }
    const float written = static_cast<float>(attempt.offset + attempt.written);
    const int percent = static_cast<int>(written / static_cast<float>(attempt.whole) * 100.0f);
    if (percent == attempt.percent)
    {
        return;
    }
    attempt.percent = percent;
    s_percent.store(percent);
    if (*attempt.progress)
    {
        (*attempt.progress)(percent);
    }
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    Attempt* attempt = static_cast<Attempt*>(user);
    const size_t bytes = size * count;
    if (!attempt->decided && !decide(*attempt))
    {
        return 0;
    }
    if (!attempt->file)
    {
        return 0;
    }
    if (attempt->offset + attempt->written + bytes > DownLoadNode::kMaxArchiveBytes)
    {
        attempt->tooLarge = true;
        return 0;
    }
    // Paced, the bytes go to the file as the frames grant them, whatever pieces the peer
    // sends them in, so that a frame shows the same share on every machine.
    size_t done = 0;
    while (done < bytes)
    {
        size_t piece = bytes - done;
        if (attempt->pace)
        {
            piece = static_cast<size_t>(attempt->pace->take(static_cast<int64_t>(piece), attempt->cancel));
            if (piece == 0)
            {
                return 0;
            }
        }
        if (std::fwrite(data + done, 1, piece, attempt->file.get()) != piece)
        {
            attempt->writeFailed = true;
            return 0;
        }
        attempt->written += piece;
        done += piece;
        reportWritten(*attempt);
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const Attempt* attempt = static_cast<const Attempt*>(user);
    return attempt->cancel && attempt->cancel->load() ? 1 : 0;
}

uint64_t partSize(const lantern::CCClientFolder& folder, const std::string& name)
{
    struct stat info;
    if (fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    {
        return 0;
    }
    return static_cast<uint64_t>(info.st_size);
}

// One request; its error text, empty on success.
std::string perform(const std::string& url, Attempt& attempt)
{
    CurlEasyOptions::Handle handle(curl_easy_init());
    if (!handle)
    {
        return "no transfer handle";
    }
    attempt.handle = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const long silence = DownLoadNode::silenceLimitSeconds();
    const std::string range = std::to_string(attempt.offset) + "-";
    CURL* h = handle.get();
    CurlEasyOptions options(h);
    options.set(CURLOPT_ERRORBUFFER, errorBuffer);
    options.set(CURLOPT_URL, url.c_str());
    options.setVerifiedHttpOnly();
    options.set(CURLOPT_FOLLOWLOCATION, 1L);
    options.set(CURLOPT_MAXREDIRS, kMaxRedirects);
    options.setSilenceLimit(silence);
    options.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(DownLoadNode::kMaxArchiveBytes));
    if (attempt.offset > 0)
    {
        options.set(CURLOPT_RANGE, range.c_str());
    }
    options.set(CURLOPT_HEADERFUNCTION, onHeader);
    options.set(CURLOPT_HEADERDATA, static_cast<void*>(&attempt));
    options.set(CURLOPT_WRITEFUNCTION, onBody);
    options.set(CURLOPT_WRITEDATA, static_cast<void*>(&attempt));
    options.set(CURLOPT_NOPROGRESS, 0L);
    options.set(CURLOPT_XFERINFOFUNCTION, onProgress);
    options.set(CURLOPT_XFERINFODATA, static_cast<void*>(&attempt));
    if (options.result() != CURLE_OK)
    {
        return curl_easy_strerror(options.result());
    }
    const CURLcode performed = options.perform();
    // libcurl refuses a declared length beyond the limit before any byte reaches us.
    attempt.tooLarge = attempt.tooLarge || performed == CURLE_FILESIZE_EXCEEDED;
    const bool closed = !attempt.file || std::fclose(attempt.file.release()) == 0;
    attempt.handle = nullptr;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A range past the end comes back without a body: the part is no use.
    attempt.restart = attempt.restart || (!attempt.decided && attempt.offset > 0 && status == 416);
    if (attempt.restart)
    {
        return "the reply does not continue the partial file";
    }
    if (attempt.tooLarge)
    {
        return "the file is larger than an archive may be";
    }
    if (attempt.writeFailed || !closed)
    {
        return "can not write " + attempt.partPath + ": " + std::strerror(errno);
    }
    if (status != 0 && status != 200 && status != 206)
    {
        return "HTTP status " + std::to_string(status);
    }
    if (performed != CURLE_OK)
    {
        return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(performed));
    }
    if (!attempt.decided)
    {
        return "no data";
    }
    return std::string();
}

}

long DownLoadNode::silenceLimitSeconds()
{
    const char* text = std::getenv(kStallSecondsVariable);
    if (!text)
    {
        return kSilenceLimitSeconds;
    }
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && seconds > 0 ? seconds : kSilenceLimitSeconds;
}

bool DownLoadNode::getState()
{
    return s_isInDown.load();
}

void DownLoadNode::setstate(bool state)
{
    s_isInDown.store(state);
}

int DownLoadNode::GetNowPercent()
{
    return s_percent.load();
}

bool DownLoadNode::Download(const std::string& url, const std::string& target, const Progress& progress,
                            const std::atomic<bool>* cancel, FramePace* pace)
{
    // The server names the file: it and its part land only where the client may write,
    // in the folder checked, whatever its path leads to meanwhile.
    std::string name;
    const lantern::CCClientFolder folder = lantern::CCClientFiles::folderOf(target, name);
    const std::string partName = name + kPartSuffix;
    if (!folder.valid() || !folder.mayWrite(name) || !folder.mayWrite(partName))
    {
        return false;
    }
    s_percent.store(0);
    s_isInDown.store(true);
    CurlEasyOptions::globalInit();
    std::string error;
    Attempt attempt;
    attempt.folder = &folder;
    attempt.partName = partName;
    attempt.partPath = partPath(target);
    attempt.offset = partSize(folder, partName);
    attempt.progress = &progress;
    attempt.cancel = cancel;
    attempt.pace = pace;
    error = perform(url, attempt);
    bool refused = attempt.tooLarge;
    if (attempt.restart)
    {
        lantern::CCLog("download restarts from zero: %s", url.c_str());
        folder.removeFile(partName);
        Attempt fresh;
        fresh.folder = &folder;
        fresh.partName = partName;
        fresh.partPath = attempt.partPath;
        fresh.progress = &progress;
        fresh.cancel = cancel;
        fresh.pace = pace;
        error = perform(url, fresh);
        refused = fresh.tooLarge;
    }
    if (refused)
    {
        // Nothing of a refused file is kept: resuming it could only be refused again.
        folder.removeFile(partName);
    }
    if (error.empty())
    {
        if (!folder.moveFile(partName, folder, name))
        {
            error = "can not rename " + attempt.partPath;
        }
    }
    // The TLS library keeps state per thread until the thread ends.
    OPENSSL_thread_stop();
    s_isInDown.store(false);
    if (!error.empty())
    {
        lantern::CCLog("Error: %s", error.c_str());
        return false;
    }
    s_percent.store(100);
    lantern::CCLog("Successfully downloaded file to ");
    return true;
}
