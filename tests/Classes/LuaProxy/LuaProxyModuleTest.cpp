// The layout proxy as scripts use it: reading documents, members, one Lua function for
// every owner-bound callback, handlers on buttons and the keypad and their removal, the
// module's constants, argument refusals and the files scripts copy out of the bundle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

extern "C" {
#include "lauxlib.h"
}

#include "CCBProxy.h"
#include "CCMultiColorLabelTTF.h"
#include "CCScrollMenu.h"
#include "CCSoundMenuItemImage.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "LuaEventHandler.h"
#include "LuaProxyFixture.h"
#include "cocoa/CCArray.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItemImage.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LogLines.h"
#include "support/UnwritableTargets.h"
#include "tolua_fix.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// A record with a tag, bound to the owner under the name when owned.
CCBNodeSpec tagged(const std::string& className, int tag, const std::string& member = "",
                   bool owned = true)
{
    // The tag is the record's only property, so each node can be found later by getChildByTag.
    CCBNodeSpec node{className, {CCBPropertySpec{kCCBPropTypeInteger, "tag", integer(tag)}}};
    // Owned records bind to the owner under the member name, even when that name is empty. Unowned
    // ones keep the default assignment, so the proxy never sees them as members.
    if (owned)
    {
        node.assignmentType = kCCBTargetTypeOwner;
        node.memberName = member;
    }
    return node;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    // Substring search over captured log lines: true at the first match, false for an empty list.
    for (const std::string& line : lines)
    {
        if (line.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

TEST_F(ProxyModule, MembersKeepTheLaterOfTwoNamesAndIgnoreEmptyNames)
{
    CCBNodeSpec root{"CCNode"};
    // Tags 1 and 2 share "panel", so the later record (tag 2, a sprite) is expected to win. Tag 3
    // is owned under an empty name, which should bind nothing.
    root.children = {tagged("CCNode", 1, "panel"), tagged("CCSprite", 2, "panel"), tagged("CCNode", 3, ""),
                     tagged("CCLayer", 4, "layer"), tagged("CCBFile", 5, "holder")};
    writeLayout("ui/members.ccbi", layoutOf(root));

    ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/members.ccbi')"), "");
    // A wrong class asked of getNodeWithType gives nil, while an unknown class name falls back to
    // the node typed as CCNode.
    const LuaCase cases[] = {
        {"proxy:getNode('panel'):getTag()", "2"},
        {"proxy:getMemberName(root:getChildByTag(2))", "panel"},
        {"proxy:getMemberName(root:getChildByTag(1))", ""},
        {"proxy:getMemberName(root:getChildByTag(3))", ""},
        {"proxy:getNode('')", "nil"},
        {"proxy:getNode('none')", "nil"},
        {"tolua.type(proxy:getNodeWithType('panel', 'CCSprite'))", "CCSprite"},
        {"proxy:getNodeWithType('layer', 'CCSprite')", "nil"},
        {"tolua.type(proxy:getNodeWithType('layer', 'NoSuchClass'))", "CCNode"},
        {"tolua.type(proxy:nodeToType(root, 'CCNode'))", "CCNode"},
        // An empty placeholder, typed under the name the module registers.
        {"tolua.type(proxy:getNodeWithType('holder', 'CCBFile'))", "CCBFile"},
        {"proxy:getNodeWithType('holder', 'CCBFile'):getTag()", "5"},
        // The module's classes are known to the checked cast beside the engine's.
        {"tolua.type(tolua.cast(root:getUserObject(), 'CCBAnimationManager'))", "CCBAnimationManager"},
        {"tolua.cast(root, 'CCBAnimationManager')", "nil"},
        {"tolua.cast(root:getUserObject(), 'LuaEventHandler')", "nil"},
        {"tolua.cast(proxy, 'CCNode') == proxy", "true"},
        {"tolua.type(tolua.cast(root, 'CCSprite'))", "nil"},
        {"proxy:readCCBFromFile('ui/members.ccbi', 2):getChildByTag(4):getTag()", "4"},
        {"proxy:readCCBFromFile('ui/missing.ccbi')", "nil"},
    };
    expectResults(cases);

    // The root holds the document's timelines for scripts.
    CCNode* node = static_cast<CCNode*>(objectNamed("root"));
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<CCBAnimationManager*>(node->getUserObject()), nullptr);
}

// The game's label, scroll menu and sound item are made by the loaders the proxy registers
// before each read; a second read finds them registered.
TEST_F(ProxyModule, LayoutsMakeTheGamesClassesThroughTheLoadersTheProxyRegisters)
{
    // Font name, size and a markup string are added after the tag, so one record exercises all
    // three of the label loader's properties.
    CCBNodeSpec label = tagged("CCMultiColorLabelTTF", 1, "label");
    label.properties.push_back(CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString("Helvetica")});
    label.properties.push_back(CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(20, 0)});
    label.properties.push_back(CCBPropertySpec{kCCBPropTypeText, "string", cachedString("ab#c00FF00cd")});
    CCBNodeSpec sounding = tagged("CCSoundMenuItemImage", 3, "sounding");
    // Only the sounding item sets mSoundId; the plain one keeps the item's default, checked below
    // as 1.
    sounding.properties.push_back(CCBPropertySpec{kCCBPropTypeInteger, "mSoundId", integer(4)});
    CCBNodeSpec plain = tagged("CCSoundMenuItemImage", 4, "plain");
    CCBNodeSpec menu = tagged("CCScrollMenu", 2, "menu");
    menu.children = {sounding, plain};
    CCBNodeSpec root{"CCNode"};
    root.children = {label, menu};
    writeLayout("ui/game.ccbi", layoutOf(root));

    // The first read registers the loaders in the shared library. The second must work with them
    // already there, without registering them twice.
    for (int read = 1; read <= 2; ++read)
    {
        SCOPED_TRACE(read);
        ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/game.ccbi')"), "");
        ASSERT_NE(objectNamed("root"), nullptr);
        const LuaCase cases[] = {
            {"proxy:getNode('label'):getTag()", "1"},
            {"proxy:getNode('menu'):getChildByTag(3):getTag()", "3"},
            {"proxy:getMemberName(proxy:getNode('menu'):getChildByTag(4))", "plain"},
        };
        expectResults(cases);

        CCMultiColorLabelTTF* madeLabel = dynamic_cast<CCMultiColorLabelTTF*>(m_proxy->getNode("label"));
        ASSERT_NE(madeLabel, nullptr);
        EXPECT_EQ(madeLabel->getFontSize(), 20);
        // One child: only the text after the marker, "cd", becomes a separate segment label,
        // coloured by the marker.
        ASSERT_EQ(madeLabel->getChildrenCount(), 1u) << "the markup made a green segment";
        CCLabelTTF* segment = static_cast<CCLabelTTF*>(madeLabel->getChildren()->objectAtIndex(0));
        EXPECT_STREQ(segment->getString(), "cd");
        EXPECT_EQ(segment->getColor().g, 255);
        EXPECT_EQ(segment->getColor().r, 0);

        EXPECT_NE(dynamic_cast<CCScrollMenu*>(m_proxy->getNode("menu")), nullptr);
        CCSoundMenuItemImage* soundingItem = dynamic_cast<CCSoundMenuItemImage*>(m_proxy->getNode("sounding"));
        ASSERT_NE(soundingItem, nullptr);
        EXPECT_EQ(soundingItem->getSoundId(), 4);
        CCSoundMenuItemImage* plainItem = dynamic_cast<CCSoundMenuItemImage*>(m_proxy->getNode("plain"));
        ASSERT_NE(plainItem, nullptr);
        // The default sound id of an item whose record sets none.
        EXPECT_EQ(plainItem->getSoundId(), 1) << "the sound of a new item";
        EXPECT_EQ(plainItem->getTag(), 4) << "other integers are the node loader's";
    }
}

// Each colour segment of a label is a TTF label of its own, counted and charged what making
// one costs before it is made: a long markup text in many labels is past the read's budget
// (the whole node budget of segments, each made, took some 1 s). A text set again and again
// replaces the one held until the record ends: only the last is made.
TEST_F(ProxyModule, ColourSegmentsOfLabelsCountAgainstTheBudget)
{
    // The most segments a text of a layout holds (a string is at most 65,535 bytes, a marker 8).
    const int kLongest = 65535 / 8;
    // Each entry of settings sets the string property once more, with that many markers. Several
    // entries give a record that sets its text repeatedly.
    auto label = [](std::vector<int> settings) {
        CCBNodeSpec node{"CCMultiColorLabelTTF"};
        for (int segments : settings)
        {
            std::string markup;
            for (int i = 0; i < segments; ++i)
            {
                markup += "#c00FF00";
            }
            node.properties.push_back(CCBPropertySpec{kCCBPropTypeText, "string", cachedString(markup)});
        }
        return node;
    };
    auto rootOf = [](std::vector<CCBNodeSpec> children) { return CCBNodeSpec{"CCNode", {}, std::move(children)}; };
    // What a read of the document is charged, through the loaders the proxy registers.
    auto costOf = [this](const CCBNodeSpec& root) {
        writeLayout("ui/measured.ccbi", layoutOf(root));
        EXPECT_NE(m_proxy->readCCBFromFile("ui/measured.ccbi"), nullptr);
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        EXPECT_NE(reader->readNodeGraphFromFile("ui/measured.ccbi", m_proxy), nullptr);
        return reader->getCostBytes();
    };
    // A segment's charge (its made-price and its marker's text) and a label's own, measured;
    // the second label holds as many segments as the rest of the budget pays for.
    const unsigned long long tenth = costOf(rootOf({label({kLongest / 10})}));
    const unsigned long long longest = costOf(rootOf({label({kLongest})}));
    const unsigned long long perSegment = (longest - tenth) / (kLongest - kLongest / 10);
    // Each segment must cost at least the made-price of a TTF label, or many segments would be
    // cheap enough to slip past the budget.
    ASSERT_GE(perSegment, CCBReader::kTTFLabelMadeBytes);
    const unsigned long long perLabel = tenth - perSegment * (kLongest / 10);
    // "longest" already holds the root and the first label. A second label adds perLabel plus
    // perSegment per segment, so held is the most segments that keep the total at or under
    // kMaxNodeCostBytes.
    const int held = static_cast<int>((CCBReader::kMaxNodeCostBytes - longest - perLabel) / perSegment);
    const struct
    {
        const char* name;
        CCBNodeSpec root;
        int segments;  // those of the first label; -1: the read fails
    } cases[] = {
        {"labels of the whole budget", rootOf({label({kLongest}), label({held})}), kLongest},
        {"one segment more", rootOf({label({kLongest}), label({held + 1})}), -1},
        {"a long text in many labels", rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(CCBReader::kMaxNodes / 100 + 1), label({100}))), -1},
        {"a label set again within the budget", rootOf({label({2000, 3000})}), 3000},
        {"a label set again and again", rootOf({label(std::vector<int>(5, kLongest))}), kLongest},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("ui/segments.ccbi", layoutOf(c.root));
        // Captures log output for as long as it is in scope, so each case sees only its own read's
        // lines.
        LogLines log;
        CCNode* root = m_proxy->readCCBFromFile("ui/segments.ccbi");
        if (c.segments < 0)
        {
            EXPECT_EQ(root, nullptr);
            // A refused read logs exactly one line, and that line names the file.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(anyLineHas(log.lines(), "segments.ccbi costs more than")) << log.lines()[0];
            continue;
        }
        ASSERT_NE(root, nullptr);
        // The root's first child is the first label; its children are its segment labels.
        EXPECT_EQ(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0))->getChildrenCount(),
                  static_cast<unsigned int>(c.segments));
    }
}

TEST_F(ProxyModule, ADocumentThatCanNotBeReadGivesNilAndSetsNoUserObject)
{
    // Five bytes, with no root record after them, so the read fails.
    writeLayout("ui/broken.ccbi", {'i', 'b', 'c', 'c', 5});
    // Through Lua the failed read gives nil; natively it gives nullptr.
    EXPECT_EQ(eval("proxy:readCCBFromFile('ui/broken.ccbi')"), "nil");
    EXPECT_EQ(m_proxy->readCCBFromFile("ui/broken.ccbi"), nullptr);
}

// A layout whose menu item ("item") and button ("button") are bound to the owner.
std::vector<uint8_t> ownerBoundLayout()
{
    CCBNodeSpec item = tagged("CCMenuItemImage", 7, "item");
    // The item's block calls onItem on the owner. The button's ccControl block calls onButton on
    // the owner for TouchUpInside only.
    item.properties.push_back(CCBPropertySpec{kCCBPropTypeBlock, "block", block("onItem", kCCBTargetTypeOwner)});
    CCBNodeSpec buttonRecord = tagged("CCControlButton", 8, "button");
    buttonRecord.properties.push_back(CCBPropertySpec{
        kCCBPropTypeBlockCCControl, "ccControl", blockCCControl("onButton", kCCBTargetTypeOwner, CCControlEventTouchUpInside)});
    // The item sits under a CCMenu, where a menu item normally lives.
    return layoutOf(CCBNodeSpec{"CCNode", {}, {CCBNodeSpec{"CCMenu", {}, {item}}, buttonRecord}});
}

TEST_F(ProxyModule, OneLuaFunctionHearsTheMenuItemAndTheButtonWithTheirSender)
{
    writeLayout("ui/menu.ccbi", ownerBoundLayout());
    ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/menu.ccbi')"), "");
    CCMenuItem* menuItem = dynamic_cast<CCMenuItem*>(m_proxy->getNode("item"));
    ASSERT_NE(menuItem, nullptr);
    CCControlButton* pressed = dynamic_cast<CCControlButton*>(m_proxy->getNode("button"));
    ASSERT_NE(pressed, nullptr);

    // Without a selector handler the callbacks do nothing.
    menuItem->activate();
    pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);

    ASSERT_EQ(run("heard = {}\n"
                  "proxy:handleSelector(function(sender, event)\n"
                  "  heard[#heard + 1] = proxy:getMemberName(sender) .. ':' .. tostring(event)\n"
                  "end)"),
              "");
    menuItem->activate();
    pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // The item's callback passes no event, so it shows as nil. The button passes its event, 32,
    // which is TouchUpInside.
    EXPECT_EQ(eval("table.concat(heard, ',')"), "item:nil,button:32");
    EXPECT_EQ(eval("tolua.type(proxy:getSelectorHandler())"), "LuaEventHandler");

    // Clearing the handler stops dispatch, so the count stays at the two heard before.
    ASSERT_EQ(run("proxy:setSelectorHandler(nil)"), "");
    menuItem->activate();
    EXPECT_EQ(eval("#heard"), "2");
}

TEST_F(ProxyModule, ButtonEventsZeroMeanTouchUpInside)
{
    // Events 0 register for TouchUpInside only. The mask 1 + 32 registers TouchDown and
    // TouchUpInside, and the handler receives the single event sent. A mask of 64 (TouchUpOutside)
    // leaves TouchUpInside unheard.
    const struct
    {
        const char* events;
        CCControlEvent sent;
        const char* heard;
    } cases[] = {
        {"0", CCControlEventTouchUpInside, "CCControlButton:32"},
        {"0", CCControlEventTouchDown, ""},
        {"1 + 32", CCControlEventTouchDown, "CCControlButton:1"},
        {"1 + 32", CCControlEventTouchUpInside, "CCControlButton:32"},
        {"64", CCControlEventTouchUpInside, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.events) + " sent " + std::to_string(c.sent));
        // Each case gets a fresh button under the same global, so no handler from an earlier case
        // is attached.
        CCControlButton* pressed = button("button");
        ASSERT_EQ(run(std::string("heard = ''\n"
                                  "assert(proxy:handleButtonEvent(button, function(sender, event)\n"
                                  "  heard = tolua.type(sender) .. ':' .. event\n"
                                  "end, ") +
                      c.events + ") == proxy)"),
                  "");
        pressed->sendActionsForControlEvents(c.sent);
        EXPECT_EQ(eval("heard"), c.heard);
    }
}

TEST_F(ProxyModule, TheSameFunctionTwiceGivesTwoHandlers)
{
    button("button");
    ASSERT_EQ(run("local f = function() end\n"
                  "proxy:handleButtonEvent(button, f, 0):handleButtonEvent(button, f, 0)"),
              "");
    // The same Lua function registered twice gives two handlers, each holding its own positive
    // reference id.
    ASSERT_EQ(m_proxy->getHandlers()->count(), 2u);
    const int first = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0))->getHandler();
    const int second = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(1))->getHandler();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
}

// However the handler goes, a later tap reaches nothing (and, under the sanitizers, no
// freed handler).
TEST_F(ProxyModule, ARemovedHandlerIsNotCalledByATap)
{
    const struct
    {
        const char* title;
        const char* removal;
        // Released handlers serve to the end of the frame; removed ones leave at once.
        const char* tapsBeforeFrameEnd;
    } cases[] = {
        {"removeFunction", "proxy:removeFunction(other); proxy:removeFunction(f)", "1"},
        {"removeHandler", "native", "1"},
        {"releaseMembers", "proxy:releaseMembers()", "2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        CCControlButton* pressed = button("button");
        // The button is retained so it outlives the endFrame drains below.
        pressed->retain();
        ASSERT_EQ(run("taps = 0\n"
                      "f = function() taps = taps + 1 end\n"
                      "other = function() taps = taps + 100 end\n"
                      "proxy:handleButtonEvent(button, other, 64)\n"
                      "proxy:handleButtonEvent(button, f, 0)"),
                  "");
        pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);
        ASSERT_EQ(eval("taps"), "1");
        // The reference ids are recorded before removal, to check after it that each function was
        // let go.
        std::vector<int> ids;
        for (unsigned int i = 0; i < m_proxy->getHandlers()->count(); ++i)
        {
            ids.push_back(static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(i))->getHandler());
        }

        if (std::string(c.removal) == "native")
        {
            // The last handler is f's, added second; after its removal the last one is other's.
            m_proxy->removeHandler(static_cast<LuaEventHandler*>(m_proxy->getHandlers()->lastObject()));
            m_proxy->removeHandler(static_cast<LuaEventHandler*>(m_proxy->getHandlers()->lastObject()));
        }
        else
        {
            ASSERT_EQ(run(c.removal), "");
        }
        EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);
        pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);
        EXPECT_EQ(eval("taps"), c.tapsBeforeFrameEnd);
        endFrame();
        // Both TouchUpInside and TouchUpOutside are sent, so neither handler could miss the tap
        // through its mask.
        pressed->sendActionsForControlEvents(CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
        EXPECT_EQ(eval("taps"), c.tapsBeforeFrameEnd);
        // A handler gone lets go of its function.
        for (int id : ids)
        {
            // Pushes the function stored under the id, or nil once the reference is gone.
            toluafix_get_function_by_refid(L(), id);
            EXPECT_TRUE(lua_isnil(L(), -1)) << id;
            lua_pop(L(), 1);
        }
        pressed->release();
    }
}

TEST_F(ProxyModule, AHandlerGoneWithItsProxyLeavesTheButton)
{
    CCControlButton* pressed = button("button");
    pressed->retain();
    // The second proxy is held only by the pool and the local, so it dies at the next endFrame
    // together with its handler.
    ASSERT_EQ(run("taps = 0\n"
                  "local other = CCBProxy:create()\n"
                  "other:handleButtonEvent(button, function() taps = taps + 1 end, 0)"),
              "");
    pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);
    endFrame();
    pressed->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Only the tap before the drain was heard.
    EXPECT_EQ(eval("taps"), "1");
    pressed->release();
}

// The timeline player holds its owner by a plain pointer: a script that keeps the layout and
// drops its proxy must not have a chained sequence reach the freed proxy when it restarts.
TEST_F(ProxyModule, ALoopingTimelineOutlivesTheProxyThatReadIt)
{
    // A 0.5 s sequence with id 0. Chaining it to its own id makes it restart at its end, and its
    // owner-bound callback keyframe at 0.25 s is rebuilt on each restart.
    CCBSequenceSpec loop{0.5f, "loop", 0};
    loop.chainedId = 0;
    loop.callbacks = {CCBCallbackKeyframeSpec{0.25f, "onTick", kCCBTargetTypeOwner}};
    CCBWriter writer;
    writer.writeSequences({loop}, 0);
    writer.writeNode(CCBNodeSpec{"CCNode"});
    writeLayout("res/ui/loopcb.ccbi", writer.document());
    // The proxy is created inline and held by nothing but the pool; only its layout is kept,
    // through the retained scene.
    ASSERT_EQ(run("scene = CCScene:create()\n"
                  "scene:retain()\n"
                  "scene:addChild(CCBProxy:create():readCCBFromFile('res/ui/loopcb.ccbi'))"),
              "");
    CCNode* scene = static_cast<CCNode*>(objectNamed("scene"));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    CCNode* root = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0));
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    scene->onEnter();

    // This drain frees the proxy while the layout and its animation manager stay.
    endFrame();
    EXPECT_EQ(manager->getOwner(), nullptr) << "the proxy is gone";
    // Two seconds: the sequence restarts four times and builds its callbacks each time.
    for (int frame = 0; frame < 40; ++frame)
    {
        tick(0.05f);
    }
    // onExit balances the onEnter above before the scene's last reference goes.
    scene->onExit();
    ASSERT_EQ(run("scene:release()"), "");
}

// A menu item and a button bound to a proxy that the pool let go call nothing afterwards.
TEST_F(ProxyModule, ItemsAndButtonsBoundToAGoneProxyCallNothing)
{
    writeLayout("ui/bound.ccbi", ownerBoundLayout());
    // p lives only until the drain, while root is retained so its item and button outlive p.
    ASSERT_EQ(run("heard = 0\n"
                  "local p = CCBProxy:create()\n"
                  "root = p:readCCBFromFile('ui/bound.ccbi')\n"
                  "root:retain()\n"
                  "p:handleSelector(function() heard = heard + 1 end)\n"
                  "item = p:getNodeWithType('item', 'CCMenuItemImage')\n"
                  "button = p:getNodeWithType('button', 'CCControlButton')\n"
                  "item:activate()\n"
                  "button:sendActionsForControlEvents(32)"),
              "");
    // Two calls: one item activation and one button event, 32 being TouchUpInside.
    EXPECT_EQ(eval("heard"), "2");
    CCMenuItem* boundItem = static_cast<CCMenuItem*>(objectNamed("item"));
    ASSERT_NE(boundItem, nullptr);

    // Freeing p must also clear the targets its bindings set on the item and button.
    endFrame();
    EXPECT_EQ(boundItem->getTarget(), nullptr) << "the proxy is gone";
    ASSERT_EQ(run("item:activate()\n"
                  "button:sendActionsForControlEvents(32)"),
              "");
    // Neither call after the drain reaches the handler.
    EXPECT_EQ(eval("heard"), "2");
    ASSERT_EQ(run("root:release()"), "");
}

// A proxy kept for the whole game reads many layouts: what it keeps of those no one holds
// any more goes at the next read, so it keeps one layout's worth, not every layout's.
TEST_F(ProxyModule, BindingsOfLayoutsNoOneHoldsGoAtTheNextRead)
{
    writeLayout("ui/bound.ccbi", ownerBoundLayout());
    for (int read = 1; read <= 3; ++read)
    {
        // Nothing keeps the layout read, so the frame end frees it. The next read drops the
        // bindings of freed layouts, and the count stays at 3 instead of growing by 3 per read.
        ASSERT_EQ(run("proxy:readCCBFromFile('ui/bound.ccbi')"), "");
        // The item, the button and the timeline player of this read.
        EXPECT_EQ(m_proxy->getBindings()->count(), 3u) << read;
        endFrame();
    }
}

TEST_F(ProxyModule, KeypadHandlersHearBackAndMenuUntilRemoved)
{
    // Two keypad handlers; f is the second, and handleKeypad returns the proxy so the calls chain.
    ASSERT_EQ(run("keys = ''\n"
                  "f = function(key) keys = keys .. key end\n"
                  "proxy:handleKeypad(function() keys = keys .. 'x' end):handleKeypad(f)"),
              "");
    ASSERT_EQ(m_proxy->getHandlers()->count(), 2u);
    LuaEventHandler* handler = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(1));
    // The handler is retained so its retain count can be checked after removal.
    handler->retain();
    handler->keyBackClicked();
    handler->keyMenuClicked();
    // f hears the back key as 0 and the menu key as 1.
    EXPECT_EQ(eval("keys"), "01");

    // Only f's handler is removed; the anonymous one stays.
    ASSERT_EQ(run("proxy:removeKeypadHandler(f)"), "");
    ASSERT_EQ(m_proxy->getHandlers()->count(), 1u);
    endFrame();
    // The dispatcher let go of it too: only this case's reference is left.
    EXPECT_EQ(handler->retainCount(), 1u);
    handler->release();
}

TEST_F(ProxyModule, MenuEventsRegisterATapHandlerOnMenuItemsOnly)
{
    CCMenuItemImage* item = CCMenuItemImage::create();
    setGlobalObject("item", item, "CCMenuItemImage");
    setGlobalObject("sprite", CCSprite::create(), "CCSprite");
    // On a sprite the call is accepted and does nothing. On a menu item it sets the item's script
    // tap handler instead of adding a proxy handler, which is why the count below is zero.
    ASSERT_EQ(run("assert(proxy:handleMenuEvent(sprite, function() end) == proxy)\n"
                  "assert(proxy:handleMenuEvent(item, function() end) == proxy)"),
              "");
    EXPECT_GT(item->getScriptTapHandler(), 0);
    EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);
}

TEST_F(ProxyModule, ReleasedMembersLeaveTheSceneAtOnceAndLiveToTheEndOfTheFrame)
{
    CCBNodeSpec root{"CCNode"};
    root.children = {tagged("CCNode", 1, "a"), tagged("CCSprite", 2, "b")};
    writeLayout("ui/members.ccbi", layoutOf(root));
    // root is retained; the global 'a' holds the member's userdata only, so the member's life
    // depends on the proxy and the pool.
    ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/members.ccbi'); root:retain()\n"
                  "a = proxy:getNode('a')\n"
                  "proxy:handleKeypad(function() end)\n"
                  "assert(proxy:releaseMembers() == proxy)"),
              "");
    // Right after releaseMembers, the members have left root and the proxy, but 'a' still works
    // until the frame ends.
    const LuaCase now[] = {
        {"root:getChildrenCount()", "0"},
        {"proxy:getNode('a')", "nil"},
        {"a:getTag()", "1"},
    };
    expectResults(now);
    // releaseMembers drops the keypad handler as well.
    EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);

    endFrame();
    // The member is gone; its userdata reads as a null self.
    EXPECT_NE(eval("a:getTag()").find("invalid 'self'"), std::string::npos) << eval("a:getTag()");
    ASSERT_EQ(run("root:release()"), "");
}

// A member's exit handler runs while the members are released: it may release them
// again, read another layout into the proxy or let go of the proxy's last holder.
TEST_F(ProxyModule, AnExitHandlerMayChangeOrDropTheProxyWhoseMembersGo)
{
    CCBNodeSpec root{"CCNode"};
    root.children = {tagged("CCNode", 1, "a"), tagged("CCNode", 2, "b"), tagged("CCNode", 3, "c")};
    writeLayout("ui/members.ccbi", layoutOf(root));
    // The first member's exit handler either releases the members again, reads the layout again
    // into the proxy (b then has tag 2 from the new read), or removes the proxy from world, its
    // last holder.
    const struct
    {
        const char* action;
        const char* afterward;
        const char* expected;
    } cases[] = {
        {"p:releaseMembers()", "tostring(p:getNode('a'))", "nil"},
        {"p:readCCBFromFile('ui/members.ccbi')", "p:getNode('b'):getTag()", "2"},
        {"p:removeFromParentAndCleanup(true)", "tolua.isnull(p)", "true"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        // world retains both the proxy and the layout. The acted flag lets only the first exit run
        // the action.
        ASSERT_EQ(run("world = CCNode:create(); world:retain()\n"
                      "p = CCBProxy:create(); world:addChild(p)\n"
                      "layout = p:readCCBFromFile('ui/members.ccbi'); world:addChild(layout)\n"
                      "acted = 0\n"
                      "for _, name in ipairs({'a', 'b', 'c'}) do\n"
                      "  p:getNode(name):registerScriptHandler(function(event)\n"
                      "    if event == 'exit' and acted == 0 then acted = 1; " +
                      std::string(c.action) +
                      " end\n"
                      "  end)\n"
                      "end"),
                  "");
        CCNode* world = static_cast<CCNode*>(objectNamed("world"));
        // onEnter makes the members running, so removing them sends 'exit' to their handlers.
        world->onEnter();
        // Only the scene holds the proxy and its members now.
        endFrame();

        // The action runs inside this call, from the first member's exit handler.
        ASSERT_EQ(run("p:releaseMembers()"), "");
        EXPECT_EQ(eval("acted"), "1");
        // Every old member left the layout, even after the handler changed or dropped the proxy.
        EXPECT_EQ(eval("layout:getChildrenCount()"), "0");
        EXPECT_EQ(eval(c.afterward), c.expected);
        world->onExit();
        ASSERT_EQ(run("world:release()"), "");
        // Drains what the case freed before the next case builds its own world.
        endFrame();
    }
}

TEST_F(ProxyModule, HandlerIdZeroTakesNoReferenceAndRaisesNothing)
{
    // A value below the handler's work shows whether the handler leaves the stack alone.
    lua_pushstring(L(), "kept");
    LuaEventHandler* handler = LuaEventHandler::create(L())->handle(0);
    EXPECT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(handler->getHandler(), 0);
    // With id 0, each callback returns at once; the table role gives 0 cells.
    handler->action(handler);
    handler->keyBackClicked();
    EXPECT_EQ(handler->numberOfCellsInTableView(nullptr), 0u);
    lua_settop(L(), 0);
}

TEST_F(ProxyModule, TableRolesReadWhatTheLuaFunctionGives)
{
    const struct
    {
        const char* function;
        unsigned int cells;
        float width;
    } cases[] = {
        {"function(event) if event == 'cellSize' then return CCSize(30, 40) end return 7 end", 7, 30},
        {"function() end", 1, 0},
        {"function() return true end", 1, 0},
        {"function() return 12 end", 12, 0},
        {"function() return 0/0 end", 0, 0},
        {"function() error('broken') end", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        ASSERT_EQ(run(std::string("f = ") + c.function), "");
        lua_getglobal(L(), "f");
        // The function's reference id becomes the handler's.
        const int id = toluafix_ref_function(L(), lua_gettop(L()), 0);
        LuaEventHandler* handler = LuaEventHandler::create(L())->handle(id);
        // Pushed after the handler is made, so it lies below any arguments the callbacks push.
        lua_pushstring(L(), "below");
        EXPECT_EQ(handler->numberOfCellsInTableView(nullptr), c.cells);
        EXPECT_EQ(handler->cellSizeForTable(nullptr).width, c.width);
        // What lay below the callback's arguments stays.
        ASSERT_EQ(lua_gettop(L()), 1);
        EXPECT_STREQ(lua_tostring(L(), 1), "below");
        lua_settop(L(), 0);
    }
}

TEST_F(ProxyModule, ConstantsAreThoseOfTheIOSBuild)
{
    // CC_TARGET_PLATFORM reports the iOS value 1 on this Linux build; the GL names carry the
    // standard OpenGL enum values.
    const LuaCase cases[] = {
        {"CC_TARGET_PLATFORM", "1"},     {"CC_PLATFORM_IOS", "1"},     {"CC_PLATFORM_ANDROID", "2"},
        {"CC_PLATFORM_WIN32", "3"},      {"CC_PLATFORM_MAC", "8"},     {"CC_PLATFORM_LINUX", "5"},
        {"CC_PLATFORM_UNKNOW", "0"},     {"GL_LINEAR", "9729"},        {"GL_REPEAT", "10497"},
        {"GL_NEAREST", "9728"},          {"GL_CLAMP_TO_EDGE", "33071"}, {"GL_TEXTURE", "5890"},
        {"tolua.type(proxy)", "CCBProxy"},
    };
    expectResults(cases);
}

TEST_F(ProxyModule, BadArgumentsRaiseTheMethodsMessage)
{
    button("button");
    const struct
    {
        const char* code;
        const char* name;
    } cases[] = {
        {"proxy:getNode({})", "CCBProxy.getNode"},
        {"proxy.releaseMembers(5)", "CCBProxy.releaseMembers"},
        {"proxy:getMemberName(5)", "CCBProxy.getMemberName"},
        {"proxy:handleButtonEvent(button, 'f', 0)", "CCBProxy.handleButtonEvent"},
        {"proxy:handleButtonEvent(proxy, function() end, 0)", "CCBProxy.handleButtonEvent"},
        {"proxy:handleSelector(1)", "CCBProxy.handleSelector"},
        {"proxy:handleEditEvent(button, function() end)", "CCBProxy.handleEditEvent"},
        {"proxy:handleEditEvent(nil, 'f')", "CCBProxy.handleEditEvent"},
        {"proxy:handleAnimationComplate(button, function() end)", "CCBProxy.handleAnimationComplate"},
        {"proxy:handleAnimationComplate(nil, function() end, 1)", "CCBProxy.handleAnimationComplate"},
        {"proxy:removeFunction(nil)", "CCBProxy.removeFunction"},
        {"proxy:setSelectorHandler(button)", "CCBProxy.setSelectorHandler"},
        {"proxy:readCCBFromFile({})", "CCBProxy.readCCBFromFile"},
        {"proxy:fixLabel(button, 2)", "CCBProxy.fixLabel"},
        {"proxy:fixParticleWithHandler(button, button)", "CCBProxy.fixParticleWithHandler"},
        {"CCBProxy.copyNode(proxy, button)", "CCBProxy.copyNode"},
        {"CCBProxy:duplicate(button, button)", "CCBProxy.duplicate"},
        {"CCBProxy.deliverChildren(nil, 1, button)", "CCBProxy.deliverChildren"},
        {"copyAssetFileToData({}, '')", "copyAssetFileToData"},
        {"touchedNodesChild(button, 'x', 1)", "touchedNodesChild"},
        // a point array is no node
        {"CCBProxy:duplicate(CCNode:create(), CCPointArray:create(4), 'CCNode')", "CCBProxy.duplicate"},
        {"CCBProxy:copyNode(CCPointArray:create(4))", "CCBProxy.copyNode"},
        {"CCBProxy.deliverChildren(nil, CCPointArray:create(4), CCNode:create())", "CCBProxy.deliverChildren"},
        {"touchedNodesChild(CCPointArray:create(4), 0, 0)", "touchedNodesChild"},
    };
    // Each call raises a tolua argument error, and run returns its message, which names the
    // method.
    for (const auto& c : cases)
    {
        const std::string error = run(c.code);
        EXPECT_NE(error.find(std::string("error in function '") + c.name + "'."), std::string::npos)
            << c.code << ": " << error;
    }
}

TEST_F(ProxyModule, CopiedAssetsStayInsideTheWritableFolder)
{
    m_folders.writeBundleFile("res/data.txt", "payload");
    m_folders.writeBundleFile("res/empty.txt", "");
    // The .keep files create the res and sub folders in Documents. A copy does not make folders,
    // so "no/such/folder.txt" fails.
    m_folders.writeDocumentsFile("res/.keep", "");
    m_folders.writeDocumentsFile("sub/.keep", "");
    const struct
    {
        const char* source;
        const char* destination;
        const char* written;  // relative to Documents; null: nil and nothing written
    } cases[] = {
        {"res/data.txt", "", "res/data.txt"},
        {"res/data.txt", "sub/copy.txt", "sub/copy.txt"},
        {"res/data.txt", "/tmp/escaped.txt", nullptr},
        {"res/data.txt", "../escaped.txt", nullptr},
        {"res/data.txt", "sub/../../escaped.txt", nullptr},
        {"res/missing.txt", "missing.txt", nullptr},
        {"res/empty.txt", "empty.txt", nullptr},
        {"res/data.txt", "no/such/folder.txt", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        const std::string result =
            eval(std::string("copyAssetFileToData('") + c.source + "', '" + c.destination + "')");
        if (!c.written)
        {
            EXPECT_EQ(result, "nil");
            continue;
        }
        const std::string path = m_folders.documents() + "/" + c.written;
        EXPECT_EQ(result, path);
        EXPECT_EQ(m_folders.readFile(path), "payload");
    }
    // Nothing escaped into the root: it still holds only its two folders, and Documents only the
    // two made above.
    EXPECT_EQ(listFolderNames(m_folders.root()), (std::vector<std::string>{"Documents", "bundle"}));
    EXPECT_EQ(listFolderNames(m_folders.documents()), (std::vector<std::string>{"res", "sub"}));
}

// Run as root, a script's img:saveToFile('/dev/zero') once turned the machine's device into a
// JPEG file. Whatever name a script gives, its writers write only inside the client's folders
// and replace no device, FIFO or link leading out.
TEST_F(ProxyModule, ScriptWritersReplaceNoDeviceFifoLinkOrFileOutside)
{
    m_folders.writeBundleFile("res/data.txt", "payload");
    // Builds targets inside Documents and a file in a folder outside it; changes() reports any of
    // them modified.
    UnwritableTargets targets(m_folders.documents(), m_folders.root() + "/outside", "saved.png");
    // A 4 by 2 render texture cleared to opaque red, and an image taken from it, give two writers
    // to try.
    ASSERT_EQ(run("docs = CCFileUtils:sharedFileUtils():getWritablePath()\n"
                  "rt = CCRenderTexture:create(4, 2)\n"
                  "rt:retain()\n"
                  "rt:beginWithClear(1, 0, 0, 1)\n"
                  "rt:endToLua()\n"
                  "image = rt:newCCImage()"),
              "");
    const std::string documents = m_folders.documents() + "/";
    for (const UnwritableTargets::Target& target : targets.targets())
    {
        SCOPED_TRACE(target.what);
        // Names relative to Documents where the writer takes one; "../" for the file outside.
        const bool inside = target.path.compare(0, documents.size(), documents) == 0;
        const std::string relative = inside ? target.path.substr(documents.size()) : "../outside/saved.png";
        const std::string writes[] = {
            "image:saveToFile('" + target.path + "')",
            "image:saveToFile('" + target.path + "', false)",
            "rt:saveToFile('" + target.path + "')",
            "rt:saveToFile('" + relative + "', kCCImageFormatPNG)",
            "copyAssetFileToData('res/data.txt', '" + relative + "')",
        };
        for (const std::string& write : writes)
        {
            LogLines log;
            const std::string result = eval(write);
            // Each writer refuses with false or nil and logs exactly one line.
            EXPECT_TRUE(result == "false" || result == "nil") << write << ": " << result;
            EXPECT_EQ(log.lines().size(), 1u) << write;
        }
    }
    EXPECT_EQ(targets.changes(), "");
    ASSERT_EQ(run("image:release()\nrt:release()"), "");
}

TEST_F(ProxyModule, TouchedNodesChildFindsTheFirstChildUnderTheTruncatedPoint)
{
    CCNode* parent = CCNode::create();
    // The parent is at (100, 100). The CCNode's 10 by 10 box covers 100 to 110 in world space. The
    // sprite, anchored at its corner, covers 100 to 120.
    parent->setPosition(CCPoint(100, 100));
    CCNode* wide = CCNode::create();
    wide->setContentSize(CCSize(10, 10));
    wide->setTag(1);
    CCSprite* sprite = CCSprite::create();
    sprite->setContentSize(CCSize(20, 20));
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setTag(2);
    parent->addChild(wide);
    parent->addChild(sprite);
    setGlobalObject("parent", parent, "CCNode");
    setGlobalObject("empty", CCNode::create(), "CCNode");

    // At 105 both children cover the point and the first, tag 1, wins. The type filter casts that
    // first hit and does not look past it, hence nil for 'CCSprite'. NaN, huge values and a
    // childless parent give nil.
    const LuaCase cases[] = {
        {"touchedNodesChild(parent, 105, 105):getTag()", "1"},
        {"tolua.type(touchedNodesChild(parent, 105, 105))", "CCNode"},
        {"touchedNodesChild(parent, 115, 115):getTag()", "2"},
        {"tolua.type(touchedNodesChild(parent, 115, 115, 'CCSprite'))", "CCSprite"},
        {"touchedNodesChild(parent, 105, 105, 'CCSprite')", "nil"},
        // 120.9 is tested as 120, the sprite's edge; 121 is past it.
        {"touchedNodesChild(parent, 120.9, 120.9):getTag()", "2"},
        {"touchedNodesChild(parent, 121, 121)", "nil"},
        {"touchedNodesChild(parent, 0/0, 0/0)", "nil"},
        {"touchedNodesChild(parent, 1e300, -1e300)", "nil"},
        {"touchedNodesChild(empty, 0, 0)", "nil"},
    };
    expectResults(cases);
}

TEST_F(ProxyModule, DeliverChildrenMovesEveryChildOnceInOrder)
{
    CCNode* source = CCNode::create();
    for (int tag = 1; tag <= 4; ++tag)
    {
        CCNode* child = CCNode::create();
        child->setTag(tag);
        source->addChild(child);
    }
    CCNode* destination = CCNode::create();
    setGlobalObject("source", source, "CCNode");
    setGlobalObject("destination", destination, "CCNode");
    setGlobalObject("inside", source->getChildByTag(3), "CCNode");

    LogLines log;
    // The destination is a child of the source, so the move is refused with a logged line and
    // nothing leaves the source.
    ASSERT_EQ(run("CCBProxy.deliverChildren(nil, source, inside)"), "");
    EXPECT_EQ(source->getChildrenCount(), 4u);
    EXPECT_TRUE(anyLineHas(log.lines(), "refused"));

    // All four children move in their original order, tags 1 to 4.
    ASSERT_EQ(run("CCBProxy.deliverChildren(proxy, source, destination)"), "");
    EXPECT_EQ(source->getChildrenCount(), 0u);
    ASSERT_EQ(destination->getChildrenCount(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(static_cast<CCNode*>(destination->getChildren()->objectAtIndex(i))->getTag(), i + 1);
    }
}

// A layout looping a 1 s timeline that turns a node inside a box of the layout; in the middle of
// the first play the script delivers the box's children, with clean-up, to another box of the
// layout or to a node of its own on stage: the node turns again from the next loop.
TEST_F(ProxyModule, ANodeDeliveredToAPlaceStillShownTurnsAgainFromTheNextLoop)
{
    CCBNodeSpec turning{"CCNode"};
    // The turning node's rotation goes from 0 to 10 degrees over 1 s.
    turning.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                    {CCBKeyframeSpec{0, 1, 0, floatValue(0)}, CCBKeyframeSpec{1, 1, 0, floatValue(10)}}}}}};
    // Unowned boxes: they are found by tag, not through the proxy's members.
    CCBNodeSpec source = tagged("CCNode", 1, "", false);
    source.children = {turning};
    CCBNodeSpec root{"CCNode"};
    root.children = {source, tagged("CCNode", 2, "", false)};
    CCBWriter writer;
    // A 1 s sequence with id 0, chained to its own id so it loops.
    writer.writeSequences({CCBSequenceSpec{1, "loop", 0, 0, {}, {}}}, 0);
    writer.writeNode(root);
    writeLayout("ui/deliver.ccbi", writer.document());
    // One destination is another box of the layout; the other is a node of the script's own on
    // stage.
    for (const char* destination : {"root:getChildByTag(2)", "outside"})
    {
        SCOPED_TRACE(destination);
        ASSERT_EQ(run("scene = CCScene:create(); scene:retain()\n"
                      "root = proxy:readCCBFromFile('ui/deliver.ccbi'); scene:addChild(root)\n"
                      "outside = CCNode:create(); scene:addChild(outside)\n"
                      "turning = root:getChildByTag(1):getChildren():objectAtIndex(0)\n"
                      "turning = tolua.cast(turning, 'CCNode'); turning:retain()"),
                  "");
        CCNode* scene = static_cast<CCNode*>(objectNamed("scene"));
        CCNode* node = static_cast<CCNode*>(objectNamed("turning"));
        ASSERT_NE(node, nullptr);
        scene->onEnter();
        // Drains the pool so only the scene and the case's retain keep the nodes alive.
        endFrame();
        // Half-way through the second play: the node shows 5 degrees.
        for (int frame = 1; frame <= 91; ++frame)
        {
            if (frame == 30)
            {
                ASSERT_EQ(run(std::string("CCBProxy.deliverChildren(proxy, root:getChildByTag(1), ") + destination + ")"),
                          "");
            }
            tick(1.0f / 60.0f);
            endFrame();
        }
        EXPECT_NEAR(node->getRotation(), 5, 0.5f);
        // One running action: the timeline's, started again on the moved node after the clean-up
        // stopped the first.
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        scene->onExit();
        ASSERT_EQ(run("turning:release(); scene:release(); scene = nil; root = nil; outside = nil; turning = nil"), "");
    }
}

// A moved child's exit handler runs script code: it may let go of the destination's last
// holder in the middle of the move.
TEST_F(ProxyModule, DeliverChildrenOutlivesAnExitHandlerThatDropsTheDestination)
{
    // The first child's exit handler removes the destination from world with clean-up. After the
    // drain below, world is its only holder.
    ASSERT_EQ(run("world = CCNode:create(); world:retain()\n"
                  "source = CCNode:create(); destination = CCNode:create()\n"
                  "world:addChild(source); world:addChild(destination)\n"
                  "for tag = 1, 3 do local child = CCNode:create(); child:setTag(tag); source:addChild(child) end\n"
                  "exits = 0\n"
                  "source:getChildByTag(1):registerScriptHandler(function(event)\n"
                  "  if event == 'exit' then exits = exits + 1; destination:removeFromParentAndCleanup(true) end\n"
                  "end)"),
              "");
    CCNode* world = static_cast<CCNode*>(objectNamed("world"));
    world->onEnter();
    endFrame();

    // All three children are moved, even though the first move's exit handler frees the
    // destination part-way through.
    ASSERT_EQ(run("CCBProxy.deliverChildren(proxy, source, destination)"), "");
    const LuaCase cases[] = {
        {"exits", "1"},
        {"source:getChildrenCount()", "0"},
        {"world:getChildrenCount()", "1"},
        // The destination went with the call's end, and the children with it.
        {"tolua.isnull(destination)", "true"},
    };
    expectResults(cases);
    world->onExit();
    ASSERT_EQ(run("world:release()"), "");
}

}
}
