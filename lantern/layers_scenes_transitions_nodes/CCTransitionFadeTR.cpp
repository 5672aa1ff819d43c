/*
 * Runs a tile fade. onEnter builds the action over tileGridSize through actionWithSize, passes it
 * through easeActionWithAction and runs it on the out scene, wrapped by withFinishAndStopGrid.
 * sceneOrder keeps the out scene on top so that its fading tiles uncover the in scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"

#include "actions/CCFadeOutTRTiles.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFadeTR* CCTransitionFadeTR::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionFadeTR(), [&](CCTransitionFadeTR* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionFadeTR::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionFadeTR::onEnter()
{
    CCTransitionScene::onEnter();
    m_pOutScene->runAction(withFinishAndStopGrid(easeActionWithAction(actionWithSize(tileGridSize()))));
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const CCSize& size)
{
    return CCFadeOutTRTiles::create(m_fDuration, size);
}

CCActionInterval* CCTransitionFadeTR::easeActionWithAction(CCActionInterval* action)
{
    // No easing here: the action is returned unchanged.
    return action;
}

NS_CC_END
