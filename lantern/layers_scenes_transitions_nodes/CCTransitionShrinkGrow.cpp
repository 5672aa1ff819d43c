/*
 * Scales both scenes over the full duration with the same ease out of rate 2. The in scene goes
 * from 0.001 to 1 and the out scene from 1 to 0.01, with finish after the out scene's scale.
 */
#include "layers_scenes_transitions_nodes/CCTransitionShrinkGrow.h"

#include "actions/CCCallFunc.h"
#include "actions/CCEaseOut.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSequence.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionShrinkGrow(), [&](CCTransitionShrinkGrow* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionShrinkGrow::onEnter()
{
    CCTransitionScene::onEnter();
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // Scaling happens about the anchor, so the in scene grows out of the point two thirds across
    // and the out scene collapses into the point one third across.
    m_pInScene->setAnchorPoint(CCPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(1 / 3.0f, 0.5f));

    m_pInScene->runAction(easeActionWithAction(CCScaleTo::create(m_fDuration, 1.0f)));
    m_pOutScene->runAction(CCSequence::create(easeActionWithAction(CCScaleTo::create(m_fDuration, 0.01f)),
                                              CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                              nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easeActionWithAction(CCActionInterval* action)
{
    return CCEaseOut::create(action, 2.0f);
}

NS_CC_END
