#ifndef LANTERN_CCTEXTUREASYNCLOADER_H
#define LANTERN_CCTEXTUREASYNCLOADER_H

// The texture cache's loader thread: decodes image files while the main thread draws.
// Requests wait in one queue and decoded images in another, each behind its own mutex; the
// thread sleeps on a condition variable while no request waits. It touches no GL state and
// no engine object's reference count: the main thread makes each image, retains and
// releases everything, and only hands the image over to be filled.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cocoa/CCObject.h"
#include "platform/CCImage.h"

NS_CC_BEGIN

// One asynchronous request: the full path and whom to tell.
struct _AsyncStruct
{
    std::string filename;
    // Retained while the request is pending; may be null.
    CCObject* target = nullptr;
    SEL_CallFuncO selector = nullptr;
};

// A request on its way through the loader and back.
struct _ImageInfo
{
    _AsyncStruct asyncStruct;
    // Made (and released) on the main thread; the loader only decodes into it.
    CCImage* image = nullptr;
    CCImage::EImageFormat imageType = CCImage::kFmtUnKnown;
    // False when the loader dropped the request: a path it does not read, or a file
    // that did not decode.
    bool decoded = false;
};

class CC_DLL CCTextureAsyncLoader
{
public:
    // Starts the thread.
    CCTextureAsyncLoader();
    CCTextureAsyncLoader(const CCTextureAsyncLoader&) = delete;
    CCTextureAsyncLoader& operator=(const CCTextureAsyncLoader&) = delete;
    // Stops the thread if stop was not called; what it still held is dropped unreleased,
    // so the owner calls stop first.
    ~CCTextureAsyncLoader();

    // The image format the loader reads a path as, by the texts in the path (case as
    // given); false for a path it does not read.
    static bool imageFormatForPath(const std::string& path, CCImage::EImageFormat& format);

    // Main thread: queues a request and wakes the thread.
    void addRequest(std::unique_ptr<_ImageInfo> info);
    // Main thread: the oldest finished request, decoded or dropped; null when none.
    std::unique_ptr<_ImageInfo> takeResult();
    // Blocks until no request waits or is being decoded, at most for the timeout; true
    // when idle. For tests and tools: the engine itself never waits for the loader.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Main thread: ends the thread after the decode in progress, joins it and returns every
    // request it still held, finished or not, for the caller to release.
    std::vector<std::unique_ptr<_ImageInfo>> stop();

private:
    void loadImages();
    static void decode(_ImageInfo& info);

    std::mutex m_requestMutex;
    std::deque<std::unique_ptr<_ImageInfo>> m_requests;
    bool m_bNeedQuit;
    bool m_bDecoding;
    std::condition_variable m_sleepCondition;
    std::condition_variable m_idleCondition;

    std::mutex m_imageMutex;
    std::deque<std::unique_ptr<_ImageInfo>> m_images;

    std::thread m_thread;
};

NS_CC_END

#endif
