#ifndef LANTERN_EXT_CCTABLEVIEWDELEGATE_H
#define LANTERN_EXT_CCTABLEVIEWDELEGATE_H

// Hears a table view's scrolling and what happens to its cells: touched, highlighted,
// unhighlighted, about to be recycled.

#include "GUI/CCScrollView/CCScrollViewDelegate.h"

NS_CC_EXT_BEGIN

class CCTableView;
class CCTableViewCell;

class CC_DLL CCTableViewDelegate : public CCScrollViewDelegate
{
public:
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
};

NS_CC_EXT_END

#endif
