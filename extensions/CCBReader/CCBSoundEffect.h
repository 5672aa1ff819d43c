#ifndef LANTERN_EXT_CCBSOUNDEFFECT_H
#define LANTERN_EXT_CCBSOUNDEFFECT_H

// Plays a timeline's sound keyframe once through the audio facade. The pitch, pan and gain
// the document stores are kept but not passed on: the facade plays effects as they are. An
// effect its document plays is charged to the document's sound budget when it is decoded.

#include <memory>
#include <string>

#include "actions/CCActionInstant.h"

namespace LanternAudio {
class CDSoundBudget;
}

NS_CC_EXT_BEGIN

class CC_DLL CCBSoundEffect : public lantern::CCActionInstant
{
public:
    // Where effects go: the audio facade's playEffect unless a test puts a recorder here.
    typedef void (*EffectPlayer)(const char* pszFilePath);

    CCBSoundEffect() : m_fPitch(0), m_fPan(0), m_fGain(0) {}

    static CCBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    // The budget of the document whose timeline plays it; none by default.
    void setSoundBudget(const std::shared_ptr<LanternAudio::CDSoundBudget>& budget) { m_soundBudget = budget; }

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override;
    void update(float time) override;

    // Null puts the facade back; gives the player that was set.
    static EffectPlayer setEffectPlayer(EffectPlayer player);

private:
    std::string m_sSoundFile;
    float m_fPitch;
    float m_fPan;
    float m_fGain;
    std::shared_ptr<LanternAudio::CDSoundBudget> m_soundBudget;
};

NS_CC_EXT_END

#endif
