/*
 * Once the oriented transition has entered, starts the flip through runFlip with a fixed
 * right-over orientation, the angles 0 and 0, and the flag true.
 */
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipX.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionZoomFlipX(), [&](CCTransitionZoomFlipX* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionZoomFlipX::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationRightOver, 0, 0, true);
}

NS_CC_END
