#ifndef LANTERN_CCACTIONMANAGER_H
#define LANTERN_CCACTIONMANAGER_H

// Owns every running action: keeps, per target node, the actions that run on it, steps them
// once per frame and removes those that have finished. Actions may add, remove and pause
// actions from inside their own step; an action added during the frame step runs in it.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAction;
class CCNode;
class CCSet;
struct _hashElement;

class CC_DLL CCActionManager : public CCObject
{
public:
    // How many passes one frame gives a target whose actions are all replaced during its own
    // pass (a script's callback restarting its own sequence may do it at every pass); the new
    // actions of one replaced more often start next frame.
    static constexpr unsigned int kMaxPassesPerFrame = 8;

    CCActionManager();
    ~CCActionManager() override;

    // Starts the action on the target at once. paused counts only when the target has no
    // actions yet; otherwise the action takes the target's paused state. During the frame
    // step the action is stepped in it; a target that lost all its actions during its own
    // pass keeps its place in the walk and runs its new ones in a pass of their own there.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);

    // The removals never call the action's stop: only completion inside update does.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    // The same removal for one who starts the target's actions anew (a timeline's start): not a
    // stop, so stopsOf keeps its count and a start held for the target elsewhere still comes.
    void removeAllActionsFromTargetToRestart(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    // The first action of the target with that tag, started on that target.
    void removeActionByTag(unsigned int tag, CCObject* pTarget);

    // The first action of the target with that tag; the original target is not compared.
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    // Paused actions included.
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    // Changes at every removal of all the target's actions at once, whether it had any or not:
    // its stop, its clean-up, a change of its action manager, removeAllActionsFromTarget with
    // it, removeAllActions; not removeAllActionsFromTargetToRestart. Whoever holds something to start on the target later compares it,
    // so that what a stop removed stays removed. 0 for a null target.
    unsigned long long stopsOf(CCNode* pTarget);
    // Whether the action is listed on the target it was started on, paused or not: added, and
    // neither finished nor removed since.
    bool containsAction(CCAction* pAction);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    // False for a target without actions.
    bool isTargetPaused(CCObject* pTarget);
    // The targets it paused (autoreleased), so resumeTargets restores the earlier state.
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    // The frame step, scheduled by the director before every other update. Called again from
    // inside a step, it logs and does nothing.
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
    // One pass over the element's actions; it ends when they were all removed: whatever it
    // holds then came later and runs in its next pass.
    void stepActions(_hashElement* pElement, float dt);
    // The element's turn in the walk: its pass, then, while a pass empties it and gives it
    // new actions, a pass over those, up to kMaxPassesPerFrame passes.
    void runTurn(_hashElement* pElement, float dt);
    // After the current element's turn: deletes it when it was emptied and not given any
    // action since, and returns the element the walk visits next.
    _hashElement* endTurn();

    // In order of first addition; every walk follows it. An element lives until it is
    // emptied outside its own turn or ends its turn empty, so it keeps its place meanwhile.
    _hashElement* m_pTargets;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    // The element update visits next, while the current element is deleted after its turn;
    // a deletion moves it on.
    _hashElement* m_pNextTarget;
    bool m_bUpdating;
    bool m_bPassLimitLogged;
    // Calls of removeAllActions, which stop targets without actions too (stopsOf).
    unsigned int m_uAllStops;
};

NS_CC_END

#endif
