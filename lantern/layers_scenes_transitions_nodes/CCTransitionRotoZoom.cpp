/*
 * Runs one action pair over the duration. The out scene spins and shrinks in the first half, then
 * idles. The in scene starts at a thousandth of its size, replays that action reversed, and then
 * calls finish.
 */
#include "layers_scenes_transitions_nodes/CCTransitionRotoZoom.h"

#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCRotateBy.h"
#include "actions/CCScaleBy.h"
#include "actions/CCSequence.h"
#include "actions/CCSpawn.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionRotoZoom(), [&](CCTransitionRotoZoom* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionRotoZoom::onEnter()
{
    CCTransitionScene::onEnter();
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // With a duration of 2, the out scene animates during the first second and the in scene during
    // the second.
    const float half = m_fDuration / 2;
    CCActionInterval* rotoZoom = CCSequence::create(
        CCSpawn::create(CCScaleBy::create(half, 0.001f), CCRotateBy::create(half, 720), nullptr),
        CCDelayTime::create(half), nullptr);
    m_pOutScene->runAction(rotoZoom);
    m_pInScene->runAction(CCSequence::create(
        rotoZoom->reverse(), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
}

NS_CC_END
