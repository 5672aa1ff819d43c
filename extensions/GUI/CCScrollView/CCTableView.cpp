/*
 * Turns a scroll view into a list whose cells come from a data source. _updateCellPositions stores
 * where each cell starts along the scroll axis, and _updateContentSize sizes the container from
 * that. Every scroll runs scrollViewDidScroll, which finds the first and last index meeting the
 * view by binary search, recycles shown cells outside that range into the freed queue and asks the
 * data source for the missing ones. Shown cells live in an array sorted by their index and in a
 * set of those indices, which each add, recycle and renumber keeps in step. A single touch
 * highlights the cell under it and reports it as touched when lifted, unmoved, inside the table.
 */
#include "GUI/CCScrollView/CCTableView.h"

#include <algorithm>

#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"

NS_CC_EXT_BEGIN

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

// Layout needs the data source, so positions and content size are computed only after
// setDataSource.
CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    CCTableView* table = new CCTableView();
    table->initWithViewSize(size, container);
    table->autorelease();
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

// m_eOldDirection starts at none so the first _updateContentSize always resets the content offset.
CCTableView::CCTableView()
    : m_pTouchedCell(nullptr)
    , m_eVordering(kCCTableViewFillBottomUp)
    , m_pCellsUsed(nullptr)
    , m_pCellsFreed(nullptr)
    , m_pDataSource(nullptr)
    , m_pTableViewDelegate(nullptr)
    , m_eOldDirection(kCCScrollViewDirectionNone)
    , m_bShownCut(false)
{
}

CCTableView::~CCTableView()
{
    CC_SAFE_RELEASE(m_pTouchedCell);
    CC_SAFE_RELEASE(m_pCellsFreed);
    CC_SAFE_RELEASE(m_pCellsUsed);
    unregisterAllScriptHandler();
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container))
    {
        return false;
    }
    // Releasing first lets init run again on the same view without leaking the previous arrays.
    CC_SAFE_RELEASE(m_pCellsUsed);
    CC_SAFE_RELEASE(m_pCellsFreed);
    m_pCellsUsed = CCArrayForObjectSorting::create();
    m_pCellsUsed->retain();
    m_pCellsFreed = CCArrayForObjectSorting::create();
    m_pCellsFreed->retain();
    m_indices.clear();
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // The table is its own scroll delegate, so each offset change reaches scrollViewDidScroll; the
    // user's delegate is m_pTableViewDelegate, told from there.
    CCScrollView::setDelegate(this);
    return true;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder fillOrder)
{
    if (m_eVordering == fillOrder)
    {
        return;
    }
    m_eVordering = fillOrder;
    // With no shown cells the new order takes effect at the next layout; otherwise every cell is
    // rebuilt from the data source.
    if (m_pCellsUsed && m_pCellsUsed->count() > 0)
    {
        reloadData();
    }
}

// Asks the data source on every call; a count above kMaxCells is logged and read as zero, so the
// table then lays out and shows nothing.
unsigned int CCTableView::numberOfCells()
{
    if (!m_pDataSource)
    {
        return 0;
    }
    const unsigned int n = m_pDataSource->numberOfCellsInTableView(this);
    if (n > kMaxCells)
    {
        CCLog("CCTableView: %u cells refused, at most %u", n, kMaxCells);
        return 0;
    }
    return n;
}

CCSize CCTableView::cellSizeForIndex(unsigned int idx)
{
    return m_pDataSource ? m_pDataSource->tableCellSizeForIndex(this, idx) : CCSizeZero;
}

bool CCTableView::isCellIndex(unsigned int idx)
{
    if (idx == kInvalidIndex || !m_pCellsUsed)
    {
        return false;
    }
    const unsigned int n = numberOfCells();
    // Testing n > 0 first keeps n - 1 from wrapping to the largest unsigned value when the table
    // is empty.
    return n > 0 && idx <= n - 1;
}

// Moves every shown index at or above first by delta and leaves lower ones: with {3, 5} after 4 is
// removed, shifting from 5 by -1 gives {3, 4}.
void CCTableView::shiftIndicesFrom(unsigned int first, int delta)
{
    std::set<unsigned int> moved;
    for (unsigned int shownIdx : m_indices)
    {
        moved.insert(shownIdx >= first ? shownIdx + delta : shownIdx);
    }
    m_indices.swap(moved);
}

// position is a place in the sorted shown array, not a cell index.
CCTableViewCell* CCTableView::usedCellAt(unsigned int position)
{
    return static_cast<CCTableViewCell*>(m_pCellsUsed->objectAtIndex(position));
}

void CCTableView::reloadData()
{
    if (!m_pCellsUsed)
    {
        return;
    }
    // Forgetting the direction makes _updateContentSize below reset the offset to the start of the
    // list.
    m_eOldDirection = kCCScrollViewDirectionNone;
    // Recycle in order; the loop reads the array while each cell leaves the container only.
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pCellsUsed, pObject)
    {
        CCTableViewCell* cell = static_cast<CCTableViewCell*>(pObject);
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        }
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer())
        {
            getContainer()->removeChild(cell, true);
        }
    }
    m_indices.clear();
    // Replacing the array drops every shown cell at once; the freed queue already holds them.
    m_pCellsUsed->release();
    m_pCellsUsed = CCArrayForObjectSorting::create();
    m_pCellsUsed->retain();

    _updateCellPositions();
    _updateContentSize();
    // Only with cells does the scroll pass run, filling the view from the data source.
    if (numberOfCells() > 0)
    {
        scrollViewDidScroll(this);
    }
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    // The index set answers first, so an unshown index costs no search of the array; null means
    // nothing is shown there.
    if (!m_pCellsUsed || m_indices.find(idx) == m_indices.end())
    {
        return nullptr;
    }
    return dynamic_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void CCTableView::updateCellAtIndex(unsigned int idx)
{
    // isCellIndex passes only when numberOfCells found a data source, so m_pDataSource is non-null
    // below.
    if (!isCellIndex(idx))
    {
        return;
    }
    if (CCTableViewCell* shown = cellAtIndex(idx))
    {
        // The old cell goes to the freed queue first, so the data source may get it back through
        // dequeueCell.
        _moveCellOutOfSight(shown);
    }
    CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx);
    if (!cell)
    {
        // A null cell leaves the index empty.
        return;
    }
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void CCTableView::insertCellAtIndex(unsigned int idx)
{
    // The data source's count must already include the new cell, or an index at the old end is
    // refused.
    if (!isCellIndex(idx))
    {
        return;
    }
    if (CCTableViewCell* shown = cellAtIndex(idx))
    {
        // Each shown cell from the one at idx onwards takes the next index, walking from the last;
        // the ids keep their order, so the array stays sorted.
        const unsigned int from = m_pCellsUsed->indexOfSortedObject(shown);
        for (unsigned int i = m_pCellsUsed->count(); i > from; --i)
        {
            CCTableViewCell* cell = usedCellAt(i - 1);
            _setIndexForCell(cell->getIdx() + 1, cell);
        }
        // The set follows the cells it names.
        shiftIndicesFrom(idx, 1);
    }
    if (CCTableViewCell* cell = m_pDataSource->tableCellAtIndex(this, idx))
    {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
    // Positions and size are rebuilt with the grown count before top-down cells are placed again.
    _updateCellPositions();
    _updateContentSize();
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        // Top-down places from the container's top, which the new cell just moved.
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pCellsUsed, pObject)
        {
            CCTableViewCell* cell = static_cast<CCTableViewCell*>(pObject);
            cell->setPosition(_offsetFromIndex(cell->getIdx()));
        }
    }
}

void CCTableView::removeCellAtIndex(unsigned int idx)
{
    if (!isCellIndex(idx))
    {
        return;
    }
    CCTableViewCell* cell = cellAtIndex(idx);
    if (!cell)
    {
        return;
    }
    // Its place in the sorted array, read before it leaves: afterwards the cells from that place
    // on are the ones that followed it.
    const unsigned int newIdx = m_pCellsUsed->indexOfSortedObject(cell);
    _moveCellOutOfSight(cell);
    m_indices.erase(idx);
    // Positions are rebuilt before renumbering, so each follower is placed by the new layout;
    // shown 3, 4, 5 with 4 removed leaves [3, 5], and the cell at place 1 becomes 4.
    _updateCellPositions();
    for (unsigned int i = m_pCellsUsed->count(); i > newIdx; --i)
    {
        CCTableViewCell* follower = usedCellAt(i - 1);
        _setIndexForCell(follower->getIdx() - 1, follower);
    }
    shiftIndicesFrom(idx + 1, -1);
}

CCTableViewCell* CCTableView::dequeueCell()
{
    if (!m_pCellsFreed || m_pCellsFreed->count() == 0)
    {
        return nullptr;
    }
    // The oldest freed cell is taken; the retain keeps it alive across its removal from the queue,
    // and the autorelease hands the caller a cell it need not release. Null means a new cell must
    // be made.
    CCTableViewCell* cell = static_cast<CCTableViewCell*>(m_pCellsFreed->objectAtIndex(0));
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

void CCTableView::_updateContentSize()
{
    CCSize size = CCSizeZero;
    // Only laid-out cells count, so a count grown since the last layout cannot read past the
    // positions.
    const unsigned int laidOut = m_vCellsPositions.empty() ? 0 : m_vCellsPositions.size() - 1;
    const unsigned int n = std::min(numberOfCells(), laidOut);
    if (n > 0)
    {
        // Entry n is the end of the last cell: heights 40 and 60 give positions {0, 40, 100} and a
        // length of 100.
        const float maxPosition = m_vCellsPositions[n];
        if (getDirection() == kCCScrollViewDirectionHorizontal)
        {
            size = CCSizeMake(maxPosition, m_tViewSize.height);
        }
        else
        {
            size = CCSizeMake(m_tViewSize.width, maxPosition);
        }
    }
    setContentSize(size);
    // After a direction change, a reload or the first layout the offset returns to the start;
    // vertical takes the lowest y, so the container's top meets the view's top: a view 300 high
    // over content 1000 high gives y = -700.
    if (m_eOldDirection != getDirection())
    {
        if (getDirection() == kCCScrollViewDirectionHorizontal)
        {
            setContentOffset(ccp(0.0f, 0.0f));
        }
        else
        {
            setContentOffset(ccp(0.0f, minContainerOffset().y));
        }
        m_eOldDirection = getDirection();
    }
}

CCPoint CCTableView::__offsetFromIndex(unsigned int index)
{
    // The start of the cell along the scroll axis; an index past the table gives 0, and index n
    // gives the total length.
    const float position = index < m_vCellsPositions.size() ? m_vCellsPositions[index] : 0.0f;
    if (getDirection() == kCCScrollViewDirectionHorizontal)
    {
        return ccp(position, 0.0f);
    }
    return ccp(0.0f, position);
}

CCPoint CCTableView::_offsetFromIndex(unsigned int index)
{
    CCPoint offset = __offsetFromIndex(index);
    // Top-down mirrors y so index 0 sits at the top: in a container 100 high, a first cell 40 high
    // is placed at 100 - 0 - 40 = 60.
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        const CCSize cellSize = cellSizeForIndex(index);
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

// Binary search for the interval [positions[i], positions[i + 1]] that holds the offset; both ends
// are inclusive, so a point on a boundary takes whichever neighbour the search reaches first.
int CCTableView::__indexFromOffset(CCPoint offset)
{
    const int n = m_vCellsPositions.empty() ? 0 : static_cast<int>(m_vCellsPositions.size()) - 1;
    const float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    int low = 0;
    int high = n - 1;
    while (high >= low)
    {
        const int index = low + (high - low) / 2;
        const float cellStart = m_vCellsPositions[index];
        const float cellEnd = m_vCellsPositions[index + 1];
        if (search >= cellStart && search <= cellEnd)
        {
            return index;
        }
        if (search < cellStart)
        {
            high = index - 1;
        }
        else
        {
            low = index + 1;
        }
    }
    // A miss below the first cell answers 0 and one past the last answers -1: with {0, 40, 100},
    // -5 gives 0 and 150 gives -1.
    return low <= 0 ? 0 : -1;
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset)
{
    const unsigned int laidOut = m_vCellsPositions.empty() ? 0 : m_vCellsPositions.size() - 1;
    if (laidOut == 0)
    {
        return kInvalidIndex;
    }
    // Top-down measures from the container's top, matching _offsetFromIndex.
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        offset.y = getContainer()->getContentSize().height - offset.y;
    }
    const int index = __indexFromOffset(offset);
    if (index < 0 || static_cast<unsigned int>(index) > laidOut - 1)
    {
        return kInvalidIndex;
    }
    return static_cast<unsigned int>(index);
}

void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    // The delegate hears the cell before it is reset and leaves the container.
    if (m_pTableViewDelegate)
    {
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    }
    // The freed queue keeps the cell alive once it leaves the shown array.
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer())
    {
        getContainer()->removeChild(cell, true);
    }
}

void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    // Anchor zero makes the position the cell's lower-left corner, where its interval starts. The
    // array order is not touched, so callers keep ids in order or insert afterwards.
    cell->setAnchorPoint(ccp(0.0f, 0.0f));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void CCTableView::_addCellIfNecessary(CCTableViewCell* cell)
{
    if (cell->getParent() != getContainer())
    {
        getContainer()->addChild(cell);
    }
    // insertSortedObject sorts by the cell's id, so _setIndexForCell must run first.
    m_pCellsUsed->insertSortedObject(cell);
    m_indices.insert(cell->getIdx());
}

void CCTableView::_updateCellPositions()
{
    const unsigned int n = numberOfCells();
    // n + 1 entries: entry i is where cell i starts and entry n where the last one ends.
    m_vCellsPositions.resize(n + 1, 0.0f);
    float currentPos = 0.0f;
    for (unsigned int i = 0; i < n; ++i)
    {
        m_vCellsPositions[i] = currentPos;
        const CCSize cellSize = cellSizeForIndex(i);
        currentPos += getDirection() == kCCScrollViewDirectionHorizontal ? cellSize.width : cellSize.height;
    }
    m_vCellsPositions[n] = currentPos;
}

void CCTableView::scrollViewDidScroll(CCScrollView*)
{
    if (!m_pCellsUsed)
    {
        return;
    }
    // A count that grew since the last layout is read up to the cells laid out.
    const unsigned int laidOut = m_vCellsPositions.empty() ? 0 : m_vCellsPositions.size() - 1;
    const unsigned int n = std::min(numberOfCells(), laidOut);
    if (n == 0)
    {
        return;
    }
    if (m_pTableViewDelegate)
    {
        m_pTableViewDelegate->scrollViewDidScroll(this);
    }
    const unsigned int maxIdx = n - 1;
    CCNode* container = getContainer();
    const float scaleX = container->getScaleX();
    const float scaleY = container->getScaleY();
    // Negated, the content offset is the container point at the view's lower-left corner; view
    // sizes are divided by the container's scale to be in container units.
    CCPoint offset = ccpMult(getContentOffset(), -1.0f);
    // Top-down starts the search at the view's top edge, where low indices sit, and ends it at the
    // bottom edge; bottom-up does the reverse.
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        offset.y += m_tViewSize.height / scaleY;
    }
    unsigned int startIdx = _indexFromOffset(offset);
    // An offset past the last cell starts at maxIdx.
    if (startIdx == kInvalidIndex)
    {
        startIdx = maxIdx;
    }
    if (m_eVordering == kCCTableViewFillTopDown)
    {
        offset.y -= m_tViewSize.height / scaleY;
    }
    else
    {
        offset.y += m_tViewSize.height / scaleY;
    }
    offset.x += m_tViewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == kInvalidIndex)
    {
        endIdx = maxIdx;
    }
    startIdx = std::min(startIdx, maxIdx);
    // Cells 50 high, a view 200 high and a bottom-up offset of 100 search 100 and 300, which lie
    // on boundaries the search meets at 1 and 5, so cells 1 to 5 are shown.
    endIdx = cutShownRange(startIdx, std::min(endIdx, maxIdx));

    // Shown cells before the range are recycled from the front of the sorted array, then those
    // after it from the back.
    while (m_pCellsUsed->count() > 0)
    {
        CCTableViewCell* cell = usedCellAt(0);
        if (cell->getIdx() >= startIdx)
        {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0)
    {
        CCTableViewCell* cell = usedCellAt(m_pCellsUsed->count() - 1);
        const unsigned int idx = cell->getIdx();
        if (idx > maxIdx || idx <= endIdx)
        {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    // Every index in the range that is not yet shown is asked from the data source.
    for (unsigned int i = startIdx; i <= endIdx; ++i)
    {
        if (m_indices.find(i) == m_indices.end())
        {
            updateCellAtIndex(i);
        }
    }
}

unsigned int CCTableView::cutShownRange(unsigned int startIdx, unsigned int endIdx)
{
    // More than kMaxCellsShown cells in the range are cut to the first kMaxCellsShown; the log is
    // written only when the cut starts, not on every scroll while it lasts.
    const bool cut = endIdx >= startIdx && endIdx - startIdx >= kMaxCellsShown;
    if (cut && !m_bShownCut)
    {
        CCLog("CCTableView: %u cells meet the view, only %u shown", endIdx - startIdx + 1, kMaxCellsShown);
    }
    m_bShownCut = cut;
    return cut ? startIdx + kMaxCellsShown - 1 : endIdx;
}

// Zoom leaves the shown cells as they are.
void CCTableView::scrollViewDidZoom(CCScrollView*)
{
}

bool CCTableView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    // An invisible table does not claim the touch.
    if (!isVisible())
    {
        return false;
    }
    const bool touchResult = CCScrollView::ccTouchBegan(pTouch, pEvent);
    if (!m_pTouches)
    {
        return touchResult;
    }
    // One touch picks the cell under it, found in container space; a second touch, a pinch, drops
    // the highlight.
    if (m_pTouches->count() == 1)
    {
        const CCPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point);
        // The cell under the finger is kept alive: handlers may reload or remove cells.
        ccReplaceRetained(m_pTouchedCell, index == kInvalidIndex ? nullptr : cellAtIndex(index));
        if (m_pTouchedCell && m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
        }
    }
    else if (m_pTouchedCell)
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        ccReplaceRetained(m_pTouchedCell, static_cast<CCTableViewCell*>(nullptr));
    }
    return touchResult;
}

void CCTableView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchMoved(pTouch, pEvent);
    // Once the base marks the touch as moved, it is a drag, not a tap, so the cell is let go.
    if (m_pTouchedCell && isTouchMoved())
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        ccReplaceRetained(m_pTouchedCell, static_cast<CCTableViewCell*>(nullptr));
    }
}

void CCTableView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible())
    {
        return;
    }
    if (m_pTouchedCell)
    {
        // The bounding box is in the parent's space; converting its origin lets it be compared
        // with the touch's world location.
        CCRect bb = boundingBox();
        if (m_pParent)
        {
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        }
        if (bb.containsPoint(pTouch->getLocation()) && m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
            m_pTableViewDelegate->tableCellTouched(this, m_pTouchedCell);
        }
        ccReplaceRetained(m_pTouchedCell, static_cast<CCTableViewCell*>(nullptr));
    }
    // The cell is cleared before the base ends the touch.
    CCScrollView::ccTouchEnded(pTouch, pEvent);
}

void CCTableView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchCancelled(pTouch, pEvent);
    // A cancel unhighlights without reporting a touch.
    if (m_pTouchedCell)
    {
        if (m_pTableViewDelegate)
        {
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        ccReplaceRetained(m_pTouchedCell, static_cast<CCTableViewCell*>(nullptr));
    }
}

void CCTableView::unregisterAllScriptHandler()
{
    // Every kind from 0 up, the scroll view's kinds included, so no handler id stays registered.
    for (int kind = 0; kind < kScriptHandlerKinds; ++kind)
    {
        unregisterScriptHandler(kind);
    }
}

NS_CC_EXT_END
