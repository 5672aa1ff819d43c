#ifndef LANTERN_LUA_TABLEVIEWDELEGATE_H
#define LANTERN_LUA_TABLEVIEWDELEGATE_H

// A table view's delegate on behalf of scripts: scrolling, zooming and the four cell events
// call the table's Lua handler of their kind through the Lua engine.

#include "GUI/CCScrollView/CCTableViewDelegate.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class LUA_TableViewDelegate : public CCObject, public extension::CCTableViewDelegate
{
public:
    void scrollViewDidScroll(extension::CCScrollView* view) override;
    void scrollViewDidZoom(extension::CCScrollView* view) override;
    void tableCellTouched(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellHighlight(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
    void tableCellWillRecycle(extension::CCTableView* table, extension::CCTableViewCell* cell) override;
};

NS_CC_END

#endif
