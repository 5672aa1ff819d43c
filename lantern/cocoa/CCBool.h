#ifndef LANTERN_CCBOOL_H
#define LANTERN_CCBOOL_H

// A boxed bool, so a flag can live in the engine's containers and reach scripts.

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCBool : public CCObject
{
public:
    explicit CCBool(bool v) : m_bValue(v) {}

    bool getValue() const { return m_bValue; }

    static CCBool* create(bool v)
    {
        CCBool* pRet = new CCBool(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    bool m_bValue;
};

NS_CC_END

#endif
