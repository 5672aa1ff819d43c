/*
 * Swaps in a different tile action: actionWithSize gives a bottom-left tile fade over the
 * duration. The inherited onEnter eases it and runs it on the out scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionFadeBL.h"

#include "actions/CCFadeOutBLTiles.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionFadeBL* CCTransitionFadeBL::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionFadeBL(), [&](CCTransitionFadeBL* p) { return p->initWithDuration(t, scene); });
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const CCSize& size)
{
    return CCFadeOutBLTiles::create(m_fDuration, size);
}

NS_CC_END
