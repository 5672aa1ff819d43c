#ifndef __CCCALLHOLD_H__
#define __CCCALLHOLD_H__

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Holds an object to the end of a call: a call that lets go of the last other reference
// (a node leaving its parent, a table replaced) runs to its end before the object goes.
// A null object holds nothing.
class CC_DLL CCCallHold
{
public:
    explicit CCCallHold(const CCObject* object) : m_object(const_cast<CCObject*>(object)) { CC_SAFE_RETAIN(m_object); }
    ~CCCallHold() { CC_SAFE_RELEASE(m_object); }
    CCCallHold(const CCCallHold&) = delete;
    CCCallHold& operator=(const CCCallHold&) = delete;

private:
    CCObject* m_object;
};

NS_CC_END

#endif
