#ifndef LANTERN_AUDIO_CDASYNCHINITIALISER_H
#define LANTERN_AUDIO_CDASYNCHINITIALISER_H

// The asynchronous start of the audio manager: opens the effects engine (the OpenAL device,
// context, buffers and sources, the slow part) on a thread of its own. The notification
// centre, the session and the engine's objects are main-thread things, so the main thread
// finishes the manager around the opened engine: it polls through the scheduler and calls
// CDAudioManager::sharedManager once the thread is done (an earlier sharedManager waits
// for the thread instead).

#include <atomic>
#include <thread>

#include "cocoa/CCObject.h"

namespace LanternAudio {

class CDSoundEngine;

class CDAsynchInitialiser : public lantern::CCObject
{
public:
    CDAsynchInitialiser() = default;
    // Waits for the thread; an engine nobody took is closed.
    ~CDAsynchInitialiser() override;
    CDAsynchInitialiser(const CDAsynchInitialiser&) = delete;
    CDAsynchInitialiser& operator=(const CDAsynchInitialiser&) = delete;

    void start();
    // Waits for the thread, stops polling and closes the engine it opened.
    void cancel();
    // Waits for the thread and hands over the engine it opened (null after the first call).
    CDSoundEngine* takeSoundEngine();
    // Main thread, each frame while the thread runs.
    void checkFinished(float delta);

private:
    void main();
    void join();
    void stopPolling();

    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    CDSoundEngine* m_engine = nullptr;  // written by the thread, read after it is joined
    bool m_polling = false;
};

}

#endif
