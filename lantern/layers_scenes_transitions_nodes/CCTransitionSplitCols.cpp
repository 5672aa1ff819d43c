/*
 * Runs, on the transition node, the split that action() returns, then hideOutShowIn, then the same
 * split reversed, with the in scene hidden at the start. The whole sequence is eased in-out at
 * rate 3 and wrapped by withFinishAndStopGrid.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSplitCols.h"

#include "actions/CCCallFunc.h"
#include "actions/CCEaseInOut.h"
#include "actions/CCSequence.h"
#include "actions/CCSplitCols.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSplitCols* CCTransitionSplitCols::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSplitCols(), [&](CCTransitionSplitCols* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionSplitCols::onEnter()
{
    CCTransitionScene::onEnter();
    m_pInScene->setVisible(false);
    CCActionInterval* split = action();
    CCActionInterval* splitAndBack = CCSequence::create(
        split, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)), split->reverse(), nullptr);
    runAction(withFinishAndStopGrid(easeActionWithAction(splitAndBack)));
}

CCActionInterval* CCTransitionSplitCols::action()
{
    // Half the duration, since the split plays forward and then back: a 2 s transition gives 1 s
    // each way.
    return CCSplitCols::create(m_fDuration / 2, 3);
}

CCActionInterval* CCTransitionSplitCols::easeActionWithAction(CCActionInterval* action)
{
    return CCEaseInOut::create(action, 3.0f);
}

NS_CC_END
