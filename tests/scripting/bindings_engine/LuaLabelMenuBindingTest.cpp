// Labels, text fields and menus from Lua: the overload forms a call reaches, the colours
// handed out by reference or by copy, and the menu item's tap handler contract.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "LuaFrameFixture.h"
#include "menu_nodes/CCMenuItem.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaFileTest;
using lantern_test::LuaFrameTest;
using lantern_test::contains;

// Labels build textures and atlases: these cases run with the GL view.
TEST_F(LuaFrameTest, LabelCreateFormsTakeTheCallsTheirArgumentsFit)
{
    struct Case
    {
        const char* call;
        // For each create form, the label's text after it is made.
        const char* expect;  // the label's text, or "" for a refusal
    };
    // Forms covered: none, then text/font/size, then with a size and horizontal alignment, then
    // with vertical alignment too. A text field starts with empty text, since the placeholder is
    // not its string.
    const Case cases[] = {
        {"CCLabelTTF:create()", "\"\""},
        {"CCLabelTTF:create('Hi', 'Helvetica', 20)", "Hi"},
        {"CCLabelTTF:create('Hi', 'Helvetica', 20, CCSizeMake(100, 30), kCCTextAlignmentRight)", "Hi"},
        {"CCLabelTTF:create('Hi', 'Helvetica', 20, CCSizeMake(100, 30), 1, kCCVerticalTextAlignmentBottom)", "Hi"},
        {"CCLabelBMFont:create()", "\"\""},
        {"CCTextFieldTTF:textFieldWithPlaceHolder('name', 'Helvetica', 20)", "\"\""},
        {"CCTextFieldTTF:textFieldWithPlaceHolder('name', CCSizeMake(100, 30), 0, 'Helvetica', 20)", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(run(std::string("label = ") + c.call), "");
        std::string text = eval("label:getString()");
        // eval gives "" for an empty string. That is mapped to the quoted marker so an empty label
        // matches the table.
        EXPECT_EQ(text.empty() ? "\"\"" : text, c.expect);
    }
    // A text and a font without a size fit no create form.
    expectRefused("CCLabelTTF:create('Hi', 'Helvetica')", "create");
    expectRefused("CCLabelBMFont:create('A', 'f.fnt', 100, 0, 5)", "create");
    // A missing font file gives nil rather than an error.
    EXPECT_EQ(eval("CCLabelBMFont:create('A', 'missing.fnt')"), "nil");
    EXPECT_EQ(eval("CCLabelTTF:create('Hi', 'Helvetica', 20):getHorizontalAlignment()"), "1");
    // Dot syntax with a nil self is refused by name for both label kinds.
    EXPECT_TRUE(contains(failure("CCLabelBMFont.setString(nil, 'x')"), "invalid 'self' in function 'setString'"));
    EXPECT_TRUE(contains(failure("CCLabelTTF.setString(nil, 'x')"), "invalid 'self' in function 'setString'"));
}

// A 40x20 image of 4x10 cells: two rows of ten.
TEST_F(LuaFileTest, CharMapLabelsComeFromAnImageOrACharMapListAndRefuseWhatDoesNotFit)
{
    writePng("digits.png", 40, 20);
    // Builds a char map list differing only in item width. zero.plist therefore names the same
    // image with cells of no width.
    auto charMap = [](int itemWidth) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>version</key><integer>1</integer>"
               "<key>textureFilename</key><string>digits.png</string>"
               "<key>itemWidth</key><integer>" + std::to_string(itemWidth) + "</integer>"
               "<key>itemHeight</key><integer>10</integer>"
               "<key>firstChar</key><integer>48</integer></dict></plist>\n";
    };
    writeBundleFile("digits.plist", charMap(4));
    writeBundleFile("zero.plist", charMap(0));
    // Two characters of 4-wide cells make a label 8 wide drawn with 2 quads. Setting '9876' makes
    // it 4 quads. A cell 41 wide exceeds the 40-wide image, so create gives nil.
    const lantern_test::LuaCase cases[] = {
        {"tolua.type(CCLabelAtlas:create('123', 'digits.png', 4, 10, 48))", "CCLabelAtlas"},
        {"CCLabelAtlas:create('123', 'digits.png', 4, 10, 48):getString()", "123"},
        {"CCLabelAtlas:create('12', 'digits.plist'):getContentSize().width", "8"},
        {"CCLabelAtlas:create('12', 'digits.plist'):getQuadsToDraw()", "2"},
        // Cells of no width, cells wider than the image, a list without its image or absent.
        {"CCLabelAtlas:create('1', 'digits.png', 0, 10, 48)", "nil"},
        {"CCLabelAtlas:create('1', 'digits.png', 41, 10, 48)", "nil"},
        {"CCLabelAtlas:create('1', 'missing.png', 4, 10, 48)", "nil"},
        {"CCLabelAtlas:create('1', 'zero.plist')", "nil"},
        {"CCLabelAtlas:create('1', 'missing.plist')", "nil"},
        {"(function() local l = CCLabelAtlas:create('1', 'digits.plist') l:setString('9876')\n"
         " return l:getString() .. ' ' .. l:getQuadsToDraw() end)()",
         "9876 4"},
        {"(function() local l = CCLabelAtlas:create('1', 'digits.plist') l:updateAtlasValues()\n"
         " return l:getTexture():getPixelsWide() end)()",
         "40"},
        {"tolua.type(CCLabelAtlas:create('1', 'digits.plist'):getTexture())", "CCTexture2D"},
        {"kCCLabelAutomaticWidth", "-1"},
    };
    expectResults(cases);
    // Neither form takes a lone text or a number for the file.
    expectRefused("CCLabelAtlas:create('12')", "create");
    // The image form needs all four numbers after the text.
    expectRefused("CCLabelAtlas:create('12', 'digits.png', 4, 10)", "create");
    // A nil texture is refused.
    expectRefused("CCLabelAtlas:create('1', 'digits.plist'):setTexture(nil)", "setTexture");
    EXPECT_TRUE(contains(failure("CCLabelAtlas.setString(nil, 'x')"), "invalid 'self' in function 'setString'"));
}

TEST_F(LuaFrameTest, ABitmapLabelsColourAndThePlaceholderColourAreCopies)
{
    ASSERT_EQ(run("label = CCLabelBMFont:create()\n"
                  "color = label:getColor()\n"
                  "label:setColor(ccc3(10, 20, 30))\n"
                  "field = CCTextFieldTTF:textFieldWithPlaceHolder('name', 'Helvetica', 20)\n"
                  "holder = field:getColorSpaceHolder()\n"
                  "field:setColorSpaceHolder(ccc3(1, 2, 3))"),
              "");
    // color was read before setColor changed the label, so it keeps the old green of 255. This
    // shows the getter hands out a copy.
    EXPECT_EQ(eval("color.g"), "255");  // read before the colour changed
    EXPECT_EQ(eval("label:getColor().g"), "20");
    EXPECT_EQ(eval("tolua.type(color)"), "const ccColor3B");
    // The placeholder colour taken before the change keeps its earlier red, again a copy.
    EXPECT_EQ(eval("holder.r"), "127");
    EXPECT_EQ(eval("field:getColorSpaceHolder().r"), "1");
    // purgeCachedData returns nothing, which reads as nil.
    EXPECT_EQ(eval("CCLabelBMFont:purgeCachedData()"), "nil");
}

TEST_F(LuaBindingTest, TapHandlersGetTheTagAndTheItemAndTheLastRegisteredOnly)
{
    // Registering twice keeps only the second handler. An activate while disabled calls nothing,
    // and so does one after unregistering. That leaves one call, made with the item's default tag
    // and the item itself as sender.
    ASSERT_EQ(run("calls = {}\n"
                  "item = CCMenuItem:create()\n"
                  "item:registerScriptTapHandler(function(tag, sender) calls[#calls + 1] = 'first' end)\n"
                  "item:registerScriptTapHandler(function(tag, sender)\n"
                  "    calls[#calls + 1] = tag .. ' ' .. tolua.type(sender) .. ' ' .. tostring(sender == item)\n"
                  "end)\n"
                  "item:activate()\n"
                  "item:setEnabled(false)\n"
                  "item:activate()\n"
                  "item:setEnabled(true)\n"
                  "item:unregisterScriptTapHandler()\n"
                  "item:activate()"),
              "");
    EXPECT_EQ(eval("#calls"), "1");
    EXPECT_EQ(eval("calls[1]"), "-1 CCMenuItem true");
    // Only a function is taken as a handler. nil, a number and a table are refused.
    for (const char* handler : {"nil", "5", "{}"}) {
        SCOPED_TRACE(handler);
        expectRefused(std::string("item:registerScriptTapHandler(") + handler + ")", "registerScriptTapHandler");
    }
}

TEST_F(LuaBindingTest, MenuAddChildGivesTagMinusOneUnlessOneIsGiven)
{
    struct Case
    {
        const char* code;
        const char* tag;
    };
    // addChild without a tag gives the handler -1 even though the item's tag is 7. An explicit
    // tag, or the item-list creators, pass 7 through.
    const Case cases[] = {
        {"menu = CCMenu:create() menu:addChild(item)", "-1"},
        {"menu = CCMenu:create() menu:addChild(item, 0, 7)", "7"},
        {"menu = CCMenu:createWithItem(item)", "7"},
        {"local items = CCArray:create() items:addObject(item) menu = CCMenu:createWithArray(items)", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts from a fresh item tagged 7 whose handler records the tag it is given.
        ASSERT_EQ(run(std::string("seen = nil\n"
                                  "item = CCMenuItem:create()\n"
                                  "item:setTag(7)\n"
                                  "item:registerScriptTapHandler(function(tag) seen = tag end)\n") +
                      c.code + "\nitem:activate()"),
                  "");
        EXPECT_EQ(eval("seen"), c.tag);
    }
    // Only a menu item may be added to a menu. A plain node or nil is refused.
    expectRefused("CCMenu:create():addChild(CCNode:create())", "addChild");
    expectRefused("CCMenu:create():addChild(nil)", "addChild");
}

TEST_F(LuaBindingTest, MenuItemCreateFormsAndToggles)
{
    // An image item needs more than a normal image.
    expectRefused("CCMenuItemImage:create('a.png')", "create");
    // Activating the toggle moves its selected index from 0 to 1 before the handler runs, so seen
    // ends as 1. A toggle made from nil has no items, and activating or selecting index 3 on it
    // raises no error.
    ASSERT_EQ(run("sprite = CCMenuItemSprite:create(CCNode:create(), CCNode:create(), nil)\n"
                  "image = CCMenuItemImage:create()\n"
                  "toggle = CCMenuItemToggle:create(CCMenuItemFont:create('On'))\n"
                  "toggle:addSubItem(CCMenuItemFont:create('Off'))\n"
                  "seen = -1\n"
                  "toggle:registerScriptTapHandler(function(tag, sender) seen = toggle:getSelectedIndex() end)\n"
                  "toggle:activate()\n"
                  "empty = CCMenuItemToggle:create(nil)\n"
                  "empty:activate()\n"
                  "empty:setSelectedIndex(3)"),
              "");
    EXPECT_EQ(eval("sprite:getDisabledImage()"), "nil");
    EXPECT_EQ(eval("seen"), "1");
    // After the toggle the 'Off' item is selected. Its label is cast to reach its text.
    EXPECT_EQ(eval("tolua.cast(toggle:selectedItem():getLabel(), 'CCLabelTTF'):getString()"), "Off");
    EXPECT_EQ(eval("empty:selectedItem()"), "nil");
    EXPECT_EQ(eval("CCMenuItemFont:fontName() .. ' ' .. CCMenuItemFont:fontSize()"), "Marker Felt 32");
    EXPECT_EQ(eval("tolua.type(CCMenuItemLabel:create(CCLabelTTF:create('x', 'Helvetica', 10)):getDisabledColor())"),
              "const ccColor3B");
    // An item made without a label takes one later, as setLabel lets it.
    ASSERT_EQ(run("bare = CCMenuItemLabel:create(nil)\n"
                  "bare:setString('none yet')\n"
                  "bare:activate()\n"
                  "bare:setEnabled(false)\n"
                  "bare:setLabel(CCLabelTTF:create('late', 'Helvetica', 10))"),
              "");
    EXPECT_EQ(eval("tolua.cast(bare:getLabel(), 'CCLabelTTF'):getString()"), "late");
}

// A script may make a toggle its own sub-item, or hand it a new list while an old item shows:
// a touch reaches only the item shown, and the new list's item is the one shown.
TEST_F(LuaBindingTest, ToggleSubItemsAScriptChangesStayConsistent)
{
    // addSubItem(toggle) is refused, so the count stays 1. The toggle is then pushed into its own
    // list directly and selected at index 1. setSubItems replaces the list while that item shows.
    ASSERT_EQ(run("first = CCMenuItem:create()\n"
                  "toggle = CCMenuItemToggle:create(first)\n"
                  "toggle:addSubItem(toggle) refused = toggle:getSubItems():count()\n"
                  "toggle:getSubItems():addObject(toggle) toggle:setSelectedIndex(1)\n"
                  "toggle:selected() toggle:unselected() toggle:activate()\n"
                  "later = CCMenuItem:create()\n"
                  "local items = CCArray:create() items:addObject(later)\n"
                  "toggle:setSubItems(items)\n"
                  "toggle:selected()"),
              "");
    EXPECT_EQ(eval("refused"), "1");
    // The new list's first item is now the one selected and shown.
    EXPECT_EQ(eval("toggle:getSelectedIndex()"), "0");
    EXPECT_EQ(eval("toggle:selectedItem() == later and later:getParent() == toggle"), "true");
    // The replaced list's item is no longer parented to the toggle.
    EXPECT_EQ(eval("later:isSelected() and first:getParent() == nil"), "true");
}

TEST_F(LuaBindingTest, MenuGridsTakeIntegerCountsAndIgnoreOthers)
{
    // A CCString in the column counts is ignored, so the item keeps x = -1. A CCInteger of 1 lays
    // out one column, which centres the item at x = 0.
    ASSERT_EQ(run("menu = CCMenu:create()\n"
                  "a = CCMenuItem:create() a:setContentSize(CCSizeMake(10, 40)) a:setPosition(ccp(-1, -1))\n"
                  "menu:addChild(a)\n"
                  "local bad = CCArray:create() bad:addObject(CCString:create('1'))\n"
                  "menu:alignItemsInColumnsWithArray(bad)\n"
                  "x1 = a:getPositionX()\n"
                  "local good = CCArray:create() good:addObject(CCInteger:create(1))\n"
                  "menu:alignItemsInColumnsWithArray(good)\n"
                  "x2 = a:getPositionX()"),
              "");
    EXPECT_EQ(eval("x1"), "-1");
    EXPECT_EQ(eval("x2"), "0");
}
