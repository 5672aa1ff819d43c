/*
 * Keeps control points as a heap vector of separately allocated points, so every add, insert, copy
 * and reverse allocates new points, and freePoints deletes each point and then the vector.
 * setControlPoints is the one path that swaps the vector, freeing the old list first, so the array
 * owns whatever list it is given. Edits outside the list log a line and leave it unchanged.
 */
#include "actions/CCPointArray.h"

#include <algorithm>

#include "platform/CCCommon.h"

NS_CC_BEGIN

CCPointArray::CCPointArray() : m_pControlPoints(new std::vector<CCPoint*>())
{
}

CCPointArray::~CCPointArray()
{
    freePoints();
}

// Clearing the pointer after deletion makes a second call return early instead of deleting the
// same memory again.
void CCPointArray::freePoints()
{
    if (!m_pControlPoints)
    {
        return;
    }
    for (CCPoint* pPoint : *m_pControlPoints)
    {
        delete pPoint;
    }
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
}

CCPointArray* CCPointArray::create(unsigned int capacity)
{
    CCPointArray* pArray = new CCPointArray();
    pArray->initWithCapacity(capacity);
    pArray->autorelease();
    return pArray;
}

// The capacity is ignored, and the list already held is replaced by a new empty one, which frees
// any points added before.
bool CCPointArray::initWithCapacity(unsigned int capacity)
{
    (void)capacity;
    setControlPoints(new std::vector<CCPoint*>());
    return true;
}

void CCPointArray::addControlPoint(CCPoint controlPoint)
{
    m_pControlPoints->push_back(new CCPoint(controlPoint));
}

void CCPointArray::insertControlPoint(CCPoint& controlPoint, unsigned int index)
{
    // An index equal to the count appends: with 3 points, index 3 inserts at the end and 4 is
    // refused.
    if (index > m_pControlPoints->size())
    {
        CCLog("CCPointArray::insertControlPoint: index %u beyond the %u points", index, count());
        return;
    }
    m_pControlPoints->insert(m_pControlPoints->begin() + index, new CCPoint(controlPoint));
}

void CCPointArray::replaceControlPoint(CCPoint& controlPoint, unsigned int index)
{
    if (index >= m_pControlPoints->size())
    {
        CCLog("CCPointArray::replaceControlPoint: index %u beyond the %u points", index, count());
        return;
    }
    *(*m_pControlPoints)[index] = controlPoint;
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index)
{
    if (m_pControlPoints->empty())
    {
        return CCPointZero;
    }
    // With 3 points, index 7 reads point 2. The empty check has to come first, since count() - 1
    // would wrap to the largest unsigned value.
    index = std::min(index, count() - 1);
    return *(*m_pControlPoints)[index];
}

void CCPointArray::removeControlPointAtIndex(unsigned int index)
{
    if (index >= m_pControlPoints->size())
    {
        CCLog("CCPointArray::removeControlPointAtIndex: index %u beyond the %u points", index, count());
        return;
    }
    // The vector holds only the pointer, so the point is deleted before its slot is erased.
    delete (*m_pControlPoints)[index];
    m_pControlPoints->erase(m_pControlPoints->begin() + index);
}

unsigned int CCPointArray::count()
{
    return static_cast<unsigned int>(m_pControlPoints->size());
}

CCPointArray* CCPointArray::reverse()
{
    std::vector<CCPoint*>* pReversed = new std::vector<CCPoint*>();
    pReversed->reserve(m_pControlPoints->size());
    for (auto it = m_pControlPoints->rbegin(); it != m_pControlPoints->rend(); ++it)
    {
        pReversed->push_back(new CCPoint(**it));
    }
    CCPointArray* pArray = new CCPointArray();
    pArray->setControlPoints(pReversed);
    pArray->autorelease();
    return pArray;
}

// Only pointers are reordered, so the same point objects stay owned and nothing is allocated.
void CCPointArray::reverseInline()
{
    std::reverse(m_pControlPoints->begin(), m_pControlPoints->end());
}

CCObject* CCPointArray::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    std::vector<CCPoint*>* pCopies = new std::vector<CCPoint*>();
    pCopies->reserve(m_pControlPoints->size());
    for (CCPoint* pPoint : *m_pControlPoints)
    {
        pCopies->push_back(new CCPoint(*pPoint));
    }
    CCPointArray* pArray = new CCPointArray();
    pArray->setControlPoints(pCopies);
    return pArray;
}

const std::vector<CCPoint*>* CCPointArray::getControlPoints()
{
    return m_pControlPoints;
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints)
{
    if (!controlPoints || controlPoints == m_pControlPoints)
    {
        return;
    }
    freePoints();
    m_pControlPoints = controlPoints;
}

NS_CC_END
