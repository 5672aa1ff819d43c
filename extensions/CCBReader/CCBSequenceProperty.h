/*
 * Holds a property name, a type code and an array of keyframes. The object creates the array when
 * it is constructed and releases it in its destructor.
 */
#ifndef LANTERN_EXT_CCBSEQUENCEPROPERTY_H
#define LANTERN_EXT_CCBSEQUENCEPROPERTY_H

// The keyframes of one property of one node in one timeline, or one channel of a timeline.

#include <string>

#include "cocoa/CCArray.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBSequenceProperty : public lantern::CCObject
{
public:
    CCBSequenceProperty() : m_nType(0), m_pKeyframes(nullptr) { init(); }
    ~CCBSequenceProperty() override { CC_SAFE_RELEASE(m_pKeyframes); }

    // Called from the constructor, so a subclass override of init does not run there, and this
    // version always does.
    virtual bool init()
    {
        m_pKeyframes = new lantern::CCArray();
        m_pKeyframes->init();
        return true;
    }

    const char* getName() const { return m_sName.c_str(); }
    void setName(const char* pName) { m_sName = pName; }
    int getType() const { return m_nType; }
    void setType(int nType) { m_nType = nType; }
    lantern::CCArray* getKeyframes() { return m_pKeyframes; }

private:
    std::string m_sName;
    int m_nType;
    lantern::CCArray* m_pKeyframes;
};

NS_CC_EXT_END

#endif
