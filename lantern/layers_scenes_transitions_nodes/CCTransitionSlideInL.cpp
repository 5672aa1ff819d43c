/*
 * onEnter places the in scene through initScenes and gives each scene its own eased move from
 * action, with finish following the out scene's move. Subclasses change only the start position,
 * the move and the draw order.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSlideInL.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCEaseOut.h"
#include "actions/CCMoveBy.h"
#include "actions/CCSequence.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSlideInL* CCTransitionSlideInL::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSlideInL(), [&](CCTransitionSlideInL* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionSlideInL::onEnter()
{
    CCTransitionScene::onEnter();
    // Placed before the actions start, so the in scene is off-screen on the first frame.
    initScenes();
    CCActionInterval* in = action();
    CCActionInterval* out = action();
    m_pInScene->runAction(easeActionWithAction(in));
    // Both moves share m_fDuration, so finish fires when the in scene also arrives.
    m_pOutScene->runAction(CCSequence::create(easeActionWithAction(out),
                                              CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                              nullptr));
}

void CCTransitionSlideInL::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInL::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With a 960 wide window the in scene starts at x = -959.5. The move of 959.5 ends it at 0,
    // half a point over the out scene's left edge.
    m_pInScene->setPosition(CCPoint(-(s.width - kSlideOverlap), 0));
}

CCActionInterval* CCTransitionSlideInL::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(s.width - kSlideOverlap, 0));
}

CCActionInterval* CCTransitionSlideInL::easeActionWithAction(CCActionInterval* action)
{
    return CCEaseOut::create(action, 2.0f);
}

NS_CC_END
