/*
 * Keeps the orientation chosen at create and builds the flip actions. In the first half the out
 * scene turns a quarter about the Z axis and is hidden at the end. The in scene stays hidden until
 * then, turns in during the second half, and calls finish.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCHide.h"
#include "actions/CCOrbitCamera.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSequence.h"
#include "actions/CCShow.h"
#include "actions/CCSpawn.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float t, CCScene* scene, tOrientation orientation)
{
    return createAutoreleased(new CCTransitionSceneOriented(), [&](CCTransitionSceneOriented* p) {
        return p->initWithDuration(t, scene, orientation);
    });
}

bool CCTransitionSceneOriented::initWithDuration(float t, CCScene* scene, tOrientation orientation)
{
    if (!CCTransitionScene::initWithDuration(t, scene))
    {
        return false;
    }
    m_eOrientation = orientation;
    return true;
}

void CCTransitionSceneOriented::runFlip(tOrientation forward, float inAngleX, float outAngleX, bool zoom)
{
    const bool turnsForward = m_eOrientation == forward;
    // Forward, the in scene turns from 270 to 360 degrees and the out scene from 0 to 90.
    // Otherwise the in scene goes from 90 to 0 and the out scene from 0 to -90.
    const float inAngleZ = turnsForward ? 270.0f : 90.0f;
    const float deltaZ = turnsForward ? 90.0f : -90.0f;
    const float half = m_fDuration / 2;
    // Radius 1 with no radius change and no change in the X angle, so only the Z angle moves.
    CCActionInterval* inTurn = CCOrbitCamera::create(half, 1, 0, inAngleZ, deltaZ, inAngleX, 0);
    CCActionInterval* outTurn = CCOrbitCamera::create(half, 1, 0, 0, deltaZ, outAngleX, 0);
    CCFiniteTimeAction* finish = CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish));

    CCActionInterval* inAction = nullptr;
    CCActionInterval* outAction = nullptr;
    if (zoom)
    {
        // Starts at half size, so the ScaleTo grows it back to 1 while it turns in.
        m_pInScene->setScale(0.5f);
        inAction = CCSequence::create(CCDelayTime::create(half),
                                      CCSpawn::create(inTurn, CCScaleTo::create(half, 1.0f), CCShow::create(), nullptr),
                                      finish, nullptr);
        outAction = CCSequence::create(CCSpawn::create(outTurn, CCScaleTo::create(half, 0.5f), nullptr),
                                       CCHide::create(), CCDelayTime::create(half), nullptr);
    }
    else
    {
        inAction = CCSequence::create(CCDelayTime::create(half), CCShow::create(), inTurn, finish, nullptr);
        outAction = CCSequence::create(outTurn, CCHide::create(), CCDelayTime::create(half), nullptr);
    }
    // Hidden at once so it stays out of the first half; the Show inside its action reveals it at
    // the midpoint.
    m_pInScene->setVisible(false);
    m_pInScene->runAction(inAction);
    m_pOutScene->runAction(outAction);
}

NS_CC_END
