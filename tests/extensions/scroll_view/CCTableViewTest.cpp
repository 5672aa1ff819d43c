/*
 * Tests the table view through Rows, a data source and delegate that counts new cells, records
 * each recycled and each dequeued cell, and logs highlight and touch calls as "kind:index". The
 * TableViewCells fixture puts a 200 x 200 table at (100, 100) in the running scene and reloads it.
 * consistent() then checks the shown cells against the container's geometry after scrolls, inserts
 * and removes. Further cases cover cell reuse, both fill orders, bad indices, the cell limits,
 * touches, releasing script handlers, an uninitialised table and the sorted cell array.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GUI/CCScrollView/CCTableView.h"
#include "ScrollViewFixture.h"
#include "cocoa/CCPoolManager.h"
#include "support/CCPointExtension.h"
#include "support/LogLines.h"
#include "support/ScopedScriptEngine.h"
#include "touch_dispatcher/CCTouch.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::CallLog;

namespace {

// consistent() places every cell at a multiple of this height, so its checks hold only while
// Rows::cellHeight keeps this default; the zero-height case does not call it.
const float kCellHeight = 40;

// Cells 40 high across a 200-wide view; each cell made is counted, each freed one reused.
class Rows : public CCTableViewDataSource, public CCTableViewDelegate
{
public:
    // What numberOfCellsInTableView reports; tests change it with or without a reload to make the
    // table's layout and the data disagree.
    unsigned int count = 0;
    float cellHeight = kCellHeight;
    // Makes tableCellAtIndex answer nullptr, so the table must cope with a missing cell.
    bool giveNoCell = false;
    // Counts only fresh allocations: a dequeued cell does not raise it, so a low value proves
    // reuse.
    int made = 0;
    // Cells in the order tableCellWillRecycle announced them; the first test pairs this list with
    // reused, entry by entry.
    std::vector<CCTableViewCell*> recycled;
    std::vector<CCTableViewCell*> reused;
    // Entries are "kind:index", with kind 2 for touched, 3 for highlight and 4 for unhighlight.
    CallLog log;

    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSizeMake(200, cellHeight); }
    CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int) override
    {
        if (giveNoCell)
        {
            return nullptr;
        }
        // The free list is asked first, so a cell is allocated only when nothing is waiting there.
        if (CCTableViewCell* cell = table->dequeueCell())
        {
            reused.push_back(cell);
            return cell;
        }
        ++made;
        CCTableViewCell* cell = new CCTableViewCell();
        // The pool drops the creating reference, so the cell lives only while the table or
        // something else retains it; TheTouchedCellLivesUntilTheTouchEnds relies on this.
        cell->autorelease();
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }

    void scrollViewDidScroll(CCScrollView*) override {}
    void scrollViewDidZoom(CCScrollView*) override {}
    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { note(2, cell); }
    void tableCellHighlight(CCTableView*, CCTableViewCell* cell) override { note(3, cell); }
    void tableCellUnhighlight(CCTableView*, CCTableViewCell* cell) override { note(4, cell); }
    void tableCellWillRecycle(CCTableView*, CCTableViewCell* cell) override { recycled.push_back(cell); }

private:
    void note(int kind, CCTableViewCell* cell) { log.push_back(std::to_string(kind) + ":" + std::to_string(cell->getIdx())); }
};

class TableViewCells : public lantern_test::ScrollViewScene
{
protected:
    // The count is set before the reload at the end, so the first layout already sees it. The
    // table belongs to the scene, and cases that build several tables call removeFromParent to
    // detach each one.
    CCTableView* makeTable(unsigned int count, CCTableViewVerticalFillOrder order)
    {
        m_rows.count = count;
        CCTableView* table = CCTableView::create(&m_rows, CCSizeMake(200, 200));
        table->setDelegate(&m_rows);
        table->setVerticalFillOrder(order);
        table->setPosition(ccp(100, 100));
        scene()->addChild(table);
        table->reloadData();
        return table;
    }

    // Both ends are included, so range(14, 19) holds 6 indices.
    static std::set<unsigned int> range(unsigned int first, unsigned int last)
    {
        std::set<unsigned int> indices;
        for (unsigned int i = first; i <= last; ++i)
        {
            indices.insert(i);
        }
        return indices;
    }

    // Every shown cell is the container's child at its index's place, named by the set, and
    // every cell whose inside meets the view is shown; after a scroll, no other cell is.
    static ::testing::AssertionResult consistent(CCTableView* table, unsigned int count, bool scrolled = true)
    {
        const float height = table->getContainer()->getContentSize().height;
        // A negative offset scrolls the container down. At offset -600 the view covers container y
        // 600..800.
        const float viewBottom = -table->getContentOffset().y;
        const float viewTop = viewBottom + table->getViewSize().height;
        const bool topDown = table->getVerticalFillOrder() == kCCTableViewFillTopDown;
        if (table->getContainer()->getChildrenCount() != table->shownIndices().size())
        {
            return ::testing::AssertionFailure() << table->getContainer()->getChildrenCount() << " cells for "
                                                 << table->shownIndices().size() << " shown indices";
        }
        std::set<unsigned int> seen;
        for (unsigned int idx : table->shownIndices())
        {
            CCTableViewCell* cell = table->cellAtIndex(idx);
            if (!cell || cell->getIdx() != idx || cell->getParent() != table->getContainer())
            {
                return ::testing::AssertionFailure() << "index " << idx << " has no placed cell";
            }
            // With 20 cells the container is 800 high, so top-down puts cell 0 at 760 and
            // bottom-up puts it at 0.
            const float y = topDown ? height - (idx + 1) * kCellHeight : idx * kCellHeight;
            if (cell->getPosition().y != y)
            {
                return ::testing::AssertionFailure() << "cell " << idx << " at " << cell->getPosition().y
                                                     << " instead of " << y;
            }
            seen.insert(idx);
        }
        for (unsigned int idx = 0; idx < count; ++idx)
        {
            const float bottom = topDown ? height - (idx + 1) * kCellHeight : idx * kCellHeight;
            // The overlap is strict here, so a cell that only touches a view edge need not be
            // shown.
            const bool meets = bottom < viewTop && bottom + kCellHeight > viewBottom;
            if (meets && !seen.count(idx))
            {
                return ::testing::AssertionFailure() << "cell " << idx << " is in view but not shown";
            }
            // The overlap is closed here, so a cell touching an edge may stay shown. The check is
            // skipped when scrolled is false, because an insert can push a shown cell out of view
            // until the next scroll.
            if (scrolled && seen.count(idx) && !(bottom <= viewTop && bottom + kCellHeight >= viewBottom))
            {
                return ::testing::AssertionFailure() << "cell " << idx << " is shown out of view";
            }
        }
        return ::testing::AssertionSuccess();
    }

    Rows m_rows;
};

TEST_F(TableViewCells, AThousandCellsScrolledDownAndBackKeepAtMostTheVisibleOnesPlusOneAlive)
{
    CCTableView* table = makeTable(1000, kCCTableViewFillTopDown);
    // 1000 cells of 40 make a container 40000 high. An offset of 200 - 40000 puts the view over
    // its top, where top-down cell 0 sits.
    ASSERT_FLOAT_EQ(table->getContentOffset().y, 200 - 40000) << "the top is shown";
    ASSERT_TRUE(consistent(table, 1000));
    ASSERT_NE(table->cellAtIndex(0), nullptr);

    // The step does not divide 40, so the window stops at many different places inside cells.
    const float step = 97;
    // At most six cells meet a 200-point window; on cell boundaries the closed ranges take
    // one more.
    const unsigned int visible = 200 / kCellHeight + 1;
    const unsigned int mostShown = visible + 1;
    std::vector<float> offsets;
    // The offsets climb from the top of the content to offset 0 at its bottom. The loop below
    // appends the same offsets reversed, so the view scrolls back to the top.
    for (float y = table->getContentOffset().y; y < 0; y += step)
    {
        offsets.push_back(y);
    }
    offsets.push_back(0);
    // The loop reads only indices below the starting size, so the items it appends are never read
    // again.
    for (size_t i = offsets.size(); i > 0; --i)
    {
        offsets.push_back(offsets[i - 1]);
    }
    for (float y : offsets)
    {
        table->setContentOffset(ccp(0, y));
        frame();
        ASSERT_TRUE(consistent(table, 1000)) << "offset " << y;
        ASSERT_LE(table->shownIndices().size(), mostShown) << "offset " << y;
        // Over hundreds of scrolls, no more than 7 cells are ever allocated, so every other cell
        // shown must be a reused one.
        ASSERT_LE(m_rows.made, static_cast<int>(mostShown)) << "offset " << y;
    }
    // Every cell handed out again is the oldest freed one: the queue runs in leave order.
    ASSERT_GT(m_rows.reused.size(), 1000u);
    for (size_t i = 0; i < m_rows.reused.size(); ++i)
    {
        // Each reused cell came out of recycled, so the lists pair up. Equality at each position
        // shows the free list hands cells back in the order they were freed.
        ASSERT_EQ(m_rows.reused[i], m_rows.recycled[i]) << "reuse " << i;
    }
}

struct FillCase
{
    const char* name;
    CCTableViewVerticalFillOrder order;
    std::set<unsigned int> shown;
    float cellZeroY;
};

TEST_F(TableViewCells, BottomUpShowsTheLastCellsFirstAndTopDownTheFirst)
{
    // 20 cells of 40 in a 200-high view: the top of the 800-high container shows.
    const FillCase cases[] = {
        {"bottom-up", kCCTableViewFillBottomUp, range(14, 19), 0},
        {"top-down", kCCTableViewFillTopDown, range(0, 4), 760},
    };
    for (const FillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTableView* table = makeTable(20, c.order);
        // Both orders start at -600, the offset that shows the top 200 points of the 800-high
        // container.
        EXPECT_FLOAT_EQ(table->getContentOffset().y, -600);
        EXPECT_EQ(table->shownIndices(), c.shown);
        EXPECT_TRUE(consistent(table, 20));
        // Offset 0 shows the container's bottom. There, bottom-up keeps cell 0 and top-down holds
        // cells 15 to 19, so cell 0 is gone.
        table->setContentOffset(ccp(0, 0));
        EXPECT_TRUE(consistent(table, 20));
        EXPECT_EQ(table->cellAtIndex(0) != nullptr, c.order == kCCTableViewFillBottomUp);
        table->removeFromParent();
    }
}

TEST_F(TableViewCells, InsertAndRemoveRenumberTheShownCellsAndScrollingStaysConsistent)
{
    for (CCTableViewVerticalFillOrder order : {kCCTableViewFillTopDown, kCCTableViewFillBottomUp})
    {
        SCOPED_TRACE(order == kCCTableViewFillTopDown ? "top-down" : "bottom-up");
        CCTableView* table = makeTable(20, order);
        // The view now covers container y 300..500; first is the lowest index shown there.
        table->setContentOffset(ccp(0, -300));
        const unsigned int first = *table->shownIndices().begin();
        CCTableViewCell* moved = table->cellAtIndex(first + 1);
        ASSERT_NE(moved, nullptr);

        // The count is raised before the insert, so the table can ask the data source for the new
        // cell.
        m_rows.count = 21;
        table->insertCellAtIndex(first + 1);
        // The same cell object moves up one index instead of being rebuilt, and the container
        // grows to 21 x 40 = 840.
        EXPECT_EQ(table->cellAtIndex(first + 2), moved);
        EXPECT_EQ(moved->getIdx(), first + 2);
        EXPECT_NE(table->cellAtIndex(first + 1), nullptr);
        EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 840);
        EXPECT_TRUE(consistent(table, 21, false)) << "until the next scroll, the last cell may be out of view";

        table->removeCellAtIndex(first + 1);
        m_rows.count = 20;
        EXPECT_EQ(table->cellAtIndex(first + 1), moved);
        EXPECT_EQ(moved->getIdx(), first + 1);

        // These offsets lie across the content; -610 lies past the -600 end.
        for (float y : {-500.0f, -120.0f, -610.0f, -300.0f})
        {
            table->setContentOffset(ccp(0, y));
            EXPECT_TRUE(consistent(table, 20)) << "offset " << y;
        }
        table->removeFromParent();
    }
}

TEST_F(TableViewCells, OutOfRangeIndicesAndAMissingCellChangeNothing)
{
    CCTableView* table = makeTable(20, kCCTableViewFillTopDown);
    const std::set<unsigned int> before = table->shownIndices();
    // Index 20 equals the count and 25 lies beyond it. Index 19 is valid but not shown at the top
    // of a top-down table, so the shown set stays the same.
    table->updateCellAtIndex(20);
    table->updateCellAtIndex(CCTableView::kInvalidIndex);
    table->insertCellAtIndex(25);
    table->removeCellAtIndex(19);
    EXPECT_EQ(table->shownIndices(), before);

    m_rows.giveNoCell = true;
    // With no cell given, the index stays empty. The scrolls that follow also get no cells, and
    // the reload afterwards must rebuild a consistent table.
    table->updateCellAtIndex(2);
    EXPECT_EQ(table->cellAtIndex(2), nullptr) << "the index stays empty";
    table->setContentOffset(ccp(0, -500));
    table->setContentOffset(ccp(0, -600));
    m_rows.giveNoCell = false;
    table->reloadData();
    EXPECT_TRUE(consistent(table, 20));
}

TEST_F(TableViewCells, ACountThatGrewWithoutAReloadShowsOnlyTheCellsLaidOut)
{
    CCTableView* table = makeTable(20, kCCTableViewFillBottomUp);
    m_rows.count = 30;
    // The layout still holds 20 cells, so scrolling shows none of the 10 added ones until the
    // reload.
    table->setContentOffset(ccp(0, -600));
    table->setContentOffset(ccp(0, -650));
    ASSERT_FALSE(table->shownIndices().empty());
    EXPECT_LE(*table->shownIndices().rbegin(), 19u);
    table->reloadData();
    EXPECT_EQ(*table->shownIndices().rbegin(), 29u);
}

TEST_F(TableViewCells, AnEmptyTableHasNoContentAndSendsNoScroll)
{
    CCTableView* table = makeTable(0, kCCTableViewFillTopDown);
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 0);
    EXPECT_TRUE(table->shownIndices().empty());
    EXPECT_EQ(m_rows.made, 0);
}

TEST_F(TableViewCells, ACountBeyondTheLimitIsRefusedAsNoCells)
{
    // Created with this count but never added to the scene; the container already has no height,
    // and a reload shows nothing.
    m_rows.count = CCTableView::kMaxCells + 1;
    CCTableView* table = CCTableView::create(&m_rows, CCSizeMake(200, 200));
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 0);
    table->reloadData();
    EXPECT_TRUE(table->shownIndices().empty());
}

// Cells of no height all meet the view: a script's size handler that answers nothing gives
// those, and placing each of 2^20 cells by a linear search would hold the frame for good.
TEST_F(TableViewCells, CellsOfNoHeightShowAtMostTheLimitAndSayItOnce)
{
    lantern_test::LogLines log;
    m_rows.cellHeight = 0;
    for (CCTableViewVerticalFillOrder order : {kCCTableViewFillTopDown, kCCTableViewFillBottomUp})
    {
        SCOPED_TRACE(order == kCCTableViewFillTopDown ? "top-down" : "bottom-up");
        m_rows.made = 0;
        CCTableView* table = makeTable(CCTableView::kMaxCells, order);
        // This is a reference to the table's own set, so the checks after the scrolls read its
        // current contents.
        const std::set<unsigned int>& shown = table->shownIndices();
        ASSERT_EQ(shown.size(), CCTableView::kMaxCellsShown);
        EXPECT_EQ(*shown.rbegin() - *shown.begin() + 1, CCTableView::kMaxCellsShown) << "one run of indices";
        table->setContentOffset(ccp(0, 30));
        table->setContentOffset(ccp(0, 0));
        EXPECT_EQ(shown.size(), CCTableView::kMaxCellsShown);
        // The two scrolls allocate no cells beyond the first fill.
        EXPECT_EQ(m_rows.made, static_cast<int>(CCTableView::kMaxCellsShown));
        table->removeFromParent();
    }
    int cuts = 0;
    for (const std::string& line : log.lines())
    {
        // Counts the log lines carrying the cut message; each of the two tables must log it once.
        cuts += line.find("only 1024 shown") != std::string::npos;
    }
    EXPECT_EQ(cuts, 2) << "once per table";
}

TEST_F(TableViewCells, TheFillOrderReloadsOnlyWhenItChangesOnAShowingTable)
{
    CCTableView* table = makeTable(20, kCCTableViewFillBottomUp);
    m_rows.recycled.clear();
    // Setting the order it already has recycles nothing. Switching it recycles the 6 cells
    // bottom-up was showing (14 to 19), and the table then shows 0 to 4.
    table->setVerticalFillOrder(kCCTableViewFillBottomUp);
    EXPECT_TRUE(m_rows.recycled.empty());
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    EXPECT_EQ(m_rows.recycled.size(), 6u);
    EXPECT_EQ(table->shownIndices(), range(0, 4));
}

// Touches on a top-down table at (100, 100): cell 0 spans GL y 260..300, cell 1 220..260.
struct TouchCase
{
    const char* name;
    // The first point begins the touch, any points between are moves, and the last point ends it.
    std::vector<CCPoint> path; // began, moves, ended
    CallLog expected;
};

TEST_F(TableViewCells, TouchesHighlightTouchAndUnhighlightCells)
{
    const TouchCase cases[] = {
        {"ends outside before a drag", {ccp(200, 296), ccp(200, 303)}, {"3:0"}},
        {"a tap", {ccp(200, 240), ccp(200, 240)}, {"3:1", "4:1", "2:1"}},
        {"a drag", {ccp(200, 240), ccp(200, 250), ccp(200, 230)}, {"3:1", "4:1"}},
    };
    for (const TouchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTableView* table = makeTable(20, kCCTableViewFillTopDown);
        m_rows.log.clear();
        begin(1, c.path.front().x, c.path.front().y);
        // A two-point path sends no move at all.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
        {
            move(1, c.path[i].x, c.path[i].y);
        }
        end(1, c.path.back().x, c.path.back().y);
        EXPECT_EQ(m_rows.log, c.expected);
        table->removeFromParent();
    }
}

TEST_F(TableViewCells, ASecondTouchUnhighlightsAndACancelToo)
{
    CCTableView* table = makeTable(20, kCCTableViewFillTopDown);
    begin(1, 200, 240);
    begin(2, 150, 150);
    // The second finger alone unhighlights cell 1 before either touch ends.
    EXPECT_EQ(m_rows.log, (CallLog{"3:1", "4:1"}));
    cancel(2, 150, 150);
    cancel(1, 200, 240);
    m_rows.log.clear();
    begin(1, 200, 280);
    cancel(1, 200, 280);
    // A cancelled tap on cell 0 unhighlights it but never reports it touched.
    EXPECT_EQ(m_rows.log, (CallLog{"3:0", "4:0"}));
    table->removeFromParent();
}

// The cell under the finger recycled and taken out of the free list by a data source that
// never shows it again, then let go with the frame: the touch still ends on a cell.
TEST_F(TableViewCells, TheTouchedCellLivesUntilTheTouchEnds)
{
    CCTableView* table = makeTable(20, kCCTableViewFillTopDown);
    begin(1, 200, 240);
    m_rows.count = 0;
    table->reloadData();
    // Drains the free list, so the table no longer holds the recycled cell there.
    while (table->dequeueCell())
    {
    }
    // Releases the references waiting in the pool. If nothing else kept the touched cell, it would
    // be freed before the end below.
    CCPoolManager::sharedPoolManager()->pop();
    end(1, 200, 240);
    // Recycled, it has no index any more.
    EXPECT_EQ(m_rows.log, (CallLog{"3:1", "4:4294967295", "2:4294967295"}));
    table->removeFromParent();
}

TEST_F(TableViewCells, DroppingTheHandlersReleasesKindsZeroToEight)
{
    lantern_test::ScopedScriptEngine engine;
    CCTableView* table = new CCTableView();
    table->initWithViewSize(CCSizeMake(200, 200));
    for (int kind = 0; kind <= 8; ++kind)
    {
        // Kinds 0 to 8 get handlers 100 to 108. Kind 12 gets 112, which unregistering all handlers
        // leaves in place until the release.
        table->registerScriptHandler(100 + kind, kind);
    }
    table->registerScriptHandler(112, 12);
    table->unregisterAllScriptHandler();
    EXPECT_EQ(engine.record().removedHandlers.size(), 9u);
    EXPECT_EQ(table->getScriptHandler(12), 112) << "kind 12 is not a table kind";
    table->release();
    EXPECT_EQ(engine.record().removedHandlers.back(), 112);
}

// Made by a script's new: neither initialised nor given a data source.
TEST_F(TableViewCells, AnUninitialisedTableAnswersEveryCallWithoutFailing)
{
    // Never initialised and given no data source. Each call below must simply return, and the
    // queries answer empty.
    CCTableView* table = new CCTableView();
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(1, 10, 10);
    EXPECT_FALSE(table->ccTouchBegan(touch, nullptr));
    table->ccTouchMoved(touch, nullptr);
    table->ccTouchEnded(touch, nullptr);
    table->ccTouchCancelled(touch, nullptr);
    table->reloadData();
    table->insertCellAtIndex(0);
    table->removeCellAtIndex(0);
    table->updateCellAtIndex(0);
    table->scrollViewDidScroll(table);
    table->setContentOffset(ccp(0, 5), true);
    table->setZoomScale(2);
    table->_updateContentSize();
    table->pause(nullptr);
    table->resume(nullptr);
    table->visit();
    EXPECT_EQ(table->dequeueCell(), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_FALSE(table->isNodeVisible(table));
    touch->release();
    table->release();
}

TEST(SortedCellArray, KeepsAscendingIdsAndFindsByIdAfterEachChange)
{
    CCArrayForObjectSorting* array = CCArrayForObjectSorting::create();
    std::vector<CCTableViewCell*> cells;
    for (unsigned int id : {5u, 1u, 9u, 3u})
    {
        CCTableViewCell* cell = new CCTableViewCell();
        cell->autorelease();
        cell->setObjectID(id);
        array->insertSortedObject(cell);
        cells.push_back(cell);
    }
    std::vector<unsigned int> ids;
    for (unsigned int i = 0; i < array->count(); ++i)
    {
        ids.push_back(array->sortableAt(i)->getObjectID());
    }
    EXPECT_EQ(ids, (std::vector<unsigned int>{1, 3, 5, 9}));
    // cells[2] is the cell with id 9.
    EXPECT_EQ(array->objectWithObjectID(9), cells[2]);
    EXPECT_EQ(array->objectWithObjectID(4), nullptr);
    EXPECT_EQ(array->indexOfSortedObject(nullptr), CCArrayForObjectSorting::kInvalidIndex);

    array->removeSortedObject(cells[0]);
    EXPECT_EQ(array->objectWithObjectID(5), nullptr);
    EXPECT_EQ(array->count(), 3u);
    // Has the id that is missing and is not in the array, so removing it leaves the count at 3.
    CCTableViewCell stranger;
    stranger.setObjectID(4);
    array->removeSortedObject(&stranger);
    EXPECT_EQ(array->count(), 3u);
}

}
