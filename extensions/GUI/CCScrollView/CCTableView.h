#ifndef LANTERN_EXT_CCTABLEVIEW_H
#define LANTERN_EXT_CCTABLEVIEW_H

// A scroll view that shows a list of cells along one axis and keeps only the visible cells
// alive: cells that leave the view queue up for reuse through dequeueCell, oldest first. It
// is its own scroll-view delegate; its data source and delegate are not retained.

#include <set>
#include <vector>

#include "GUI/CCScrollView/CCArrayForObjectSorting.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "GUI/CCScrollView/CCTableViewDataSource.h"
#include "GUI/CCScrollView/CCTableViewDelegate.h"

NS_CC_EXT_BEGIN

enum CCTableViewVerticalFillOrder
{
    kCCTableViewFillTopDown = 0,
    kCCTableViewFillBottomUp
};

class CC_DLL CCTableView : public CCScrollView, public CCScrollViewDelegate
{
public:
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;
    // More cells than this are refused: positions and searches grow with the count.
    static constexpr unsigned int kMaxCells = 1u << 20;
    // At most this many cells are shown at once: cells of no height, or a view zoomed far
    // out, would otherwise put every cell in view, each placed by a linear search.
    static constexpr unsigned int kMaxCellsShown = 1024;
    // Script handler kinds 0 to 8: scroll, zoom, the four cell events, size, cell, count.
    static constexpr int kScriptHandlerKinds = 9;

    CCTableView();
    ~CCTableView() override;

    // Vertical, filled bottom-up, with the data source set and the content sized.
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container);

    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    // Reloads when a cell is shown.
    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() { return m_eVordering; }

    bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

    // Invalid and out-of-range indices are ignored; a data source that gives no cell leaves
    // the index empty.
    void updateCellAtIndex(unsigned int idx);
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);
    // Recycles every shown cell, recomputes the layout and shows the top of the content.
    void reloadData();
    // The oldest freed cell, autoreleased; null when none is free.
    CCTableViewCell* dequeueCell();
    // The shown cell of that index, or null.
    CCTableViewCell* cellAtIndex(unsigned int idx);

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override;

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    void _updateContentSize();
    // Drops the handlers of kinds 0 to 8, releasing their ids.
    void unregisterAllScriptHandler();

    // The indices of the shown cells, in order.
    const std::set<unsigned int>& shownIndices() const { return m_indices; }

protected:
    CCTableViewCell* m_pTouchedCell;
    CCTableViewVerticalFillOrder m_eVordering;
    std::set<unsigned int> m_indices;
    std::vector<float> m_vCellsPositions;
    CCArrayForObjectSorting* m_pCellsUsed;
    CCArrayForObjectSorting* m_pCellsFreed;
    CCTableViewDataSource* m_pDataSource;
    CCTableViewDelegate* m_pTableViewDelegate;
    CCScrollViewDirection m_eOldDirection;

private:
    // Whether the last fill cut the cells in view to kMaxCellsShown; a cut is logged once.
    bool m_bShownCut;

    // The data source's count; 0 without one, and for a count beyond kMaxCells.
    unsigned int numberOfCells();
    CCSize cellSizeForIndex(unsigned int idx);
    int __indexFromOffset(CCPoint offset);
    unsigned int _indexFromOffset(CCPoint offset);
    CCPoint __offsetFromIndex(unsigned int index);
    CCPoint _offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    CCTableViewCell* usedCellAt(unsigned int position);
    // Not the invalid index and below the data source's count.
    bool isCellIndex(unsigned int idx);
    // Adds delta to every shown index from first on.
    void shiftIndicesFrom(unsigned int first, int delta);
    // The last index to show from startIdx: endIdx, or fewer when too many cells meet the view.
    unsigned int cutShownRange(unsigned int startIdx, unsigned int endIdx);
};

NS_CC_EXT_END

#endif
