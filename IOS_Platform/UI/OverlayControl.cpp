/*
 * Answers geometry questions about a control in world coordinates: whether it and every ancestor
 * are visible, whether a point falls inside its content rectangle, and where its centre lies.
 */
#include "OverlayControl.h"

USING_NS_CC;

bool OverlayControl::isShownOnScreen()
{
    for (CCNode* node = this; node; node = node->getParent())
    {
        if (!node->isVisible())
        {
            return false;
        }
    }
    return true;
}

bool OverlayControl::containsWorldPoint(const CCPoint& world)
{
    if (!isShownOnScreen())
    {
        return false;
    }
    const CCPoint local = convertToNodeSpace(world);
    const CCSize& size = getContentSize();
    // The left and bottom edges count as inside; the right and top edges do not.
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

CCPoint OverlayControl::worldCentre()
{
    const CCSize& size = getContentSize();
    return convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}
