/*
 * Builds the horizontal bar variant of the progress transition. Only the timer differs; the
 * snapshot, the percentages and the draw order all come from CCTransitionProgress.
 */
#include "layers_scenes_transitions_nodes/CCTransitionProgressHorizontal.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionProgressHorizontal* CCTransitionProgressHorizontal::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionProgressHorizontal(), [&](CCTransitionProgressHorizontal* p) { return p->initWithDuration(t, scene); });
}

CCProgressTimer* CCTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(CCRenderTexture* texture)
{
    CCProgressTimer* node = centredTimer(texture);
    node->setType(kCCProgressTimerTypeBar);
    // The midpoint sits on the right edge and only x changes, so the bar keeps its right end and
    // narrows as the percentage falls from 100.
    node->setMidpoint(CCPoint(1, 0));
    node->setBarChangeRate(CCPoint(1, 0));
    node->setPercentage(100);
    return node;
}

NS_CC_END
