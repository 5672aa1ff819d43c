/*
 * Builds the clockwise radial variant. Everything except the reversed direction matches the
 * counter-clockwise one.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressRadialCW.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressRadialCW* CCTransitionProgressRadialCW::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressRadialCW(), [&](CCTransitionProgressRadialCW* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeRadial);
    // Reversing the radial timer's direction is what makes the sweep clockwise. The starting
    // percentage of 100 matches the base run.
    node->setReverseDirection(true);
    node->setPercentage(100);
    return node;
}

NS_CC_END
