/*
 * The leftward slide: the in scene is on top, starting one window width to the right.
 */
#include "layers_scenes_transitions_nodes/CCTransitionSlideInR.h"

#include "CCDirector.h"
#include "actions/CCMoveBy.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTransitionSlideInR* CCTransitionSlideInR::create(float t, CCScene* scene)
{
    return createAutoreleased(new CCTransitionSlideInR(), [&](CCTransitionSlideInR* p) { return p->initWithDuration(t, scene); });
}

void CCTransitionSlideInR::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void CCTransitionSlideInR::initScenes()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With a 960 wide window the in scene starts at x = 959.5. The move of -959.5 brings it to 0
    // and the out scene to -959.5.
    m_pInScene->setPosition(CCPoint(s.width - kSlideOverlap, 0));
}

CCActionInterval* CCTransitionSlideInR::action()
{
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(-(s.width - kSlideOverlap), 0));
}

NS_CC_END
