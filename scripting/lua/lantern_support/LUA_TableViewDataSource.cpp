/*
 * Answers a table view's data-source questions by calling the table's Lua handler of each kind
 * through the Lua engine, which fills a fresh array with the handler's results, last first. Each
 * method then reads the positions it needs and checks their type. A missing handler, a failed call
 * or a result of the wrong kind therefore falls back to a zero size, no cell or zero cells.
 */
#include "LUA_TableViewDataSource.h"

#include <cmath>

#include "CCLuaEngine.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDouble.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// Asks the table's handler of that kind; the results, last Lua result first, or null when
// there is no table or no handler.
CCArray* ask(int kind, extension::CCTableView* table, unsigned int* idx)
{
    if (!table || !table->getScriptHandler(kind))
    {
        return nullptr;
    }
    CCArray* results = CCArray::create();
    CCLuaEngine::defaultEngine()->executeTableViewEvent(kind, table, idx, results);
    return results;
}

CCDouble* numberAt(CCArray* results, unsigned int position)
{
    if (!results || position >= results->count())
    {
        return nullptr;
    }
    return dynamic_cast<CCDouble*>(results->objectAtIndex(position));
}

}

CCSize LUA_TableViewDataSource::tableCellSizeForIndex(extension::CCTableView* table, unsigned int idx)
{
    CCArray* results = ask(kTableCellSizeForIndex, table, &idx);
    // Results arrive reversed: a handler returning height 40 and width 320 gives [320, 40], so
    // position 0 is the width.
    CCDouble* width = numberAt(results, 0);
    CCDouble* height = numberAt(results, 1);
    if (!width || !height)
    {
        return CCSizeZero;
    }
    return CCSizeMake(static_cast<float>(width->getValue()), static_cast<float>(height->getValue()));
}

extension::CCTableViewCell* LUA_TableViewDataSource::tableCellAtIndex(extension::CCTableView* table,
                                                                      unsigned int idx)
{
    CCArray* results = ask(kTableCellSizeAtIndex, table, &idx);
    if (!results || results->count() == 0)
    {
        return nullptr;
    }
    return dynamic_cast<extension::CCTableViewCell*>(results->objectAtIndex(0));
}

unsigned int LUA_TableViewDataSource::numberOfCellsInTableView(extension::CCTableView* table)
{
    // The count question sends no index.
    CCDouble* count = numberAt(ask(kNumberOfCellsInTableView, table, nullptr), 0);
    if (!count)
    {
        return 0;
    }
    // Fractions are cut toward zero: 3.7 cells becomes 3, and -0.5 becomes -0, which passes the
    // next test and converts to 0.
    const double value = std::trunc(count->getValue());
    // NaN fails both tests below and must not reach the conversion either.
    if (!(value >= 0.0))
    {
        return 0;
    }
    if (value > static_cast<double>(extension::CCTableView::kMaxCells))
    {
        CCLog("CCTableView: the script's %.0f cells refused, at most %u", value, extension::CCTableView::kMaxCells);
        return 0;
    }
    return static_cast<unsigned int>(value);
}

NS_CC_END
