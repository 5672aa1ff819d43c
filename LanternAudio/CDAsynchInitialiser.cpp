/*
 * Opens a CDSoundEngine on its own thread. The main thread polls checkFinished each frame and,
 * once m_finished is set, calls sharedManager, which takes the engine through takeSoundEngine.
 * m_engine is read or deleted only after join.
 */
#include "LanternAudio/CDAsynchInitialiser.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDSoundEngine.h"

using lantern::SEL_SCHEDULE;

namespace LanternAudio {

namespace {

lantern::CCScheduler* scheduler()
{
    return lantern::CCDirector::sharedDirector()->getScheduler();
}

}

CDAsynchInitialiser::~CDAsynchInitialiser()
{
    cancel();
}

void CDAsynchInitialiser::cancel()
{
    join();
    stopPolling();
    // After the join, the thread's write to m_engine is visible. An engine already taken was set
    // to null, so only an unclaimed one is deleted here.
    delete m_engine;
    m_engine = nullptr;
}

void CDAsynchInitialiser::start()
{
    scheduler()->scheduleSelector(schedule_selector(CDAsynchInitialiser::checkFinished), this, 0, false);
    m_polling = true;
    m_thread = std::thread(&CDAsynchInitialiser::main, this);
}

void CDAsynchInitialiser::main()
{
    m_engine = new CDSoundEngine();
    m_finished = true;
}

void CDAsynchInitialiser::join()
{
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

void CDAsynchInitialiser::stopPolling()
{
    if (m_polling)
    {
        m_polling = false;
        scheduler()->unscheduleSelector(schedule_selector(CDAsynchInitialiser::checkFinished), this);
    }
}

CDSoundEngine* CDAsynchInitialiser::takeSoundEngine()
{
    join();
    stopPolling();
    CDSoundEngine* engine = m_engine;
    m_engine = nullptr;
    return engine;
}

void CDAsynchInitialiser::checkFinished(float)
{
    // Until the thread sets m_finished, each frame's call does nothing.
    if (!m_finished)
    {
        return;
    }
    // Takes the engine from this initialiser and lets it go.
    CDAudioManager::sharedManager();
}

}
