#ifndef LANTERN_CCFLOAT_H
#define LANTERN_CCFLOAT_H

// A boxed float. It has no factory: it exists as a case of the data visitor.

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCFloat : public CCObject
{
public:
    explicit CCFloat(float v) : m_fValue(v) {}

    float getValue() const { return m_fValue; }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    float m_fValue;
};

NS_CC_END

#endif
