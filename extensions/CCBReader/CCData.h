#ifndef LANTERN_EXT_CCDATA_H
#define LANTERN_EXT_CCDATA_H

// A byte buffer that owns a copy of the bytes it was made from.

#include <vector>

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CC_DLL CCData : public lantern::CCObject
{
public:
    CCData(const unsigned char* pBytes, unsigned long nSize) : m_bytes(pBytes, pBytes + nSize) {}

    unsigned char* getBytes() { return m_bytes.data(); }
    unsigned long getSize() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

NS_CC_EXT_END

#endif
