/*
 * Flips about diagonal axes. After the base oriented setup, onEnter calls runFlip with the
 * right-over orientation and -45 and 45 as its two angles.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFlipAngular.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionFlipAngular(), [&](CCTransitionFlipAngular* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionFlipAngular::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationRightOver, -45, 45, false);
}

NS_CC_END
