/*
 * Flips about the vertical axis. After the base oriented setup, onEnter calls runFlip with the
 * right-over orientation and 0 for both angles.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFlipX.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* scene, tOrientation o)
{
    return createAutoreleased(new CCTransitionFlipX(), [&](CCTransitionFlipX* p) { return p->initWithDuration(t, scene, o); });
}

void CCTransitionFlipX::onEnter()
{
    CCTransitionSceneOriented::onEnter();
    runFlip(kCCTransitionOrientationRightOver, 0, 0, false);
}

NS_CC_END
