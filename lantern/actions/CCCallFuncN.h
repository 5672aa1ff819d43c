#ifndef LANTERN_CCCALLFUNCN_H
#define LANTERN_CCCALLFUNCN_H

// A call-function action whose native selector and Lua function receive the node the action
// runs on.

#include "actions/CCCallFunc.h"

NS_CC_BEGIN

class CCNode;

class CC_DLL CCCallFuncN : public CCCallFunc
{
public:
    CCCallFuncN() : m_pCallFuncN(nullptr) {}

    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    // The action owns the handler id.
    static CCCallFuncN* create(int nHandler);

    // The id computed once from the type name of CCCallFunc; nothing asks for it.
    virtual long getClassTypeInfo();
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    using CCCallFunc::initWithTarget;

    CCObject* copyWithZone(CCZone* pZone) override;
    void execute() override;

protected:
    SEL_CallFuncN m_pCallFuncN;
};

NS_CC_END

#endif
