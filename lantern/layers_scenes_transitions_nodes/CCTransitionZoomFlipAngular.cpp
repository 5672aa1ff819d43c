/*
 * Once the oriented transition has entered, starts the flip through runFlip with a fixed
 * right-over orientation, the angles -45 and 45, and the flag true.
 */
#include "layers_scenes_transitions_nodes/CCTransitionZoomFlipAngular.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionZoomFlipAngular(), [&](CCTransitionZoomFlipAngular* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionZoomFlipAngular::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationRightOver, -45, 45, true);
}

NS_CC_END
