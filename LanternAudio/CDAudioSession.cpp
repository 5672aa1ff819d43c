/*
 * Keeps one process-wide audio session's state: the chosen category, whether it is active, a count
 * of activations to refuse, and a delegate that gets the interruptions tests send. Only setActive
 * can fail, and reset returns every field to its starting value.
 */
#include "LanternAudio/CDAudioSession.h"

namespace LanternAudio {

const char* const CDAudioSession::kCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const CDAudioSession::kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const CDAudioSession::kCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const CDAudioSession::kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

CDAudioSession* CDAudioSession::sharedSession()
{
    static CDAudioSession session;
    return &session;
}

bool CDAudioSession::setCategory(const std::string& category, std::string* error)
{
    m_category = category;
    return true;
}

bool CDAudioSession::setActive(bool active, std::string* error)
{
    // Only activation uses up the refusal count, and deactivating always succeeds. With a count of
    // 2, the next two activations fail and the third succeeds.
    if (active && m_failingActivations > 0)
    {
        --m_failingActivations;
        if (error)
        {
            *error = "activation refused";
        }
        return false;
    }
    m_active = active;
    return true;
}

void CDAudioSession::beginInterruption()
{
    if (m_delegate)
    {
        m_delegate->beginInterruption();
    }
}

void CDAudioSession::endInterruption()
{
    if (m_delegate)
    {
        m_delegate->endInterruption();
    }
}

void CDAudioSession::reset()
{
    m_category.clear();
    m_active = false;
    m_otherAudioPlaying = false;
    m_failingActivations = 0;
    m_delegate = nullptr;
}

}
