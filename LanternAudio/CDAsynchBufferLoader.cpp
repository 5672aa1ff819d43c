/*
 * Runs main on its own thread over the request list. Meanwhile checkFinished, scheduled each frame
 * on the main thread, watches the atomic m_finished. Once it is set, checkFinished joins the
 * thread, stops polling and reports to the engine. cancel sets m_cancelled so the loop stops
 * before its next request, then joins the thread.
 */
#include "LanternAudio/CDAsynchBufferLoader.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"

using lantern::SEL_SCHEDULE;

namespace LanternAudio {

namespace {

lantern::CCScheduler* scheduler()
{
    return lantern::CCDirector::sharedDirector()->getScheduler();
}

}

CDAsynchBufferLoader::CDAsynchBufferLoader(const std::vector<CDBufferLoadRequest>& loadRequests,
                                           CDSoundEngine* engine)
    : m_loadRequests(loadRequests), m_engine(engine)
{
}

CDAsynchBufferLoader::~CDAsynchBufferLoader()
{
    cancel();
}

void CDAsynchBufferLoader::start()
{
    // An interval of 0 makes checkFinished run every frame.
    scheduler()->scheduleSelector(schedule_selector(CDAsynchBufferLoader::checkFinished), this, 0, false);
    m_polling = true;
    m_thread = std::thread(&CDAsynchBufferLoader::main, this);
}

void CDAsynchBufferLoader::cancel()
{
    m_cancelled = true;
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    stopPolling();
}

void CDAsynchBufferLoader::stopPolling()
{
    if (m_polling)
    {
        m_polling = false;
        scheduler()->unscheduleSelector(schedule_selector(CDAsynchBufferLoader::checkFinished), this);
    }
}

void CDAsynchBufferLoader::main()
{
    lantern::CCLog("LanternAudio::CDAsynchBufferLoader - loading buffers");
    // Example: four requests add 0.25 each. An empty list loads nothing and only sets m_finished.
    const float step = m_loadRequests.empty() ? 0.0f : 1.0f / static_cast<float>(m_loadRequests.size());
    for (const CDBufferLoadRequest& request : m_loadRequests)
    {
        if (m_cancelled)
        {
            break;
        }
        m_engine->loadBuffer(request.soundId, request.filePath);
        m_engine->addAsynchLoadProgress(step);
    }
    m_finished = true;
}

void CDAsynchBufferLoader::checkFinished(float)
{
    if (!m_finished)
    {
        return;
    }
    // m_finished is set and the thread is ending, so this join is brief. Afterwards m_thread is no
    // longer joinable, so a later cancel does not join again.
    m_thread.join();
    stopPolling();
    m_engine->asynchLoaderFinished(this);
}

}
