/*
 * Swaps in a different tile action: actionWithSize gives a downward tile fade over the
 * transition's duration. The inherited onEnter eases it and runs it on the out scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFadeDown.h"

#include "actions/CCFadeOutDownTiles.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFadeDown* CCTransitionFadeDown::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionFadeDown(), [&](CCTransitionFadeDown* p) { return p->initWithDuration(t, scene); });
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const CCSize& size)
{
    return CCFadeOutDownTiles::create(m_fDuration, size);
}

NS_CC_END
