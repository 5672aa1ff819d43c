// Scroll and table views from Lua: the host's handler entries, the Lua data source and
// delegate, the table's create forms, the cell's new, and the generated forms' departures.

#include <gtest/gtest.h>

#include <string>

#include "GUI/CCScrollView/CCTableView.h"
#include "LuaFrameFixture.h"
#include "cocoa/CCPoolManager.h"
#include "platform/linux/CCEGLView.h"

using lantern::CCSize;
using lantern::extension::CCTableView;
using lantern::extension::CCTableViewCell;
using lantern_test::LuaBindingTest;
using lantern_test::LuaFrameTest;
using lantern_test::contains;

namespace {

// Casts with dynamic_cast, so a name bound to anything other than a table yields nullptr, which
// the callers assert against; the fixture pointer is not used.
CCTableView* tableNamed(LuaBindingTest*, lantern::CCObject* object)
{
    return dynamic_cast<CCTableView*>(object);
}

// Every table in this file starts from this line, a 200 by 200 view bound to the global tv, so
// that later scripts can be appended to it.
const char kTable[] = "tv = CCTableView:create(CCSizeMake(200, 200))\n";

// A new table "tv" whose handler of the kind runs the body.
class LuaTableHandler : public LuaBindingTest
{
protected:
    // Builds a fresh tv on each call and registers a two-argument handler of the given kind, with
    // the body spliced in verbatim; an empty body makes a function that returns nothing. The run
    // must report no error text, and the C++ view is then found by its global name.
    CCTableView* tableWith(const char* kind, const std::string& body)
    {
        EXPECT_EQ(run(std::string(kTable) + "tv:registerScriptHandler(function(t, i) " + body +
                      " end, CCTableView." + kind + ")"),
                  "");
        return tableNamed(this, objectNamed("tv"));
    }
};

}

TEST_F(LuaTableHandler, TheSizeHandlerGivesHeightThenWidthAndAnythingElseAZeroSize)
{
    // One row per handler body, giving the size the data source should report for index 0.
    struct Case
    {
        const char* body;
        float width;
        float height;
    };
    // The handler returns the height first and the width second, so "return 60, 120" reads as 120
    // wide and 60 high. A missing second value, a string in either place, a table, no return at
    // all or a raised error each give a zero size; no Lua coercion happens and no error is passed
    // on.
    const Case cases[] = {
        {"return 60, 120", 120, 60},
        {"return 40, 300", 300, 40},
        {"return 40", 0, 0},
        {"return 'a', 300", 0, 0},
        {"return 40, '300'", 0, 0},
        {"return {}, 3", 0, 0},
        {"", 0, 0},
        {"error('no size')", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CCTableView* table = tableWith("kTableCellSizeForIndex", c.body);
        ASSERT_NE(table, nullptr);
        // Calls the data source that the binding installed, which is the same path the view takes
        // while laying out cells.
        const CCSize size = table->getDataSource()->tableCellSizeForIndex(table, 0);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST_F(LuaTableHandler, TheCountHandlerGivesWholeNonNegativeNumbersWithinTheLimitElseNoCells)
{
    // Fractions are cut toward zero, so 3.9 gives 3. 2^20 is the largest count taken, and 2^20 + 1
    // gives no cells. Strings, booleans, negatives, the NaN from 0/0, no value and errors all give
    // zero.
    const lantern_test::LuaCase cases[] = {
        {"return 3.7", "3"},
        {"return 3.9", "3"},
        {"return '3'", "0"},
        {"return -2", "0"},
        {"return 0/0", "0"},
        {"return 2^20", "1048576"},
        {"return 2^20 + 1", "0"},
        {"return true", "0"},
        {"", "0"},
        {"error('no count')", "0"},
    };
    for (const lantern_test::LuaCase& c : cases) {
        SCOPED_TRACE(c.expression);
        CCTableView* table = tableWith("kNumberOfCellsInTableView", c.expression);
        ASSERT_NE(table, nullptr);
        // Compared as text so that the table above can hold the expected counts as strings.
        EXPECT_EQ(std::to_string(table->getDataSource()->numberOfCellsInTableView(table)), c.result);
    }
}

TEST_F(LuaTableHandler, TheCellHandlerGivesOnlyTableCells)
{
    // The kind named kTableCellSizeAtIndex is the one that supplies cells. Only a CCTableViewCell
    // counts, so a plain CCNode, nil or a number leaves the data source returning nullptr.
    const lantern_test::LuaCase cases[] = {
        {"return CCTableViewCell:new()", "cell"},
        {"return cell, 5", "none"},
        {"return CCNode:create()", "none"},
        {"return nil", "none"},
        {"return 5", "none"},
    };
    for (const lantern_test::LuaCase& c : cases) {
        SCOPED_TRACE(c.expression);
        CCTableView* table = tableWith("kTableCellSizeAtIndex", c.expression);
        ASSERT_NE(table, nullptr);
        // Index 4 is arbitrary here, since no body reads the index.
        CCTableViewCell* cell = table->getDataSource()->tableCellAtIndex(table, 4);
        EXPECT_EQ(cell ? "cell" : "none", std::string(c.result));
    }
}

TEST_F(LuaBindingTest, AScriptFilledTableShowsItsCellsAndRecyclesThemWhenScrolled)
{
    // Twenty cells of 40 by 200 are filled top-down. The cell handler reuses a queued cell
    // whenever dequeueCell has one, and the recycle and scroll handlers append to events so that
    // their order can be checked.
    ASSERT_EQ(run(std::string(kTable) +
                  "events = {}\n"
                  "tv:registerScriptHandler(function(t) return 20 end, CCTableView.kNumberOfCellsInTableView)\n"
                  "tv:registerScriptHandler(function(t, i) return 40, 200 end, CCTableView.kTableCellSizeForIndex)\n"
                  "tv:registerScriptHandler(function(t, i)\n"
                  "  local cell = t:dequeueCell() or CCTableViewCell:new()\n"
                  "  return cell\n"
                  "end, CCTableView.kTableCellSizeAtIndex)\n"
                  "tv:registerScriptHandler(function(t, c) events[#events + 1] = 'recycle ' .. c:getIdx() end,\n"
                  "  CCTableView.kTableCellWillRecycle)\n"
                  "tv:registerScriptHandler(function(t) events[#events + 1] = 'scroll' end, CCTableView.kTableViewScroll)\n"
                  "tv:setVerticalFillOrder(kCCTableViewFillTopDown)\n"
                  "tv:reloadData()"),
              "");
    // 20 cells at 40 points high each give the 800-point content height.
    EXPECT_EQ(eval("tv:getContentSize().height"), "800");
    EXPECT_EQ(eval("tv:cellAtIndex(0):getIdx()"), "0");
    // At first only the cells that fit the 200-point view are made, so cell 6 does not exist yet.
    EXPECT_EQ(eval("tv:cellAtIndex(6)"), "nil");
    // reloadData itself moves the offset, and that move reaches the scroll handler.
    EXPECT_EQ(eval("events[#events]"), "scroll");
    // events is emptied first so that only this move's calls are seen. 800 points of content in a
    // 200-point view give a lowest offset of 200 - 800 = -600. Moving 80 points from there to -520
    // drops cell 0 and brings in cell 6.
    ASSERT_EQ(run("events = {}\ntv:setContentOffset(ccp(0, -600 + 80))"), "");
    // The scroll handler runs before the recycle handler, and cell 0 is the only cell reported.
    EXPECT_EQ(eval("table.concat(events, ',')"), "scroll,recycle 0");
    // Cell 6 now exists and reports its own index.
    EXPECT_EQ(eval("tv:cellAtIndex(6):getIdx()"), "6");
}

TEST_F(LuaBindingTest, HandlerEntriesRefuseWhatIsNoFunctionAndTypeAndSetDelegateDoesNothing)
{
    // sv is a plain scroll view, so each refusal below is checked on both kinds of view.
    ASSERT_EQ(run(std::string(kTable) + "sv = CCScrollView:create()"), "");
    for (const char* view : {"tv", "sv"}) {
        SCOPED_TRACE(view);
        const std::string v = view;
        // registerScriptHandler needs exactly a function and a numeric kind. Each of these is
        // refused: nil or a number in the function's place, a missing kind, a string kind, and a
        // third argument.
        expectRefused(v + ":registerScriptHandler(nil, 0)", "registerScriptHandler");
        expectRefused(v + ":registerScriptHandler(5, 0)", "registerScriptHandler");
        expectRefused(v + ":registerScriptHandler(function() end)", "registerScriptHandler");
        expectRefused(v + ":registerScriptHandler(function() end, 'x')", "registerScriptHandler");
        expectRefused(v + ":registerScriptHandler(function() end, 0, 1)", "registerScriptHandler");
        // setDelegate accepts no argument, nil or several arguments, raises nothing, and returns
        // zero values.
        for (const char* arguments : {"", "nil", "1, 2, 3"}) {
            EXPECT_EQ(run(v + ":setDelegate(" + arguments + ")"), "");
            EXPECT_EQ(eval("select('#', " + v + ":setDelegate(" + arguments + "))"), "0");
        }
    }
    CCTableView* table = tableNamed(this, objectNamed("tv"));
    // None of the setDelegate calls above installed a delegate, and no delegate-kind handler was
    // registered.
    EXPECT_EQ(table->getDelegate(), nullptr);
    // These forms are refused: a number as data source, create with no size, create with nil as
    // its size, create with a number as its second argument, new with an argument, and new called
    // with a dot so that it has no class argument.
    expectRefused("tv:setDataSource(1)", "setDataSource");
    expectRefused("CCTableView:create()", "create");
    expectRefused("CCTableView:create(nil)", "create");
    expectRefused("CCTableView:create(CCSizeMake(10, 10), 5)", "create");
    expectRefused("CCTableViewCell:new(1)", "new");
    expectRefused("CCTableViewCell.new()", "new");
}

TEST_F(LuaBindingTest, AUserObjectOfAnotherKindIsNotTakenForTheHostsDictionary)
{
    // The user object, which the forwarding calls read, is replaced with a CCNode.
    ASSERT_EQ(run(std::string(kTable) + "tv:setUserObject(CCNode:create())"), "");
    // Both calls must refuse rather than treat the node as a dictionary, and the error text names
    // the view type for argument 1.
    expectRefused("tv:setDataSource()", "setDataSource");
    expectRefused("tv:registerScriptHandler(function() end, 2)", "registerScriptHandler");
    EXPECT_TRUE(contains(failure("tv:setDataSource()"), "argument #1 is 'CCTableView'"));
    // The refusal leaves the script's node as the user object and installs no delegate.
    EXPECT_EQ(eval("tolua.type(tv:getUserObject())"), "CCNode") << "the script's object stays";
    EXPECT_EQ(tableNamed(this, objectNamed("tv"))->getDelegate(), nullptr);
}

TEST_F(LuaBindingTest, TheUserDictionaryHoldsTheDataSourceThenTheDelegateInstalledOnce)
{
    // create stores the data source in the user dictionary under 'TableViewDataSource'.
    // kTableCellTouched is a delegate kind, so registering it installs a delegate.
    ASSERT_EQ(run(std::string(kTable) +
                  "ds = tolua.cast(tv:getUserObject(), 'CCDictionary'):objectForKey('TableViewDataSource')\n"
                  "tv:registerScriptHandler(function() end, CCTableView.kTableCellTouched)"),
              "");
    EXPECT_EQ(eval("ds ~= nil"), "true");
    CCTableView* table = tableNamed(this, objectNamed("tv"));
    ASSERT_NE(table->getDelegate(), nullptr);
    // A second delegate kind must reuse the first delegate rather than install another one; that
    // delegate sits under the 'TableViewDelegate' key.
    const auto* first = table->getDelegate();
    ASSERT_EQ(run("tv:registerScriptHandler(function() end, CCTableView.kTableCellHighLight)"), "");
    EXPECT_EQ(table->getDelegate(), first);
    EXPECT_EQ(eval("tolua.cast(tv:getUserObject(), 'CCDictionary'):objectForKey('TableViewDelegate') ~= nil"),
              "true");
    // The two-argument create accepts nil or a node as its second argument and still builds the
    // view and its container.
    EXPECT_EQ(eval("CCTableView:create(CCSizeMake(10, 10), nil) ~= nil"), "true");
    EXPECT_EQ(eval("CCTableView:create(CCSizeMake(10, 10), CCNode:create()):getContainer() ~= nil"), "true");
}

TEST_F(LuaBindingTest, ReplacingTheUserObjectLeavesTheForwardingObjectsWorking)
{
    // Both views are retained so that they survive the pool pop below. Each view counts its
    // handler calls, and then the user objects that held the forwarding objects are cleared.
    ASSERT_EQ(run(std::string(kTable) +
                  "tv:retain()\n"
                  "count = 0\n"
                  "tv:registerScriptHandler(function(t) count = count + 1; return 3 end,"
                  " CCTableView.kNumberOfCellsInTableView)\n"
                  "scrolls = 0\n"
                  "tv:registerScriptHandler(function(t) scrolls = scrolls + 1 end, CCTableView.kTableViewScroll)\n"
                  "sv = CCScrollView:create()\n"
                  "sv:retain()\n"
                  "svScrolls = 0\n"
                  "sv:registerScriptHandler(function(e) svScrolls = svScrolls + 1 end, 0)\n"
                  "tv:setUserObject(nil)\n"
                  "sv:setUserObject(nil)"),
              "");
    // Drains the autorelease pool. The handlers must still be reached afterwards, which shows the
    // forwarding objects outlive the cleared user objects.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    ASSERT_EQ(run("tv:reloadData()\ntv:setContentOffset(ccp(0, -10))\nsv:setContentOffset(ccp(0, -10))"), "");
    // reloadData may ask for the count more than once, hence at least 2. The plain scroll view
    // reports exactly one scroll for its one offset change.
    EXPECT_GE(number("count"), 2);
    EXPECT_GE(number("scrolls"), 1);
    EXPECT_EQ(number("svScrolls"), 1);
    // Balances the two retains from the first script.
    ASSERT_EQ(run("tv:release()\nsv:release()"), "");
}

TEST_F(LuaBindingTest, ScrollHandlersGetOneEmptyStringAndAReplacedHandlerIsNoLongerCalled)
{
    // Each handler logs how many arguments it got. first and zoom also log tostring of the first
    // argument in brackets, so an empty string shows as [].
    ASSERT_EQ(run("sv = CCScrollView:create()\n"
                  "calls = {}\n"
                  "first = function(...) calls[#calls + 1] = 'first ' .. select('#', ...) .. ' [' .. tostring(...) .. ']' end\n"
                  "second = function(...) calls[#calls + 1] = 'second ' .. select('#', ...) end\n"
                  "zoom = function(...) calls[#calls + 1] = 'zoom [' .. tostring(...) .. ']' end\n"
                  "sv:registerScriptHandler(first, CCScrollView.kScrollViewScroll)\n"
                  "sv:setContentOffset(ccp(0, -5))\n"
                  "firstId = sv:getScriptHandler(0)\n"
                  "sv:registerScriptHandler(second, CCScrollView.kScrollViewScroll)\n"
                  "sv:registerScriptHandler(zoom, CCScrollView.kScrollViewZoom)\n"
                  "sv:setContentOffset(ccp(0, -6))\n"
                  "sv:setZoomScale(2)"),
              "");
    // first runs once, for the -5 move. After it is replaced, second runs for the -6 move.
    // setZoomScale then calls the zoom handler followed by the scroll handler.
    EXPECT_EQ(eval("table.concat(calls, ',')"), "first 1 [],second 1,zoom [],second 1");
    // Replacing a handler gives kind 0 a new positive id, and unregistering the kind sets it back
    // to 0.
    EXPECT_EQ(eval("sv:getScriptHandler(0) ~= firstId and sv:getScriptHandler(0) > 0"), "true");
    ASSERT_EQ(run("sv:unregisterScriptHandler(0)"), "");
    EXPECT_EQ(eval("sv:getScriptHandler(0)"), "0");
}

TEST_F(LuaBindingTest, ATableNeverCallsItsZoomHandlerNorScrollsWithoutCells)
{
    // All three handlers bump one counter, and kind 12 is registered by bare number. No count
    // handler is set, so the table has no cells.
    ASSERT_EQ(run(std::string(kTable) +
                  "calls = 0\n"
                  "tv:registerScriptHandler(function() calls = calls + 1 end, CCTableView.kTableViewZoom)\n"
                  "tv:registerScriptHandler(function() calls = calls + 1 end, CCTableView.kTableViewScroll)\n"
                  "tv:registerScriptHandler(function() calls = calls + 1 end, 12)\n"
                  "tv:setZoomScale(2)\n"
                  "tv:setContentOffset(ccp(0, -5))\n"
                  "tv:reloadData()\n"
                  "tv:unregisterAllScriptHandler()"),
              "");
    // None of the zoom change, the offset change or reloadData reached any of the three handlers.
    EXPECT_EQ(number("calls"), 0);
    // After unregisterAllScriptHandler the kind-0 entry reads 0, while the kind-12 entry keeps a
    // positive id.
    EXPECT_GT(number("tv:getScriptHandler(12)"), 0);
    EXPECT_EQ(number("tv:getScriptHandler(0)"), 0);
}

TEST_F(LuaBindingTest, CellsIntegersAndTheContentSizeCopy)
{
    // The reset cell's index is 4294967295, the all-ones 32-bit unsigned value, and setObjectID
    // sets what getIdx reads. CCInteger cuts 3.7 to 3. Writing 77 into the size from
    // getContentSize leaves the container's width at 480. The scroll directions read 2 for both
    // and -1 for none, and a new table reads direction 1 and fill order 1.
    const lantern_test::LuaCase cases[] = {
        {"(function() local c = CCTableViewCell:new(); c:setIdx(4); c:reset(); return c:getIdx() end)()",
         "4294967295"},
        {"(function() local c = CCTableViewCell:new(); c:setObjectID(9); return c:getIdx() end)()", "9"},
        {"tolua.type(CCTableViewCell:new())", "CCTableViewCell"},
        {"CCInteger:create(3.7):getValue()", "3"},
        {"CCInteger(5):getValue()", "5"},
        // the script's own copy, which the view outlives and the view's size outlives
        {"(function() local s = CCScrollView:create(); s:getContentSize().width = 77;"
         " return s:getContainer():getContentSize().width end)()",
         "480"},
        {"tolua.type(CCScrollView:create():getContentSize())", "CCSize"},
        {"CCScrollView:create():getDirection()", "2"},
        {"(function() local s = CCScrollView:create(); s:setDirection(kCCScrollViewDirectionNone);"
         " return s:getDirection() end)()",
         "-1"},
        {"CCTableView:create(CCSizeMake(10, 10)):getDirection()", "1"},
        {"CCTableView:create(CCSizeMake(10, 10)):getVerticalFillOrder()", "1"},
    };
    expectResults(cases);
    EXPECT_TRUE(collected("CCInteger(5)"));
}

TEST_F(LuaFrameTest, TableTouchesReachTheHandlersAsHighlightUnhighlightAndTouched)
{
    // from and to are the GL y of the touch's start and end. A start at 297 highlights cell 0. Its
    // end is 6 points on and sends no move, so it falls outside the cell and neither an
    // unhighlight nor a touch follows. A tap on cell 1 gives highlight, unhighlight and touched,
    // while a 12-point drag leaves out touched.
    struct Case
    {
        const char* name;
        float from;
        float to;
        const char* events;
    };
    // A top-down table at (100, 100) in a running scene; cell 1 spans GL y 220..260.
    const Case cases[] = {
        {"ends outside before a drag", 297, 303, "3:0"},
        {"a tap", 240, 240, "3:1,4:1,2:1"},
        {"a drag", 240, 252, "3:1,4:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh scene. The first case starts the director with runWithScene,
        // and later cases replace the running scene.
        ASSERT_EQ(run(std::string("scene = CCScene:create()\n") + kTable +
                      "tv:setPosition(ccp(100, 100))\n"
                      "events = {}\n"
                      "local function note(kind) return function(t, cell)\n"
                      "  events[#events + 1] = kind .. ':' .. cell:getIdx() end end\n"
                      "tv:registerScriptHandler(note(2), CCTableView.kTableCellTouched)\n"
                      "tv:registerScriptHandler(note(3), CCTableView.kTableCellHighLight)\n"
                      "tv:registerScriptHandler(note(4), CCTableView.kTableCellUnhighLight)\n"
                      "tv:registerScriptHandler(function() return 20 end, CCTableView.kNumberOfCellsInTableView)\n"
                      "tv:registerScriptHandler(function() return 40, 200 end, CCTableView.kTableCellSizeForIndex)\n"
                      "tv:registerScriptHandler(function(t) return t:dequeueCell() or CCTableViewCell:new() end,"
                      " CCTableView.kTableCellSizeAtIndex)\n"
                      "tv:setVerticalFillOrder(kCCTableViewFillTopDown)\n"
                      "tv:reloadData()\n"
                      "scene:addChild(tv)\n"
                      "if CCDirector:sharedDirector():getRunningScene() then\n"
                      "  CCDirector:sharedDirector():replaceScene(scene)\n"
                      "else\n"
                      "  CCDirector:sharedDirector():runWithScene(scene)\n"
                      "end"),
                  "");
        // Advances one frame so that the new scene becomes the running one before the touches
        // arrive.
        frame();
        lantern::CCEGLView* view = lantern::CCEGLView::sharedOpenGLView();
        int id = 1;
        float x = 200;
        // The view takes y counted down from 960, so a touch at GL 240 is sent as 960 - 240 = 720.
        float y = 960 - c.from;
        view->handleTouchesBegin(1, &id, &x, &y);
        if (c.to != c.from) {
            y = 960 - c.to;
            // A move is sent only for shifts of more than 10 points. The 12-point drag therefore
            // sends one, while the 6-point case ends at its new y with no move.
            if (c.to - c.from > 10) {
                view->handleTouchesMove(1, &id, &x, &y);
            }
        }
        view->handleTouchesEnd(1, &id, &x, &y);
        EXPECT_EQ(eval("table.concat(events, ',')"), c.events);
    }
}

// A handler that takes the view out of its scene, and with it the last reference, while the
// view is asking it something: the view finishes what it was doing and goes at the end of
// the frame.
TEST_F(LuaBindingTest, AHandlerRemovingItsTableWhileAskedLeavesTheViewToFinish)
{
    const char* const removers[] = {
        "tv:registerScriptHandler(function(t) t:removeFromParentAndCleanup(true) return 3 end,"
        " CCTableView.kNumberOfCellsInTableView)",
        "tv:registerScriptHandler(function(t) return 3 end, CCTableView.kNumberOfCellsInTableView)\n"
        "tv:registerScriptHandler(function(t, i) t:removeFromParentAndCleanup(true) return 40, 200 end,"
        " CCTableView.kTableCellSizeForIndex)",
    };
    // asked by the script's own call, and by the engine's
    const bool fromScript[] = {true, false};
    for (const char* remover : removers)
    for (const bool script : fromScript) {
        // The script retains parent, and parent owns tv. The cell handler makes fresh cells, and
        // the remover takes the view out of parent from inside either the count handler or the
        // size handler.
        ASSERT_EQ(run("parent = CCNode:create() parent:retain()\n"
                      "tv = CCTableView:create(CCSizeMake(200, 200)) parent:addChild(tv)\n"
                      "tv:registerScriptHandler(function(t, i) return CCTableViewCell:new() end,"
                      " CCTableView.kTableCellSizeAtIndex)\n" +
                      std::string(remover)),
                  "")
            << remover;
        lantern::CCPoolManager::sharedPoolManager()->pop();  // the parent is the table's last owner
        if (script) {
            // the script's call holds the view to its end, when it goes
            EXPECT_EQ(run("tv:reloadData()"), "") << remover;
        } else {
            // The engine's own call, with no script call around it; the view is still there when
            // reloadData returns.
            tableNamed(this, objectNamed("tv"))->reloadData();
            EXPECT_EQ(eval("tolua.isnull(tv)"), "false") << remover;
            lantern::CCPoolManager::sharedPoolManager()->pop();  // the frame's end
        }
        // Both paths end with the view gone, which tolua.isnull reports through the script's
        // handle.
        EXPECT_EQ(eval("tolua.isnull(tv)"), "true") << remover;
        // Releases the retain from this round's first script, so each round starts with a new
        // parent.
        ASSERT_EQ(run("parent:release() parent = nil"), "");
    }
}

// A direction or a fill order is one of the enumeration's values: anything else is refused
// and the view keeps what it had.
TEST_F(LuaBindingTest, DirectionsAndFillOrdersTakeTheirValuesOnly)
{
    // The defaults are direction 2 for the scroll view and fill order 1 for the table.
    ASSERT_EQ(run("sv = CCScrollView:create() tv = CCTableView:create(CCSizeMake(10, 10))"), "");
    // Values outside the enumerations are refused: 2 and -1 for the fill order, 3 and -2 for the
    // direction, and 2^31 - 1 for either.
    const char* const refused[][2] = {
        {"tv:setVerticalFillOrder(2^31 - 1)", "setVerticalFillOrder"},
        {"tv:setVerticalFillOrder(2)", "setVerticalFillOrder"},
        {"tv:setVerticalFillOrder(-1)", "setVerticalFillOrder"},
        {"sv:setDirection(3)", "setDirection"},
        {"sv:setDirection(-2)", "setDirection"},
        {"tv:setDirection(2^31 - 1)", "setDirection"},
    };
    for (const auto& r : refused)
        expectRefused(r[0], r[1]);
    // The getters still read the defaults after the refusals. Setting kCCTableViewFillTopDown
    // reads back 0, and setting kCCScrollViewDirectionBoth reads back 2.
    const lantern_test::LuaCase cases[] = {
        {"tv:getVerticalFillOrder()", "1"},
        {"sv:getDirection()", "2"},
        {"(function() tv:setVerticalFillOrder(kCCTableViewFillTopDown) return tv:getVerticalFillOrder() end)()", "0"},
        {"(function() sv:setDirection(kCCScrollViewDirectionBoth) return sv:getDirection() end)()", "2"},
    };
    expectResults(cases);
}
