/*
 * Pairs beforeDraw and afterDraw through its constructor and destructor. It retains the grid in
 * between, so the pair completes even if the node drops its grid meanwhile.
 */
#include "effects/CCGridDrawScope.h"

#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"

NS_CC_BEGIN

CCGridDrawScope::CCGridDrawScope(CCNode* node)
    : m_pNode(node)
    , m_pGrid(nullptr)
{
    CCGridBase* grid = node->getGrid();
    if (!grid || !grid->isActive())
    {
        return;
    }
    m_pGrid = grid;
    m_pGrid->retain();
    m_pGrid->beforeDraw();
    m_pNode->transformAncestors();
}

CCGridDrawScope::~CCGridDrawScope()
{
    if (!m_pGrid)
    {
        return;
    }
    m_pGrid->afterDraw(m_pNode);
    m_pGrid->release();
}

NS_CC_END
