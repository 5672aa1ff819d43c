/*
 * Builds CCScrollView nodes and routes their properties: matched names go to the view's own
 * setters and return, and the rest reach CCNodeLoader. The editor's content size becomes the view
 * size and a sub-document becomes the container. Scale is set on the node itself, and the
 * direction is range-checked before it is applied.
 */
#include "CCScrollViewLoader.h"

#include "GUI/CCScrollView/CCScrollView.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

CCScrollView* viewOf(CCNode* pNode)
{
    return static_cast<CCScrollView*>(pNode);
}

}

// The parent and reader are unused; the view keeps whatever create gives it until the handlers
// run.
CCNode* CCScrollViewLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCScrollView::create();
}

void CCScrollViewLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "contentSize"))
    {
        // Sets the visible window, not the node's content size, and skips the base handler.
        viewOf(pNode)->setViewSize(pSize);
        return;
    }
    CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    CCNode* pCCBFileNode, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "container"))
    {
        // A container document that could not be read leaves the view as it was.
        if (pCCBFileNode)
        {
            viewOf(pNode)->setContainer(pCCBFileNode);
            // Runs after setContainer, so the inset update works on the new container.
            viewOf(pNode)->updateInset();
        }
        return;
    }
    CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "clipsToBounds"))
    {
        viewOf(pNode)->setClippingToBounds(pCheck);
        return;
    }
    if (named(pPropertyName, "bounces"))
    {
        viewOf(pNode)->setBounceable(pCheck);
        return;
    }
    CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "scale"))
    {
        // Applied through CCNode::setScale directly, so the base loader never handles this name.
        pNode->setScale(pFloat);
        return;
    }
    CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
    int pIntegerLabeled, CCBReader* pCCBReader)
{
    if (named(pPropertyName, "direction"))
    {
        // Only the directions the view knows become one; a document may hold any integer.
        if (pIntegerLabeled < kCCScrollViewDirectionNone || pIntegerLabeled > kCCScrollViewDirectionBoth)
        {
            CCLog("CCScrollViewLoader: no scroll direction %d; the direction stays as it was", pIntegerLabeled);
            return;
        }
        viewOf(pNode)->setDirection(static_cast<CCScrollViewDirection>(pIntegerLabeled));
        return;
    }
    CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
}

NS_CC_EXT_END
