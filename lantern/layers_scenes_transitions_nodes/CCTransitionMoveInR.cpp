/*
 * Starts the in scene one window width to the right, so the inherited move to (0, 0) brings it in
 * from the right; a 480-wide window starts it at (480, 0).
 */
#include "layers_scenes_transitions_nodes/CCTransitionMoveInR.h"

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionMoveInR* CCTransitionMoveInR::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionMoveInR(), [&](CCTransitionMoveInR* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionMoveInR::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(s.width, 0));
}

NS_CC_END
