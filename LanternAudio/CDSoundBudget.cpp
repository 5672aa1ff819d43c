/*
 * Charges decoded bytes to the thread's budget in force. A Scope swaps s_current and puts the
 * previous one back, so scopes nest.
 */
#include "LanternAudio/CDSoundBudget.h"

#include "platform/CCCommon.h"

namespace LanternAudio {

thread_local CDSoundBudget* CDSoundBudget::s_current = nullptr;

CDSoundBudget::CDSoundBudget(const std::string& name) : m_name(name) {}

CDSoundBudget::Scope::Scope(CDSoundBudget* budget) : m_previous(s_current)
{
    s_current = budget;
}

CDSoundBudget::Scope::~Scope()
{
    s_current = m_previous;
}

bool CDSoundBudget::spent()
{
    return s_current && s_current->m_spent;
}

bool CDSoundBudget::take(unsigned long long bytes)
{
    CDSoundBudget* budget = s_current;
    if (!budget)
    {
        return true;
    }
    if (budget->m_spent)
    {
        return false;
    }
    // Compared against the room left, so the sum never overflows: with 1 KiB of room, a 2 KiB
    // chunk spends the budget and is not added.
    if (bytes > kMaxDocumentBytes - budget->m_taken)
    {
        budget->m_spent = true;
        lantern::CCLog("LanternAudio: the sound effects of %s decode to more than %llu bytes: the rest are refused",
                       budget->m_name.c_str(), kMaxDocumentBytes);
        return false;
    }
    budget->m_taken += bytes;
    return true;
}

}
