/*
 * Moves each child by its own ratio of the node's position summed with those of its ancestors.
 * addChild stores a CCPointObject record for each child it accepts in m_pParallaxArray. visit
 * repositions every recorded child when the summed position differs from the last one seen, then
 * draws as a plain node. removeChild and removeAllChildrenWithCleanup drop the records together
 * with the children.
 */
#include "tilemap_parallax_nodes/CCParallaxNode.h"

#include <climits>

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "tilemap_parallax_nodes/CCPointObject.h"

NS_CC_BEGIN

namespace {

const unsigned int kInitialRecordCapacity = 5;
// Where the first visit assumes the node was, so that it places the children.
const CCPoint kNoPositionYet(-100, -100);

}

CCParallaxNode::CCParallaxNode()
    : m_pParallaxArray(CCArray::createWithCapacity(kInitialRecordCapacity))
    , m_tLastPosition(kNoPositionYet)
{
    m_pParallaxArray->retain();
}

CCParallaxNode::~CCParallaxNode()
{
    CC_SAFE_RELEASE(m_pParallaxArray);
}

CCParallaxNode* CCParallaxNode::create()
{
    CCParallaxNode* node = new CCParallaxNode();
    node->autorelease();
    return node;
}

void CCParallaxNode::setParallaxArray(CCArray* parallaxArray)
{
    ccReplaceRetained(m_pParallaxArray, parallaxArray);
}

void CCParallaxNode::addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio, const CCPoint& offset)
{
    if (!child)
    {
        CCLog("CCParallaxNode: can not add a null child");
        return;
    }
    // Values above INT_MAX, e.g. 3000000000, become INT_MAX.
    const int z = zOrder > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(zOrder);
    CCNode::addChild(child, z, child->getTag());
    // Only a child really taken gets a record: a refused one may be freed while the
    // record would still point at it.
    if (child->getParent() != this)
    {
        return;
    }
    if (!m_pParallaxArray)
    {
        setParallaxArray(CCArray::createWithCapacity(kInitialRecordCapacity));
    }
    CCPointObject* record = CCPointObject::pointWithCCPoint(ratio, offset);
    record->setChild(child);
    m_pParallaxArray->addObject(record);
    const CCPoint pos = getPosition();
    // Uses the node's own position, not the summed one. The next visit replaces this whenever the
    // summed position differs from the last one seen.
    child->setPosition(CCPoint(pos.x * ratio.x + offset.x, pos.y * ratio.y + offset.y));
}

void CCParallaxNode::addChild(CCNode* child, int zOrder, int tag)
{
    CC_UNUSED_PARAM(child);
    CC_UNUSED_PARAM(zOrder);
    CC_UNUSED_PARAM(tag);
    CCLog("CCParallaxNode: children are added with a ratio and an offset");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup)
{
    const unsigned int count = m_pParallaxArray ? m_pParallaxArray->count() : 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        CCPointObject* record = static_cast<CCPointObject*>(m_pParallaxArray->objectAtIndex(i));
        // Only the first record for the child is removed. CCNode::removeChild runs whether or not
        // a record was found.
        if (record->getChild() == child)
        {
            m_pParallaxArray->removeObjectAtIndex(i);
            break;
        }
    }
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pParallaxArray)
    {
        // Records go first so none outlives the child it names.
        m_pParallaxArray->removeAllObjects();
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

CCPoint CCParallaxNode::absolutePosition()
{
    // Ancestor positions are simply added; their scale and rotation are ignored.
    CCPoint ret = getPosition();
    for (CCNode* node = getParent(); node; node = node->getParent())
    {
        ret = ret + node->getPosition();
    }
    return ret;
}

void CCParallaxNode::visit()
{
    const CCPoint pos = absolutePosition();
    if (!pos.equals(m_tLastPosition))
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pParallaxArray, pObject)
        {
            CCPointObject* record = static_cast<CCPointObject*>(pObject);
            const CCPoint ratio = record->getRatio();
            const CCPoint offset = record->getOffset();
            // The formula is (ratio - 1) * pos + offset inside the node. With the node at (100,
            // 0), ratio (0.5, 1) and offset (10, 0), the child goes to (-40, 0). That puts it at
            // 60 = 0.5 * 100 + 10 in the parent's space.
            record->getChild()->setPosition(
                CCPoint(ratio.x * pos.x - pos.x + offset.x, ratio.y * pos.y - pos.y + offset.y));
        }
        m_tLastPosition = pos;
    }
    CCNode::visit();
}

NS_CC_END
