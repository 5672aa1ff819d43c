/*
 * Runs one decoding thread from construction until stop. The main thread hands requests in through
 * addRequest and collects them with takeResult. The thread moves each request from the request
 * queue to the result queue and decodes it in between with no lock held. The request mutex guards
 * the request queue and both flags, while the image mutex guards only the result queue, so polling
 * for results never waits on a request being queued.
 */
#include "textures/CCTextureAsyncLoader.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

struct PathFormat
{
    const char* text;
    CCImage::EImageFormat format;
};

// Tested in this order; the loader is case-sensitive, unlike addImage.
const PathFormat kPathFormats[] = {
    {".jpg", CCImage::kFmtJpg},   {".jpeg", CCImage::kFmtJpg},  {".png", CCImage::kFmtPng},
    {".PNG", CCImage::kFmtPng},   {".tiff", CCImage::kFmtTiff}, {".TIFF", CCImage::kFmtTiff},
    {".webp", CCImage::kFmtWebp}, {".WEBP", CCImage::kFmtWebp},
};

}

CCTextureAsyncLoader::CCTextureAsyncLoader()
    : m_bNeedQuit(false)
    , m_bDecoding(false)
{
    // Started in the body, after every member the thread uses, including the mutexes and queues,
    // has been constructed.
    m_thread = std::thread(&CCTextureAsyncLoader::loadImages, this);
}

CCTextureAsyncLoader::~CCTextureAsyncLoader()
{
    if (m_thread.joinable())
    {
        stop();
    }
}

bool CCTextureAsyncLoader::imageFormatForPath(const std::string& path, CCImage::EImageFormat& format)
{
    // Searches the whole path for each text in table order and takes the first hit, so the text
    // may sit anywhere in the path. For example, icons.png.webp is read as PNG, because .png comes
    // first in the table.
    for (const PathFormat& entry : kPathFormats)
    {
        if (path.find(entry.text) != std::string::npos)
        {
            format = entry.format;
            return true;
        }
    }
    return false;
}

void CCTextureAsyncLoader::addRequest(std::unique_ptr<_ImageInfo> info)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(std::move(info));
    }
    // Notified after the lock is dropped, so the woken thread does not block at once on the mutex.
    m_sleepCondition.notify_one();
}

std::unique_ptr<_ImageInfo> CCTextureAsyncLoader::takeResult()
{
    std::lock_guard<std::mutex> lock(m_imageMutex);
    if (m_images.empty())
    {
        return nullptr;
    }
    // Oldest first: results come out in the order the thread finished them.
    std::unique_ptr<_ImageInfo> info = std::move(m_images.front());
    m_images.pop_front();
    return info;
}

bool CCTextureAsyncLoader::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_requestMutex);
    // The idle signal is sent only when the thread returns for more work and finds the queue
    // empty, which happens after it queued its last result. A true return therefore means
    // takeResult can already see that result.
    return m_idleCondition.wait_for(lock, timeout, [this] { return m_requests.empty() && !m_bDecoding; });
}

std::vector<std::unique_ptr<_ImageInfo>> CCTextureAsyncLoader::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // Set under the request mutex so the thread's wait predicate cannot miss it.
        m_bNeedQuit = true;
    }
    m_sleepCondition.notify_one();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    // After the join no other thread touches the queues, so they are emptied without locks:
    // finished requests first, then those never started.
    std::vector<std::unique_ptr<_ImageInfo>> left;
    for (std::unique_ptr<_ImageInfo>& info : m_images)
    {
        left.push_back(std::move(info));
    }
    for (std::unique_ptr<_ImageInfo>& info : m_requests)
    {
        left.push_back(std::move(info));
    }
    m_images.clear();
    m_requests.clear();
    return left;
}

void CCTextureAsyncLoader::loadImages()
{
    for (;;)
    {
        std::unique_ptr<_ImageInfo> info;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_bDecoding = false;
            if (m_requests.empty())
            {
                m_idleCondition.notify_all();
            }
            // The predicate is tested under the mutex, so no request slips in unseen.
            m_sleepCondition.wait(lock, [this] { return m_bNeedQuit || !m_requests.empty(); });
            // Quits even while requests are still queued; stop hands those back undecoded.
            if (m_bNeedQuit)
            {
                return;
            }
            info = std::move(m_requests.front());
            m_requests.pop_front();
            m_bDecoding = true;
        }
        // Decoded outside both locks, so neither addRequest nor takeResult waits for a file to be
        // read.
        decode(*info);
        std::lock_guard<std::mutex> lock(m_imageMutex);
        m_images.push_back(std::move(info));
    }
}

void CCTextureAsyncLoader::decode(_ImageInfo& info)
{
    const std::string& path = info.asyncStruct.filename;
    // An unreadable type leaves decoded at its default of false, and the request still goes to the
    // results so the caller can release it.
    if (!imageFormatForPath(path, info.imageType))
    {
        CCLog("texture loader: %s is not a file type it reads", path.c_str());
        return;
    }
    info.decoded = info.image->initWithImageFileThreadSafe(path.c_str(), info.imageType);
}

NS_CC_END
