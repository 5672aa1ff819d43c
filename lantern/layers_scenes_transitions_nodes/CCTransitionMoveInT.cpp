/*
 * Starts the in scene one window height above the origin, so the inherited move to (0, 0) brings
 * it down; a 320-high window starts it at (0, 320).
 */
#include "layers_scenes_transitions_nodes/CCTransitionMoveInT.h"

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionMoveInT* CCTransitionMoveInT::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionMoveInT(), [&](CCTransitionMoveInT* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionMoveInT::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, s.height));
}

NS_CC_END
