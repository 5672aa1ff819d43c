/*
 * Runs a tile turn-off over the out scene's grid for the whole duration. The out scene is drawn
 * over the in scene, so each tile that goes uncovers the in scene. Easing returns the action
 * unchanged, so no easing is added.
 */
#include "layers_scenes_transitions_nodes/CCTransitionTurnOffTiles.h"

#include "actions/CCTurnOffTiles.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionTurnOffTiles(), [&](CCTransitionTurnOffTiles* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionTurnOffTiles::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionTurnOffTiles::onEnter()
{
    CCTransitionScene::onEnter();
    // Seed 0: the tiles go in the same order every time.
    CCActionInterval* tiles = CCTurnOffTiles::create(m_fDuration, tileGridSize(), 0);
    m_pOutScene->runAction(withFinishAndStopGrid(easeActionWithAction(tiles)));
}

CCActionInterval* CCTransitionTurnOffTiles::easeActionWithAction(CCActionInterval* action)
{
    return action;
}

NS_CC_END
