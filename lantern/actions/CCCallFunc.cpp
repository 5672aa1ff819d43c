/*
 * Calls a member function on a retained object, a script handler, or both, each time update runs.
 * The action owns its script handler id. The destructor removes the handler from the engine, and a
 * copy asks the engine for a handler of its own.
 */
#include "actions/CCCallFunc.h"

#include "script_support/CCScriptEngineManager.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

}

CCCallFunc::CCCallFunc()
    : m_pSelectorTarget(nullptr)
    , m_nScriptHandler(0)
    , m_pCallFunc(nullptr)
{
}

CCCallFunc::~CCCallFunc()
{
    // Only positive ids are handlers; 0 and negative values mean none.
    if (m_nScriptHandler > 0)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->removeScriptHandler(m_nScriptHandler);
        }
    }
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    return createAutoreleased(new CCCallFunc(), [&](CCCallFunc* p) {
        p->initWithTarget(pSelectorTarget);
        // The selector is stored unchecked; execute skips it whenever it or the target is null.
        p->m_pCallFunc = selector;
        return true;
    });
}

CCCallFunc* CCCallFunc::create(int nHandler)
{
    return createAutoreleased(new CCCallFunc(), [&](CCCallFunc* p) {
        // No selector target is set, so only the script handler runs.
        p->m_nScriptHandler = nHandler;
        return p->init();
    });
}

bool CCCallFunc::init()
{
    return true;
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    ccReplaceRetained(m_pSelectorTarget, pSelectorTarget);
    return true;
}

void CCCallFunc::copyScriptHandlerTo(CCCallFunc* pCopy)
{
    // The zone wraps pCopy so that the base class copies its state into it.
    CCZone zone(pCopy);
    CCActionInstant::copyWithZone(&zone);
    if (m_nScriptHandler <= 0)
    {
        return;
    }
    // A copy made after the function is gone gets -1, which counts as no handler.
    CCScriptEngineProtocol* pEngine = scriptEngine();
    // Without an engine the copy gets 0, which means no handler.
    pCopy->m_nScriptHandler = pEngine ? pEngine->reallocateScriptHandler(m_nScriptHandler) : 0;
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCCallFunc* pCopy = CCActionCopyTarget<CCCallFunc>(pZone);
    copyScriptHandlerTo(pCopy);
    // The copy retains the same selector target; only the script handler is duplicated.
    pCopy->initWithTarget(m_pSelectorTarget);
    pCopy->m_pCallFunc = m_pCallFunc;
    return pCopy;
}

void CCCallFunc::update(float time)
{
    CC_UNUSED_PARAM(time);
    // Progress is ignored, and every call fires the callbacks.
    execute();
}

void CCCallFunc::executeScriptHandler(CCObject* pNode)
{
    if (m_nScriptHandler <= 0)
    {
        return;
    }
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
    {
        pEngine->executeCallFuncActionEvent(this, pNode);
    }
}

void CCCallFunc::execute()
{
    if (m_pCallFunc && m_pSelectorTarget)
    {
        (m_pSelectorTarget->*m_pCallFunc)();
    }
    // The selector runs first, then the script handler, which is given no node.
    executeScriptHandler(nullptr);
}

NS_CC_END
