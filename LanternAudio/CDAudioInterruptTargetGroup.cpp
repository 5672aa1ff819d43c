/*
 * Forwards mute and enabled to each added target, in the order they were added, and keeps its own
 * copy of each flag for the getters.
 */
#include "LanternAudio/CDAudioInterruptTargetGroup.h"

namespace LanternAudio {

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    // Null and the group itself are skipped. A target added twice is called twice.
    if (target && target != this)
    {
        m_children.push_back(target);
    }
}

void CDAudioInterruptTargetGroup::setMute(bool mute)
{
    mute_ = mute;
    for (CDAudioInterruptProtocol* child : m_children)
    {
        child->setMute(mute);
    }
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    enabled_ = enabled;
    for (CDAudioInterruptProtocol* child : m_children)
    {
        child->setEnabled(enabled);
    }
}

}
