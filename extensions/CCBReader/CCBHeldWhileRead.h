#ifndef LANTERN_EXT_CCBHELDWHILEREAD_H
#define LANTERN_EXT_CCBHELDWHILEREAD_H

// Points a loader's slot at what it holds while a record's properties are read, and gives
// the slot back however the read ends, a throw too (a sub-document read meanwhile holds its own).

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

template <typename Held>
class CCBHeldWhileRead
{
public:
    CCBHeldWhileRead(Held*& slot, Held* held) : m_slot(slot), m_outer(slot) { m_slot = held; }
    ~CCBHeldWhileRead() { m_slot = m_outer; }
    CCBHeldWhileRead(const CCBHeldWhileRead&) = delete;
    CCBHeldWhileRead& operator=(const CCBHeldWhileRead&) = delete;

private:
    Held*& m_slot;
    Held* const m_outer;
};

NS_CC_EXT_END

#endif
