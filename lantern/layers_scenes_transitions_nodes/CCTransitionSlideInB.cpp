/*
 * The upward slide: the in scene is on top, starting one window height below and moving up
 * together with the out scene.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSlideInB.h"

#include "CCDirector.h"
#include "actions/CCMoveBy.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSlideInB* CCTransitionSlideInB::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSlideInB(), [&](CCTransitionSlideInB* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionSlideInB::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void CCTransitionSlideInB::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With a 640 high window the in scene starts at y = -639.5. The move of +639.5 brings it to 0
    // while the out scene leaves upward.
    m_pInScene->setPosition(CCPoint(0, -(s.height - kSlideOverlap)));
}

CCActionInterval* CCTransitionSlideInB::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(0, s.height - kSlideOverlap));
}

NS_CC_END
