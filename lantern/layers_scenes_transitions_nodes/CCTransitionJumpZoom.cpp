/*
 * Runs a jump-zoom in four phases of a quarter of the duration each. The out scene scales to half,
 * then jumps left by a window width. The in scene starts at half scale, one width to the right. It
 * waits through the first two phases, jumps to the origin, grows to full size, then calls finish.
 */
#include "layers_scenes_transitions_nodes/CCTransitionJumpZoom.h"

#include "CCDirector.h"
#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCJumpBy.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSequence.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionJumpZoom(), [&](CCTransitionJumpZoom* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionJumpZoom::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Half scale and one window width to the right, so that the jump by -s.width lands the in
    // scene at the origin.
    m_pInScene->setScale(0.5f);
    m_pInScene->setPosition(CCPoint(s.width, 0));
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // One jump serves both scenes: the out scene has finished with it when the in scene's
    // delay ends.
    const float quarter = m_fDuration / 4;
    CCActionInterval* jump = CCJumpBy::create(quarter, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* jumpZoomOut = CCSequence::create(CCScaleTo::create(quarter, 0.5f), jump, nullptr);
    // With a duration of 4: the out scene scales from 0 to 1 and jumps from 1 to 2. The in scene
    // waits from 0 to 2, jumps from 2 to 3 and grows from 3 to 4, then finish runs.
    CCActionInterval* jumpZoomIn = CCSequence::create(jump, CCScaleTo::create(quarter, 1.0f), nullptr);
    m_pOutScene->runAction(jumpZoomOut);
    m_pInScene->runAction(CCSequence::create(CCDelayTime::create(m_fDuration / 2), jumpZoomIn,
                                             CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                             nullptr));
}

NS_CC_END
