/*
 * Builds the director's root node. The constructor makes it ignore its anchor point when
 * positioned and anchors it at the centre. init sizes it to the window and fails when there is no
 * director.
 */
#include "layers_scenes_transitions_nodes/CCScene.h"

#include "CCDirector.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene()
{
}

CCScene* CCScene::create()
{
    return createAutoreleased(new CCScene(), [](CCScene* scene) { return scene->init(); });
}

bool CCScene::init()
{
    CCDirector* director = CCDirector::sharedDirector();
    if (!director)
    {
        return false;
    }
    setContentSize(director->getWinSize());
    return true;
}

NS_CC_END
