/*
 * Flips about the horizontal axis. After the base oriented setup, onEnter calls runFlip with the
 * up-over orientation and 90 for both angles.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFlipY.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionFlipY(), [&](CCTransitionFlipY* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionFlipY::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationUpOver, 90, 90, false);
}

NS_CC_END
