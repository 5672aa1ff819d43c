#ifndef LANTERN_CCDOUBLE_H
#define LANTERN_CCDOUBLE_H

// A boxed double, so a number can live in the engine's containers and reach scripts.

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCDouble : public CCObject
{
public:
    explicit CCDouble(double v) : m_dValue(v) {}

    double getValue() const { return m_dValue; }

    static CCDouble* create(double v)
    {
        CCDouble* pRet = new CCDouble(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    double m_dValue;
};

NS_CC_END

#endif
