#ifndef LANTERN_EXT_CCBSOUNDEFFECT_H
#define LANTERN_EXT_CCBSOUNDEFFECT_H

// Plays a timeline's sound keyframe once through the audio facade. The pitch, pan and gain
// the document stores are kept but not passed on: the facade plays effects as they are.

#include <string>

#include "actions/CCActionInstant.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBSoundEffect : public lantern::CCActionInstant
{
public:
    // Where effects go: the audio facade's playEffect unless a test puts a recorder here.
    typedef void (*EffectPlayer)(const char* pszFilePath);

    CCBSoundEffect() : m_fPitch(0), m_fPan(0), m_fGain(0) {}

    static CCBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    lantern::CCObject* copyWithZone(lantern::CCZone* pZone) override;
    void update(float time) override;

    // Null puts the facade back; gives the player that was set.
    static EffectPlayer setEffectPlayer(EffectPlayer player);

private:
    std::string m_sSoundFile;
    float m_fPitch;
    float m_fPan;
    float m_fGain;
};

NS_CC_EXT_END

#endif
