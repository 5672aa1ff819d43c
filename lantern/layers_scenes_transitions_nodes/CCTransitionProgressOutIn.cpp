/*
 * The bar variant that shrinks the out scene's snapshot into the centre, on both axes at once,
 * over the base's run from 100 to 0.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressOutIn.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressOutIn* CCTransitionProgressOutIn::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressOutIn(), [&](CCTransitionProgressOutIn* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressOutIn::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeBar);
    node->setMidpoint(CCPoint(0.5f, 0.5f));
    // A change rate of 1 on both axes shrinks width and height together about the centred
    // midpoint.
    node->setBarChangeRate(CCPoint(1, 1));
    node->setPercentage(100);
    return node;
}

NS_CC_END
