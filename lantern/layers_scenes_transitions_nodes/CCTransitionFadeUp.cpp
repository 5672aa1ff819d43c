/*
 * Swaps in a different tile action: actionWithSize gives an upward tile fade over the duration.
 * The inherited onEnter eases it and runs it on the out scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFadeUp.h"

#include "actions/CCFadeOutUpTiles.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFadeUp* CCTransitionFadeUp::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionFadeUp(), [&](CCTransitionFadeUp* p) { return p->initWithDuration(t, scene); });
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const CCSize& size)
{
    return CCFadeOutUpTiles::create(m_fDuration, size);
}

NS_CC_END
