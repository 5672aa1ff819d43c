/*
 * Creates a CCMenu for each record; layer properties apply through CCLayerLoader.
 */
#include "CCMenuLoader.h"

#include "menu_nodes/CCMenu.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

CCNode* CCMenuLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCMenu::create();
}

NS_CC_EXT_END
