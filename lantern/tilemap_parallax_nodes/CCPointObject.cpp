/*
 * Creates and fills the records a parallax node keeps per child. The factory returns a record with
 * ratio and offset set and no child; the node sets the child afterwards.
 */
#include "tilemap_parallax_nodes/CCPointObject.h"

NS_CC_BEGIN

CCPointObject::CCPointObject()
    : m_tRatio(CCPointZero)
    , m_tOffset(CCPointZero)
    , m_pChild(nullptr)
{
}

CCPointObject* CCPointObject::pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset)
{
    CCPointObject* record = new CCPointObject();
    record->initWithCCPoint(ratio, offset);
    record->autorelease();
    return record;
}

bool CCPointObject::initWithCCPoint(const CCPoint& ratio, const CCPoint& offset)
{
    m_tRatio = ratio;
    m_tOffset = offset;
    // Clearing the child means a re-initialised record never points at an earlier child.
    m_pChild = nullptr;
    return true;
}

NS_CC_END
