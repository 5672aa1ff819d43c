/*
 * Replaces only the split that the inherited onEnter plays: a row split lasting half the duration,
 * run forward and then reversed, with the column class's easing.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSplitRows.h"

#include "actions/CCSplitRows.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSplitRows* CCTransitionSplitRows::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSplitRows(), [&](CCTransitionSplitRows* p) { return p->initWithDuration(t, scene); });
}

CCActionInterval* CCTransitionSplitRows::action()
{
    return CCSplitRows::create(m_fDuration / 2, 3);
}

NS_CC_END
