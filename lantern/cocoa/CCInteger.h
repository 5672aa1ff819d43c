#ifndef LANTERN_CCINTEGER_H
#define LANTERN_CCINTEGER_H

// A boxed signed 32-bit integer, so a number can live in the engine's containers and reach scripts.

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCInteger : public CCObject
{
public:
    explicit CCInteger(int v) : m_nValue(v) {}

    int getValue() const { return m_nValue; }

    static CCInteger* create(int v)
    {
        CCInteger* pRet = new CCInteger(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    int m_nValue;
};

NS_CC_END

#endif
