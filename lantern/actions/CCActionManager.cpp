#include "actions/CCActionManager.h"

#include <uthash.h>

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

_hashElement* nextElement(_hashElement* pElement)
{
    return static_cast<_hashElement*>(pElement->hh.next);
}

}

CCActionManager::CCActionManager()
    : m_pTargets(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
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
        m_bCurrentTargetSalvaged = true;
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
    // into the freed slot; at 0 this wraps and the increment brings it back.
    if (pElement->actionIndex >= uIndex)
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
    _hashElement* pListed = findElement(pAction->getOriginalTarget());
    if (pListed && ccArrayContainsObject(pListed->actions, pAction))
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
    for (_hashElement* pElement = m_pTargets; pElement;)
    {
        CCObject* pTarget = pElement->target;
        pElement = nextElement(pElement);
        removeAllActionsFromTarget(pTarget);
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (!pTarget)
    {
        return;
    }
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

void CCActionManager::update(float dt)
{
    // The next element is read only after the current one's pass, so elements removed or
    // added by a step are seen; a new element joins the end of the walk.
    for (_hashElement* pElement = m_pTargets; pElement;)
    {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;

        if (!pElement->paused)
        {
            // The count is read again on every turn: steps may add or remove actions.
            for (pElement->actionIndex = 0; pElement->actionIndex < pElement->actions->num;
                 pElement->actionIndex++)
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

        pElement = nextElement(m_pCurrentTarget);
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->actions->num == 0)
        {
            _hashElement* pFinished = m_pCurrentTarget;
            m_pCurrentTarget = nullptr;
            deleteHashElement(pFinished);
        }
    }
    m_pCurrentTarget = nullptr;
}

NS_CC_END
