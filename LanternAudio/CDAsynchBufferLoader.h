#ifndef LANTERN_AUDIO_CDASYNCHBUFFERLOADER_H
#define LANTERN_AUDIO_CDASYNCHBUFFERLOADER_H

// Loads a list of files into the engine's buffers on a thread of its own, raising the
// engine's progress by 1/count after each. The main thread polls it through the scheduler
// and, once the thread has ended, tells the engine, which posts the completion there.

#include <atomic>
#include <thread>
#include <vector>

#include "LanternAudio/CDSoundEngine.h"
#include "cocoa/CCObject.h"

namespace LanternAudio {

class CDAsynchBufferLoader : public lantern::CCObject
{
public:
    CDAsynchBufferLoader(const std::vector<CDBufferLoadRequest>& loadRequests, CDSoundEngine* engine);
    ~CDAsynchBufferLoader() override;
    CDAsynchBufferLoader(const CDAsynchBufferLoader&) = delete;
    CDAsynchBufferLoader& operator=(const CDAsynchBufferLoader&) = delete;

    void start();
    // Skips the requests not begun yet and waits for the thread.
    void cancel();
    // Main thread, each frame while the thread runs.
    void checkFinished(float delta);

private:
    void main();
    void stopPolling();

    std::vector<CDBufferLoadRequest> m_loadRequests;
    CDSoundEngine* m_engine;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    bool m_polling = false;
};

}

#endif
