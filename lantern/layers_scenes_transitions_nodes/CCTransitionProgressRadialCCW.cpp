/*
 * Builds the radial variant that sweeps the out scene's snapshot away. It differs from
 * CCTransitionProgressRadialCW only in the direction flag.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressRadialCCW.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressRadialCCW* CCTransitionProgressRadialCCW::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressRadialCCW(), [&](CCTransitionProgressRadialCCW* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeRadial);
    // False here and true in the clockwise variant. The timer starts full to match the base run
    // from 100 to 0.
    node->setReverseDirection(false);
    node->setPercentage(100);
    return node;
}

NS_CC_END
