/*
 * Runs a native selector that takes the node the action runs on, then a Lua script handler given
 * the same node, each time the action executes. One factory sets the selector and its target, the
 * other the handler id. copyWithZone fills the copy's tag and script handler first, then gives it
 * the same target and selector.
 */
#include "actions/CCCallFuncN.h"

#include <typeinfo>

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccUtils.h"

NS_CC_BEGIN

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    return createAutoreleased(new CCCallFuncN(),
                              [&](CCCallFuncN* p) { return p->initWithTarget(pSelectorTarget, selector); });
}

CCCallFuncN* CCCallFuncN::create(int nHandler)
{
    return createAutoreleased(new CCCallFuncN(), [&](CCCallFuncN* p) {
        p->m_nScriptHandler = nHandler;
        return p->init();
    });
}

long CCCallFuncN::getClassTypeInfo()
{
    static const long s_id = ccTypeInfoId(typeid(CCCallFunc).name());
    return s_id;
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    // Always returns true; the base call retains the new target and releases the old one.
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    CCCallFuncN* pCopy = CCActionCopyTarget<CCCallFuncN>(pZone);
    copyScriptHandlerTo(pCopy);
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return pCopy;
}

void CCCallFuncN::execute()
{
    // Through a local: GCC 12 with both sanitizers mis-builds a member-pointer call on a
    // member of the base class.
    CCObject* pSelectorTarget = m_pSelectorTarget;
    // The selector runs only when both it and its target are set; the script handler is tried
    // afterwards either way.
    if (m_pCallFuncN && pSelectorTarget)
    {
        (pSelectorTarget->*m_pCallFuncN)(m_pTarget);
    }
    executeScriptHandler(m_pTarget);
}

NS_CC_END
