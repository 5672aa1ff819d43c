#ifndef LANTERN_CCTARGETEDACTION_H
#define LANTERN_CCTARGETEDACTION_H

// Runs an action on another node than its own target, for example one step of a sequence on
// a second node.

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CC_DLL CCTargetedAction : public CCActionInterval
{
public:
    CCTargetedAction();
    ~CCTargetedAction() override;

    // Null, with a log line, for a null target or action.
    static CCTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);
    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // Stops the inner action only: its own target stays set.
    void stop() override;
    void update(float time) override;
    bool owesWork() override;

    virtual CCNode* getForcedTarget() { return m_pForcedTarget; }
    virtual void setForcedTarget(CCNode* pForcedTarget);

protected:
    CCNode* m_pForcedTarget;
    CCFiniteTimeAction* m_pAction;
};

NS_CC_END

#endif
