/*
 * Holds one timeline's name, ids and duration, and its callback and sound channels. The sequence
 * retains each channel it is given and releases both when it is destroyed.
 */
#ifndef LANTERN_EXT_CCBSEQUENCE_H
#define LANTERN_EXT_CCBSEQUENCE_H

// One timeline of a layout document, with its callback and sound channels.

#include <string>

#include "CCBSequenceProperty.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBSequence : public lantern::CCObject
{
public:
    // Both channels start null, which the destructor and replace rely on.
    CCBSequence() : m_fDuration(0), m_nSequenceId(0), m_nChainedSequenceId(0),
                    m_pCallbackChannel(nullptr), m_pSoundChannel(nullptr) {}
    ~CCBSequence() override
    {
        CC_SAFE_RELEASE(m_pCallbackChannel);
        CC_SAFE_RELEASE(m_pSoundChannel);
    }

    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }
    // The pointer stays valid only until the name is set again.
    const char* getName() const { return m_sName.c_str(); }
    void setName(const char* pName) { m_sName = pName; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int nId) { m_nSequenceId = nId; }
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    void setChainedSequenceId(int nId) { m_nChainedSequenceId = nId; }
    CCBSequenceProperty* getCallbackChannel() { return m_pCallbackChannel; }
    // Passing null releases the current channel and clears the field.
    void setCallbackChannel(CCBSequenceProperty* channel) { replace(m_pCallbackChannel, channel); }
    CCBSequenceProperty* getSoundChannel() { return m_pSoundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel) { replace(m_pSoundChannel, channel); }

private:
    static void replace(CCBSequenceProperty*& field, CCBSequenceProperty* value)
    {
        // The new value is retained before the old one is released, so setting the channel that is
        // already held does not free it between the two steps.
        CC_SAFE_RETAIN(value);
        CC_SAFE_RELEASE(field);
        field = value;
    }

    float m_fDuration;
    std::string m_sName;
    int m_nSequenceId;
    int m_nChainedSequenceId;
    CCBSequenceProperty* m_pCallbackChannel;
    CCBSequenceProperty* m_pSoundChannel;
};

NS_CC_EXT_END

#endif
