#ifndef LANTERN_LUA_TABLEVIEWDATASOURCE_H
#define LANTERN_LUA_TABLEVIEWDATASOURCE_H

// A table view's data source on behalf of scripts: the table's Lua handlers give each cell's
// size (height first, then width), the cell for an index and the number of cells. Results
// of the wrong kind, missing ones and failed calls give a zero size, no cell or no cells.

#include "GUI/CCScrollView/CCTableViewDataSource.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class LUA_TableViewDataSource : public CCObject, public extension::CCTableViewDataSource
{
public:
    CCSize tableCellSizeForIndex(extension::CCTableView* table, unsigned int idx) override;
    extension::CCTableViewCell* tableCellAtIndex(extension::CCTableView* table, unsigned int idx) override;
    // Below 0 is 0; beyond the table's limit is refused with a log line, as 0.
    unsigned int numberOfCellsInTableView(extension::CCTableView* table) override;
};

NS_CC_END

#endif
