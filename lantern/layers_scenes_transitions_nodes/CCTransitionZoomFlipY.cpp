/*
 * Once the oriented transition has entered, starts the flip through runFlip with a fixed up-over
 * orientation, the angles 90 and 90, and the flag true.
 */
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipY.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionZoomFlipY(), [&](CCTransitionZoomFlipY* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionZoomFlipY::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationUpOver, 90, 90, true);
}

NS_CC_END
