/*
 * Forwards a table view's scroll, zoom and cell events to the table's Lua handler of the matching
 * kind. Each method only picks the kind and whether a cell is required.
 */
#include "LUA_TableViewDelegate.h"

#include "CCLuaEngine.h"
#include "GUI/CCScrollView/CCTableView.h"

NS_CC_BEGIN

namespace {

void callKind(int kind, extension::CCScrollView* view, extension::CCTableViewCell* cell, bool needsCell)
{
    // The delegate may be called for a plain scroll view, which has no script handlers; there the
    // cast fails and the event is dropped.
    extension::CCTableView* table = dynamic_cast<extension::CCTableView*>(view);
    if (!table || (needsCell && !cell) || !table->getScriptHandler(kind))
    {
        return;
    }
    // The cell is null for scroll and zoom, and no results are collected.
    CCLuaEngine::defaultEngine()->executeTableViewEvent(kind, table, cell, nullptr);
}

}

void LUA_TableViewDelegate::scrollViewDidScroll(extension::CCScrollView* view)
{
    callKind(kTableViewScroll, view, nullptr, false);
}

void LUA_TableViewDelegate::scrollViewDidZoom(extension::CCScrollView* view)
{
    callKind(kTableViewZoom, view, nullptr, false);
}

void LUA_TableViewDelegate::tableCellTouched(extension::CCTableView* table, extension::CCTableViewCell* cell)
{
    callKind(kTableCellTouched, table, cell, true);
}

void LUA_TableViewDelegate::tableCellHighlight(extension::CCTableView* table, extension::CCTableViewCell* cell)
{
    callKind(kTableCellHighLight, table, cell, true);
}

void LUA_TableViewDelegate::tableCellUnhighlight(extension::CCTableView* table, extension::CCTableViewCell* cell)
{
    callKind(kTableCellUnhighLight, table, cell, true);
}

void LUA_TableViewDelegate::tableCellWillRecycle(extension::CCTableView* table, extension::CCTableViewCell* cell)
{
    callKind(kTableCellWillRecycle, table, cell, true);
}

NS_CC_END
