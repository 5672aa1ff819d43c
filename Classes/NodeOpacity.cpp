/*
 * Pushes one opacity down a node tree, depth first, onto each node that carries one, passing
 * through those that do not; a null node is ignored.
 */
#include "NodeOpacity.h"

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCArray.h"

USING_NS_CC;

void setNodeOpacity(CCNode* node, GLubyte opacity)
{
    if (!node)
    {
        return;
    }
    if (CCNodeRGBA* rgba = dynamic_cast<CCNodeRGBA*>(node))
    {
        rgba->setOpacity(opacity);
    }
    CCArray* children = node->getChildren();
    if (!children)
    {
        return;
    }
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        setNodeOpacity(static_cast<CCNode*>(children->objectAtIndex(i)), opacity);
    }
}
