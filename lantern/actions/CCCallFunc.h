#ifndef LANTERN_CCCALLFUNC_H
#define LANTERN_CCCALLFUNC_H

// Calls a member function of a native object, or a Lua function registered as a script
// handler, when it runs: the glue at the end of a move or between the steps of a sequence.

#include "actions/CCActionInstant.h"

NS_CC_BEGIN

class CC_DLL CCCallFunc : public CCActionInstant
{
public:
    CCCallFunc();
    // Gives the script handler back to the script engine.
    ~CCCallFunc() override;

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    // The action owns the handler id.
    static CCCallFunc* create(int nHandler);

    virtual bool init();
    // Retains the new selector target and releases the old one.
    virtual bool initWithTarget(CCObject* pSelectorTarget);
    // The selector, then the script handler.
    virtual void execute();

    // A copy owns a handler id of its own for the same script function.
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    // 0 (or below, once the function is gone) for none.
    int getScriptHandler() { return m_nScriptHandler; }

protected:
    // Fills in what the two classes copy alike: the tag and the script handler.
    void copyScriptHandlerTo(CCCallFunc* pCopy);
    // The script handler through the installed script engine, with the node or none.
    void executeScriptHandler(CCObject* pNode);

    CCObject* m_pSelectorTarget;
    int m_nScriptHandler;
    SEL_CallFunc m_pCallFunc;
};

NS_CC_END

#endif
