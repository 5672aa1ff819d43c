#include "actions/CCActionManager.h"

#include <uthash.h>

#include <climits>

#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCSet.h"
#include "platform/CCCommon.h"
#include "support/data_support/ccCArray.h"

NS_CC_BEGIN

// One per target that has actions.
struct _hashElement
{
    ccArray* actions;
    CCObject* target;
    unsigned int actionIndex;
    CCAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

const unsigned int kInitialActionCapacity = 4;
// An action index wrapped below 0: the pass's next step visits slot 0.
const unsigned int kBeforeFirstAction = UINT_MAX;
// An action index past any array: the pass of an element set to it ends after the step under
// way, whatever is added or removed meanwhile.
const unsigned int kPassEnded = UINT_MAX - 1;

_hashElement* nextElement(_hashElement* pElement)
{
    return static_cast<_hashElement*>(pElement->hh.next);
}

// Marks the walk of update as under way, and ends it however update is left.
struct WalkScope
{
    bool& updating;
    _hashElement*& current;
    _hashElement*& next;

    ~WalkScope()
    {
        updating = false;
        current = nullptr;
        next = nullptr;
    }
};

}

CCActionManager::CCActionManager()
    : m_pTargets(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
    , m_pNextTarget(nullptr)
    , m_bUpdating(false)
    , m_bPassLimitLogged(false)
    , m_uAllStops(0)
{
}

CCActionManager::~CCActionManager()
{
    removeAllActions();
}

_hashElement* CCActionManager::findElement(CCObject* pTarget)
{
    _hashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    return pElement;
}

void CCActionManager::deleteHashElement(_hashElement* pElement)
{
    if (pElement == m_pNextTarget)
    {
        m_pNextTarget = nextElement(pElement);
    }
    ccArrayFree(pElement->actions);
    HASH_DEL(m_pTargets, pElement);
    CCObject* pTarget = pElement->target;
    delete pElement;
    // Last: releasing may destroy the target, and its destructor may call back in here.
    pTarget->release();
}

bool CCActionManager::actionAllocWithHashElement(_hashElement* pElement)
{
    if (!pElement->actions)
    {
        pElement->actions = ccArrayNew(kInitialActionCapacity);
        return pElement->actions != nullptr;
    }
    return pElement->actions->num < pElement->actions->max || ccArrayDoubleCapacity(pElement->actions);
}

void CCActionManager::salvageCurrentAction(_hashElement* pElement)
{
    if (pElement->currentAction && !pElement->currentActionSalvaged)
    {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
}

void CCActionManager::releaseEmptyElement(_hashElement* pElement)
{
    if (pElement->actions->num > 0)
    {
        return;
    }
    if (m_pCurrentTarget == pElement)
    {
        // What it holds from now on came later and runs in a pass of its own.
        m_bCurrentTargetSalvaged = true;
        pElement->actionIndex = kPassEnded;
        return;
    }
    deleteHashElement(pElement);
}

void CCActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement)
{
    CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[uIndex]);
    if (pAction == pElement->currentAction)
    {
        salvageCurrentAction(pElement);
    }
    ccArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // The update loop adds one after the step, so it next visits the action that moved
    // into the freed slot; at 0 this wraps and the increment brings it back. An index
    // wrapped already stands before every slot: a second removal must not move it again.
    if (pElement->actionIndex != kBeforeFirstAction && pElement->actionIndex >= uIndex)
    {
        pElement->actionIndex--;
    }
    releaseEmptyElement(pElement);
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (_hashElement* pElement = findElement(pTarget))
    {
        pElement->paused = true;
    }
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (_hashElement* pElement = findElement(pTarget))
    {
        pElement->paused = false;
    }
}

bool CCActionManager::isTargetPaused(CCObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    return pElement && pElement->paused;
}

CCSet* CCActionManager::pauseAllRunningActions()
{
    CCSet* pIdsWithActions = new CCSet();
    pIdsWithActions->autorelease();
    for (_hashElement* pElement = m_pTargets; pElement; pElement = nextElement(pElement))
    {
        if (!pElement->paused)
        {
            pElement->paused = true;
            pIdsWithActions->addObject(pElement->target);
        }
    }
    return pIdsWithActions;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume)
{
    if (!targetsToResume)
    {
        return;
    }
    for (CCObject* pTarget : *targetsToResume)
    {
        resumeTarget(pTarget);
    }
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget)
    {
        CCLog("CCActionManager: can not add a null action or run one on a null target");
        return;
    }
    // Listed twice, an action would be stepped twice a frame and outlive its removal.
    if (containsAction(pAction))
    {
        CCLog("CCActionManager: the action is already running");
        return;
    }

    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
    {
        pElement = new _hashElement();
        pElement->paused = paused;
        pElement->target = pTarget;
        pTarget->retain();
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }
    if (!actionAllocWithHashElement(pElement))
    {
        CCLog("CCActionManager: no room for another action on the target");
        if (!pElement->actions)
        {
            deleteHashElement(pElement);
        }
        return;
    }
    ccArrayAppendObject(pElement->actions, pAction);
    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeAllActions()
{
    ++m_uAllStops;
    // Back to the first element after each target: a target freed with its element may stop
    // the actions of any other. The element update is working on stays until its pass ends.
    for (_hashElement* pElement = m_pTargets; pElement;)
    {
        if (pElement == m_pCurrentTarget && pElement->actions->num == 0)
        {
            pElement = nextElement(pElement);
            continue;
        }
        removeAllActionsFromTarget(pElement->target);
        pElement = m_pTargets;
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (!pTarget)
    {
        return;
    }
    // A target without actions is stopped too: what starts on it later may have waited on it.
    if (CCNode* pNode = dynamic_cast<CCNode*>(pTarget))
    {
        ++pNode->m_uActionStops;
    }
    removeAllActionsFromTargetToRestart(pTarget);
}

void CCActionManager::removeAllActionsFromTargetToRestart(CCObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
    {
        return;
    }
    if (ccArrayContainsObject(pElement->actions, pElement->currentAction))
    {
        salvageCurrentAction(pElement);
    }
    ccArrayRemoveAllObjects(pElement->actions);
    releaseEmptyElement(pElement);
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction)
    {
        return;
    }
    _hashElement* pElement = findElement(pAction->getOriginalTarget());
    if (!pElement)
    {
        return;
    }
    unsigned int uIndex = ccArrayGetIndexOfObject(pElement->actions, pAction);
    if (uIndex != CC_INVALID_INDEX)
    {
        removeActionAtIndex(uIndex, pElement);
    }
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
    {
        return;
    }
    for (unsigned int i = 0; i < pElement->actions->num; ++i)
    {
        CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == static_cast<int>(tag) && pAction->getOriginalTarget() == pTarget)
        {
            removeActionAtIndex(i, pElement);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
    {
        return nullptr;
    }
    for (unsigned int i = 0; i < pElement->actions->num; ++i)
    {
        CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == static_cast<int>(tag))
        {
            return pAction;
        }
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    _hashElement* pElement = findElement(pTarget);
    return pElement ? pElement->actions->num : 0;
}

unsigned long long CCActionManager::stopsOf(CCNode* pTarget)
{
    // A node moved to another manager was stopped on the way, so its own count moved.
    return pTarget ? static_cast<unsigned long long>(m_uAllStops) << 32 | pTarget->m_uActionStops : 0;
}

bool CCActionManager::containsAction(CCAction* pAction)
{
    _hashElement* pElement = pAction ? findElement(pAction->getOriginalTarget()) : nullptr;
    return pElement && ccArrayContainsObject(pElement->actions, pAction);
}

// Inline: the inner loop of the frame step, where a call per target costs a tenth more.
inline void CCActionManager::stepActions(_hashElement* pElement, float dt)
{
    // The count is read again on every turn: steps may add or remove actions.
    for (pElement->actionIndex = 0; pElement->actionIndex < pElement->actions->num; pElement->actionIndex++)
    {
        pElement->currentAction = static_cast<CCAction*>(pElement->actions->arr[pElement->actionIndex]);
        if (!pElement->currentAction)
        {
            continue;
        }
        pElement->currentActionSalvaged = false;
        pElement->currentAction->step(dt);

        if (pElement->currentActionSalvaged)
        {
            // Removed during its own step: drop the reference taken then.
            pElement->currentAction->release();
        }
        else if (pElement->currentAction->isDone())
        {
            CCAction* pAction = pElement->currentAction;
            pAction->stop();
            if (pElement->currentActionSalvaged)
            {
                // Its stop removed it already; the reference taken then is the last.
                pAction->release();
            }
            else
            {
                pElement->currentAction = nullptr;
                removeAction(pAction);
            }
        }
        pElement->currentAction = nullptr;
    }
}

// Inline as stepActions is: the walk calls it for every target.
inline void CCActionManager::runTurn(_hashElement* pElement, float dt)
{
    for (unsigned int passes = 1; !pElement->paused; ++passes)
    {
        m_bCurrentTargetSalvaged = false;
        stepActions(pElement, dt);
        // Emptied in its pass, the element holds only what came after: a pass of its own, in
        // the element's place, so that targets after it see what those actions did.
        if (!m_bCurrentTargetSalvaged || pElement->actions->num == 0)
        {
            return;
        }
        if (passes == kMaxPassesPerFrame)
        {
            if (!m_bPassLimitLogged)
            {
                m_bPassLimitLogged = true;
                CCLog("CCActionManager: a target had its actions replaced %u times in one frame; the new ones start "
                      "next frame",
                      kMaxPassesPerFrame);
            }
            return;
        }
    }
}

_hashElement* CCActionManager::endTurn()
{
    _hashElement* pElement = m_pCurrentTarget;
    m_pNextTarget = nextElement(pElement);
    if (m_bCurrentTargetSalvaged && pElement->actions->num == 0)
    {
        // Freeing the target may remove the next element too: the deletion moves m_pNextTarget on.
        m_pCurrentTarget = nullptr;
        deleteHashElement(pElement);
    }
    return m_pNextTarget;
}

void CCActionManager::update(float dt)
{
    if (m_bUpdating)
    {
        CCLog("CCActionManager: update called from inside its own update; ignored");
        return;
    }
    m_bUpdating = true;
    WalkScope scope{m_bUpdating, m_pCurrentTarget, m_pNextTarget};
    // Each element keeps its place. The next one is settled after the current one's turn, and
    // deletions keep it valid, so elements removed or added by a step are seen; a new one
    // joins the end.
    for (_hashElement* pElement = m_pTargets; pElement; pElement = endTurn())
    {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;
        runTurn(pElement, dt);
    }
}

NS_CC_END
