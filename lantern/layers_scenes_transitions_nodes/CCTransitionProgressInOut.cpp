/*
 * Reverses the base transition. The in scene is photographed and drawn under the out scene, and
 * its timer fills outwards from an empty centre.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressInOut.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressInOut* CCTransitionProgressInOut::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressInOut(), [&](CCTransitionProgressInOut* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressInOut::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeBar);
    node->setMidpoint(CCPoint(0.5f, 0.5f));
    node->setBarChangeRate(CCPoint(1, 1));
    // Starting at 0 matches the run from 0 to 100 set in setupTransition, so the snapshot is
    // invisible on the first frame.
    node->setPercentage(0);
    return node;
}

void CCTransitionProgressInOut::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionProgressInOut::setupTransition()
{
    // The field is not retained; m_pInScene itself is held by the base for the whole transition.
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

NS_CC_END
