/*
 * Builds the vertical bar variant. The out scene's snapshot starts full and loses height as the
 * base run takes its percentage from 100 to 0.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressVertical.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressVertical* CCTransitionProgressVertical::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressVertical(), [&](CCTransitionProgressVertical* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressVertical::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeBar);
    node->setMidpoint(CCPoint(0, 0));
    // Only y changes, and the midpoint on the bottom edge is where the bar keeps its end.
    node->setBarChangeRate(CCPoint(0, 1));
    node->setPercentage(100);
    return node;
}

NS_CC_END
