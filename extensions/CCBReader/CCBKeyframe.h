/*
 * A holder the reader fills in. The value goes through ccReplaceRetained and is released with the
 * keyframe, while time, easing type and easing option are kept as given. A new keyframe has a null
 * value at time 0 with easing type 0.
 */
#ifndef LANTERN_EXT_CCBKEYFRAME_H
#define LANTERN_EXT_CCBKEYFRAME_H

// One keyframe of a timeline: a value at a time, with the easing of the segment after it.

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBKeyframe : public lantern::CCObject
{
public:
    CCBKeyframe() : m_pValue(nullptr), m_fTime(0), m_nEasingType(0), m_fEasingOpt(0) {}
    ~CCBKeyframe() override { CC_SAFE_RELEASE(m_pValue); }

    lantern::CCObject* getValue() { return m_pValue; }
    void setValue(lantern::CCObject* pValue)
    {
        ccReplaceRetained(m_pValue, pValue);
    }
    float getTime() const { return m_fTime; }
    void setTime(float fTime) { m_fTime = fTime; }
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int nEasingType) { m_nEasingType = nEasingType; }
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float fEasingOpt) { m_fEasingOpt = fEasingOpt; }

private:
    // Depends on the property type: a CCBValue, a colour wrapper, an array of two CCBValues or a
    // sprite frame; for callback and sound channels, an array of strings. Null when the type has
    // no value.
    lantern::CCObject* m_pValue;
    float m_fTime;
    int m_nEasingType;
    // The reader stores an option only for easing types 2 to 7; for the others it stays 0.
    float m_fEasingOpt;
};

NS_CC_EXT_END

#endif
