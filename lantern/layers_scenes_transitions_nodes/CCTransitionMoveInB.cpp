/*
 * Starts the in scene one window height below the origin, so the inherited move to (0, 0) brings
 * it up; a 480 by 320 window starts it at (0, -320).
 */
#include "layers_scenes_transitions_nodes/CCTransitionMoveInB.h"

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionMoveInB* CCTransitionMoveInB::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionMoveInB(), [&](CCTransitionMoveInB* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionMoveInB::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, -s.height));
}

NS_CC_END
