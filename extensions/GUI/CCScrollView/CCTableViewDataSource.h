#ifndef LANTERN_EXT_CCTABLEVIEWDATASOURCE_H
#define LANTERN_EXT_CCTABLEVIEWDATASOURCE_H

// Gives a table view its number of cells, the size of each and the cell for an index.

#include "cocoa/CCGeometry.h"

NS_CC_EXT_BEGIN

class CCTableView;
class CCTableViewCell;

class CC_DLL CCTableViewDataSource
{
public:
    virtual ~CCTableViewDataSource() {}
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual CCSize cellSizeForTable(CCTableView* table)
    {
        (void)table;
        return CCSizeZero;
    }
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

NS_CC_EXT_END

#endif
