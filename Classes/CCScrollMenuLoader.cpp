/*
 * Gives the menu loader a CCScrollMenu as each record's node.
 */
#include "CCScrollMenuLoader.h"

#include "CCScrollMenu.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCNode* CCScrollMenuLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCScrollMenu::create();
}
