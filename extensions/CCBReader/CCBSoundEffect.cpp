/*
 * An instant action that plays one sound file when it runs. Playback goes through a replaceable
 * function pointer that defaults to the audio facade, while a scope for the action's sound budget
 * is alive.
 */
#include "CCBSoundEffect.h"

#include "LanternAudio/CDSoundBudget.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "support/CCAutoreleaseCreate.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

void playThroughFacade(const char* pszFilePath)
{
    LanternAudio::SimpleAudioEngine::sharedEngine()->playEffect(pszFilePath, false);
}

// Shared by every sound effect, so setEffectPlayer changes the player for all of them.
CCBSoundEffect::EffectPlayer s_effectPlayer = playThroughFacade;

}

CCBSoundEffect* CCBSoundEffect::actionWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    return createAutoreleased(new CCBSoundEffect(), [&](CCBSoundEffect* p) {
        return p->initWithSoundFile(file, pitch, pan, gain);
    });
}

bool CCBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    m_sSoundFile = file;
    m_fPitch = pitch;
    m_fPan = pan;
    m_fGain = gain;
    return true;
}

CCObject* CCBSoundEffect::copyWithZone(CCZone* pZone)
{
    return copyAs<CCBSoundEffect>(pZone, [this](CCBSoundEffect* pCopy) {
        pCopy->initWithSoundFile(m_sSoundFile, m_fPitch, m_fPan, m_fGain);
        // The copy shares the budget pointer, so the original and the copy charge the same budget.
        pCopy->setSoundBudget(m_soundBudget);
    });
}

void CCBSoundEffect::update(float)
{
    // The scope lives until update returns, so it covers the play call. When no budget was set, a
    // null pointer is passed.
    LanternAudio::CDSoundBudget::Scope budget(m_soundBudget.get());
    s_effectPlayer(m_sSoundFile.c_str());
}

CCBSoundEffect::EffectPlayer CCBSoundEffect::setEffectPlayer(EffectPlayer player)
{
    // Returning the previous player lets the caller put it back afterwards.
    EffectPlayer previous = s_effectPlayer;
    s_effectPlayer = player ? player : playThroughFacade;
    return previous;
}

NS_CC_EXT_END
