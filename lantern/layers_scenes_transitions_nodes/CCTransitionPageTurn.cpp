/*
 * Turns a page over a grid chosen by the window's shape. Forwards, the out scene is on top and
 * runs the turn, wrapped by withFinishAndStopGrid. Backwards, the in scene is on top and stays
 * hidden until a CCShow at the head of its sequence, then runs the reversed turn.
 */
#include "layers_scenes_transitions_nodes/CCTransitionPageTurn.h"

#include "CCDirector.h"
#include "actions/CCPageTurn3D.h"
#include "actions/CCReverseTime.h"
#include "actions/CCSequence.h"
#include "actions/CCShow.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionPageTurn* CCTransitionPageTurn::create(float t, CCScene* scene, bool backwards)
{
    return createAutoreleased(new CCTransitionPageTurn(),
                              [&](CCTransitionPageTurn* p) { return p->initWithDuration(t, scene, backwards); });
}

bool CCTransitionPageTurn::initWithDuration(float t, CCScene* scene, bool backwards)
{
    m_bBack = backwards;
    return CCTransitionScene::initWithDuration(t, scene);
}

void CCTransitionPageTurn::sceneOrder()
{
    m_bIsInSceneOnTop = m_bBack;
}

void CCTransitionPageTurn::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // A landscape window gets 16 by 12 tiles, a portrait or square one 12 by 16; for example, 480
    // by 320 gives 16 by 12.
    const CCSize grid = s.width > s.height ? CCSize(16, 12) : CCSize(12, 16);
    CCActionInterval* action = actionWithSize(grid);
    if (!m_bBack)
    {
        m_pOutScene->runAction(withFinishAndStopGrid(action));
        return;
    }
    // Hidden so the in scene is not drawn whole, on top, before its reversed turn starts; the
    // CCShow at the head of the sequence brings it back.
    m_pInScene->setVisible(false);
    m_pInScene->runAction(withFinishAndStopGrid(CCSequence::createWithTwoActions(CCShow::create(), action)));
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(const CCSize& vector)
{
    CCActionInterval* turn = CCPageTurn3D::create(m_fDuration, vector);
    return m_bBack ? CCReverseTime::create(turn) : turn;
}

NS_CC_END
