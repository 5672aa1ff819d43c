#ifndef LANTERN_CCACTIONMANAGER_H
#define LANTERN_CCACTIONMANAGER_H

// Owns every running action: keeps, per target node, the actions that run on it, steps them
// once per frame and removes those that have finished. Actions may add, remove and pause
// actions from inside their own step.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAction;
class CCNode;
class CCSet;
struct _hashElement;

class CC_DLL CCActionManager : public CCObject
{
public:
    CCActionManager();
    ~CCActionManager() override;

    // Starts the action on the target at once. paused counts only when the target has no
    // actions yet; otherwise the action takes the target's paused state.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);

    // The removals never call the action's stop: only completion inside update does.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    // The first action of the target with that tag, started on that target.
    void removeActionByTag(unsigned int tag, CCObject* pTarget);

    // The first action of the target with that tag; the original target is not compared.
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    // Paused actions included.
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    // The targets it paused (autoreleased), so resumeTargets restores the earlier state.
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    // The frame step, scheduled by the director before every other update.
    void update(float dt) override;

protected:
    void removeActionAtIndex(unsigned int uIndex, _hashElement* pElement);
    void deleteHashElement(_hashElement* pElement);
    // False when the action list can not be made or grown.
    bool actionAllocWithHashElement(_hashElement* pElement);
    _hashElement* findElement(CCObject* pTarget);
    // Keeps the element's running action alive until its step returns.
    void salvageCurrentAction(_hashElement* pElement);
    // Deletes an element that has no actions left, or leaves it to update when it is
    // the element update is working on.
    void releaseEmptyElement(_hashElement* pElement);

    // In order of first addition; every walk follows it.
    _hashElement* m_pTargets;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

NS_CC_END

#endif
