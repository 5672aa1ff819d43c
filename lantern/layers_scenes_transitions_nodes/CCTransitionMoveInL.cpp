/*
 * Moves the in scene in from off screen. onEnter calls initScenes to place it, then runs action, a
 * move to the origin over the whole duration, passed through easeActionWithAction and followed by
 * finish. Subclasses change only the start position, so initScenes has to run before the action
 * starts.
 */
#include "layers_scenes_transitions_nodes/CCTransitionMoveInL.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCEaseOut.h"
#include "actions/CCMoveTo.h"
#include "actions/CCSequence.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionMoveInL* CCTransitionMoveInL::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionMoveInL(), [&](CCTransitionMoveInL* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionMoveInL::onEnter()
{
    CCTransitionScene::onEnter();
    initScenes();
    m_pInScene->runAction(CCSequence::create(easeActionWithAction(action()),
                                             CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                             nullptr));
}

void CCTransitionMoveInL::initScenes()
{
    m_pInScene->setPosition(CCPoint(-CCDirector::sharedDirector()->getWinSize().width, 0));
}

CCActionInterval* CCTransitionMoveInL::action()
{
    return CCMoveTo::create(m_fDuration, CCPoint(0, 0));
}

CCActionInterval* CCTransitionMoveInL::easeActionWithAction(CCActionInterval* action)
{
    // Ease-out with a rate of 2, so the scene slows as it reaches the origin.
    return CCEaseOut::create(action, 2.0f);
}

NS_CC_END
