/*
 * The downward slide: the out scene is on top, and the in scene starts above the window and
 * emerges from under it.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSlideInT.h"

#include "CCDirector.h"
#include "actions/CCMoveBy.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSlideInT* CCTransitionSlideInT::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSlideInT(), [&](CCTransitionSlideInT* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionSlideInT::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInT::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With a 640 high window the in scene starts at y = 639.5. The move of -639.5 brings it to 0
    // and the out scene to -639.5.
    m_pInScene->setPosition(CCPoint(0, s.height - kSlideOverlap));
}

CCActionInterval* CCTransitionSlideInT::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(0, -(s.height - kSlideOverlap)));
}

NS_CC_END
