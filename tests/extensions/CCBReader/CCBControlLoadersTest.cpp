// Control, nine-slice and scroll-view records read from writer-made documents.
#include <gtest/gtest.h>

#include <cstring>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "cocoa/CCString.h"
#include "support/LogLines.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// Builds a sprite-frame value from two cached strings: the first is left empty and the second is
// the image path, so each frame is loaded from a single image file.
CCBValueWriter image(const std::string& file)
{
    return cachedStrings("", file);
}

// Takes the button's "press" callback and remembers who sent which events.
class ButtonOwner : public CCObject, public CCBSelectorResolver
{
public:
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    // Only the name "press" resolves, to onPress; any other selector name gets a null handler.
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char* name) override
    {
        return std::strcmp(name, "press") == 0 ? cccontrol_selector(ButtonOwner::onPress) : nullptr;
    }

    // Keeps only the latest call, so each event sent overwrites the previous sender and event
    // mask.
    void onPress(CCObject* sender, CCControlEvent events)
    {
        this->sender = sender;
        this->events = events;
    }

    // Stays null until onPress runs, so the final checks fail if the block was never bound.
    CCObject* sender = nullptr;
    CCControlEvent events = 0;
};

TEST_F(LayoutTextureTest, AButtonTakesItsTitlesFontsColoursAndBackgroundsPerState)
{
    // The three images differ only in width (10, 12, 14), so the loop below can tell which
    // background each state received by its original width.
    writeSolidPng("res/up.png", 10, 4, 0x808080ff);
    writeSolidPng("res/down.png", 12, 4, 0x404040ff);
    writeSolidPng("res/off.png", 14, 4, 0x202020ff);
    CCBNodeSpec record{"CCControlButton"};
    // The suffixes |1, |2 and |3 map to the normal, highlighted and disabled states, as the cases
    // table confirms. The second "backgroundSpriteFrame|2" names an image that is never written;
    // the highlighted width is still expected to be 12, so a frame that cannot be loaded leaves
    // the earlier one in place. The block's 32 is the touch-up-inside event bit sent at the end of
    // the test.
    record.properties = {
        prop(kCCBPropTypeString, "title|1", cachedString("Play")),
        prop(kCCBPropTypeString, "title|2", cachedString("Playing")),
        prop(kCCBPropTypeString, "title|3", cachedString("Locked")),
        prop(kCCBPropTypeFontTTF, "titleTTF|1", cachedString("Helvetica")),
        prop(kCCBPropTypeFontTTF, "titleTTF|2", cachedString("Arial")),
        prop(kCCBPropTypeFontTTF, "titleTTF|3", cachedString("Marker Felt")),
        prop(kCCBPropTypeFloatScale, "titleTTFSize|1", floatScale(20, kCCBScaleTypeAbsolute)),
        prop(kCCBPropTypeFloatScale, "titleTTFSize|2", floatScale(22, kCCBScaleTypeAbsolute)),
        prop(kCCBPropTypeFloatScale, "titleTTFSize|3", floatScale(24, kCCBScaleTypeMultiplyResolution)),
        prop(kCCBPropTypeColor3, "titleColor|1", color3(255, 0, 0)),
        prop(kCCBPropTypeColor3, "titleColor|2", color3(0, 255, 0)),
        prop(kCCBPropTypeColor3, "titleColor|3", color3(0, 0, 255)),
        prop(kCCBPropTypeSpriteFrame, "backgroundSpriteFrame|1", image("res/up.png")),
        prop(kCCBPropTypeSpriteFrame, "backgroundSpriteFrame|2", image("res/down.png")),
        prop(kCCBPropTypeSpriteFrame, "backgroundSpriteFrame|3", image("res/off.png")),
        // No state 4 by that name: it goes down the chain and is logged there.
        prop(kCCBPropTypeColor3, "titleColor|4", color3(9, 9, 9)),
        prop(kCCBPropTypeSpriteFrame, "backgroundSpriteFrame|2", image("res/missing.png")),
        prop(kCCBPropTypePoint, "labelAnchorPoint", point(0.25f, 0.75f)),
        prop(kCCBPropTypeSize, "preferedSize", size(120, 40, kCCBSizeTypeAbsolute)),
        prop(kCCBPropTypeCheck, "zoomOnTouchDown", check(false)),
        prop(kCCBPropTypeCheck, "selected", check(true)),
        prop(kCCBPropTypeBlockCCControl, "ccControl", blockCCControl("press", kCCBTargetTypeOwner, 32)),
    };
    // autorelease is called only after read, so the owner stays alive while the reader resolves
    // the "press" selector against it.
    ButtonOwner* owner = new ButtonOwner();
    // Captures log output from this point on, so the state-4 warning raised during read can be
    // searched for afterwards.
    LogLines log;
    // The dynamic_cast yields null if the root node is not a button, and the ASSERT then stops the
    // test before any dereference.
    CCControlButton* button = dynamic_cast<CCControlButton*>(read(documentOf(record), owner));
    owner->autorelease();
    ASSERT_NE(nullptr, button);

    struct Case
    {
        CCControlState state;
        const char* title;
        const char* font;
        float fontSize;
        ccColor3B colour;
        float backgroundWidth;
    };
    // "Marker Felt" at 24 is expected unchanged even though it used the multiply-resolution scale
    // type, so the fixture's resolution factor leaves sizes as written.
    const Case cases[] = {
        {CCControlStateNormal, "Play", "Helvetica", 20, ccc3(255, 0, 0), 10},
        {CCControlStateHighlighted, "Playing", "Arial", 22, ccc3(0, 255, 0), 12},
        {CCControlStateDisabled, "Locked", "Marker Felt", 24, ccc3(0, 0, 255), 14},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.title, button->getTitleForState(c.state)->getCString()) << c.state;
        EXPECT_STREQ(c.font, button->getTitleTTFForState(c.state)) << c.state;
        EXPECT_FLOAT_EQ(c.fontSize, button->getTitleTTFSizeForState(c.state)) << c.state;
        const ccColor3B colour = button->getTitleColorForState(c.state);
        // ccColor3B has no equality operator, so the channels are compared one by one.
        EXPECT_TRUE(colour.r == c.colour.r && colour.g == c.colour.g && colour.b == c.colour.b) << c.state;
        // ASSERT guards the dereference on the next line; a missing background would otherwise
        // crash the loop.
        ASSERT_NE(nullptr, button->getBackgroundSpriteForState(c.state)) << c.state;
        EXPECT_EQ(c.backgroundWidth, button->getBackgroundSpriteForState(c.state)->getOriginalSize().width) << c.state;
    }
    EXPECT_TRUE(anyLineHas(log.lines(), "Unexpected property: 'titleColor|4'!"));
    EXPECT_TRUE(CCPoint(0.25f, 0.75f).equals(button->getLabelAnchorPoint()));
    EXPECT_TRUE(CCSize(120, 40).equals(button->getPreferredSize()));
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_TRUE(button->isSelected());

    // The event matches the mask of 32 given in the "ccControl" block, so the resolved handler
    // runs and records the button as sender.
    button->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ(button, owner->sender);
    EXPECT_EQ(static_cast<CCControlEvent>(CCControlEventTouchUpInside), owner->events);
}

TEST_F(LayoutTextureTest, ANineSliceTakesItsImageInsetsAndPreferredSize)
{
    // The 30-pixel width is what the original-width check later expects. This shows that the
    // second "spriteFrame", naming a missing file, does not replace this one.
    writeSolidPng("res/panel.png", 30, 30, 0xffffffff);
    CCBNodeSpec panel{"CCScale9Sprite"};
    panel.properties = {
        prop(kCCBPropTypeSpriteFrame, "spriteFrame", image("res/panel.png")),
        prop(kCCBPropTypeFloat, "insetLeft", floatValue(5)),
        prop(kCCBPropTypeFloat, "insetTop", floatValue(6)),
        prop(kCCBPropTypeFloat, "insetRight", floatValue(7)),
        prop(kCCBPropTypeFloat, "insetBottom", floatValue(8)),
        // The editor's content size is not the panel's: the preferred size is.
        prop(kCCBPropTypeSize, "contentSize", size(1, 1, kCCBSizeTypeAbsolute)),
        prop(kCCBPropTypeSize, "preferedSize", size(50, 100, kCCBSizeTypePercent)),
        prop(kCCBPropTypeColor3, "color", color3(10, 20, 30)),
        prop(kCCBPropTypeByte, "opacity", byte(99)),
        prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(1, 771)),
        prop(kCCBPropTypeSpriteFrame, "spriteFrame", image("res/missing.png")),
    };
    LogLines log;
    // Read without an owner, since no property here needs a selector resolver.
    CCScale9Sprite* sprite = dynamic_cast<CCScale9Sprite*>(read(documentOf(panel)));
    ASSERT_NE(nullptr, sprite);

    // Every actual value is read once when the array is built, after read has finished.
    const struct
    {
        const char* name;
        float expected;
        float actual;
    } values[] = {
        {"original width", 30, sprite->getOriginalSize().width},
        {"inset left", 5, sprite->getInsetLeft()},
        {"inset top", 6, sprite->getInsetTop()},
        {"inset right", 7, sprite->getInsetRight()},
        {"inset bottom", 8, sprite->getInsetBottom()},
        // Percent of the 480 x 320 window the root is read against.
        {"preferred width", 240, sprite->getPreferredSize().width},
        {"preferred height", 320, sprite->getPreferredSize().height},
        {"content width", 240, sprite->getContentSize().width},
        {"content height", 320, sprite->getContentSize().height},
        {"red", 10, static_cast<float>(sprite->getColor().r)},
        {"opacity", 99, static_cast<float>(sprite->getOpacity())},
    };
    for (const auto& v : values)
    {
        EXPECT_FLOAT_EQ(v.expected, v.actual) << v.name;
    }
    // Every property name, including the repeated "spriteFrame", is known to the nine-slice
    // loader, so none reaches the unexpected-property warning.
    EXPECT_FALSE(anyLineHas(log.lines(), "Unexpected property"));
}

TEST_F(LayoutTextureTest, AScrollViewTakesItsContainerFromASubDocument)
{
    // This sub-document is written as res/list.ccbi while the views name res/list.ccb. The missing
    // case expects a log naming res/none.ccbi, which shows the reader looks for the .ccbi form of
    // the name.
    CCBNodeSpec list{"CCNode"};
    list.properties = {prop(kCCBPropTypeSize, "contentSize", size(200, 400, kCCBSizeTypeAbsolute))};
    // Tag 41 marks the child that proves the container came from the sub-document.
    list.children = {CCBNodeSpec{"CCNode", {prop(kCCBPropTypeInteger, "tag", integer(41))}}};
    writeLayout("res/list.ccbi", documentOf(list));

    struct Case
    {
        const char* label;
        const char* container;
        int direction;
        bool hasList;
        CCScrollViewDirection expectedDirection;
        const char* logLine;
    };
    // "direction" holds the raw integer written to the document, while "expectedDirection" is what
    // the view should report. The two differ only for the unknown value 7, where the view keeps
    // its default of both directions.
    const Case cases[] = {
        {"vertical", "res/list.ccb", kCCScrollViewDirectionVertical, true, kCCScrollViewDirectionVertical, nullptr},
        {"none", "res/list.ccb", kCCScrollViewDirectionNone, true, kCCScrollViewDirectionNone, nullptr},
        // A direction the view does not know, and a container that cannot be read, leave the
        // view's own.
        {"unknown direction", "res/list.ccb", 7, true, kCCScrollViewDirectionBoth, "no scroll direction 7"},
        {"missing container", "res/none.ccb", kCCScrollViewDirectionHorizontal, false,
         kCCScrollViewDirectionHorizontal, "res/none.ccbi"},
    };
    for (const Case& c : cases)
    {
        // A fresh view record is built on each pass, so only the container name and direction vary
        // between cases.
        CCBNodeSpec view{"CCScrollView"};
        view.properties = {
            prop(kCCBPropTypeSize, "contentSize", size(200, 100, kCCBSizeTypeAbsolute)),
            prop(kCCBPropTypeCCBFile, "container", cachedString(c.container)),
            prop(kCCBPropTypeCheck, "clipsToBounds", check(false)),
            prop(kCCBPropTypeCheck, "bounces", check(false)),
            prop(kCCBPropTypeFloat, "scale", floatValue(0.5f)),
            prop(kCCBPropTypeIntegerLabeled, "direction", integer(c.direction)),
        };
        // A new log capture per case keeps one case's messages from satisfying another case's
        // check.
        LogLines log;
        CCScrollView* scroll = dynamic_cast<CCScrollView*>(read(documentOf(view)));
        ASSERT_NE(nullptr, scroll) << c.label;
        // The record's 200 x 100 "contentSize" is expected to become the view size.
        EXPECT_TRUE(CCSize(200, 100).equals(scroll->getViewSize())) << c.label;
        EXPECT_FALSE(scroll->isClippingToBounds()) << c.label;
        EXPECT_FALSE(scroll->isBounceable()) << c.label;
        EXPECT_FLOAT_EQ(0.5f, scroll->getScale()) << c.label;
        EXPECT_EQ(c.expectedDirection, scroll->getDirection()) << c.label;
        CCNode* container = scroll->getContainer();
        // The container is required even when the sub-document cannot be read; in that case the
        // view keeps its own container, which lacks the tagged child.
        ASSERT_NE(nullptr, container) << c.label;
        EXPECT_EQ(c.hasList, container->getChildByTag(41) != nullptr) << c.label;
        if (c.hasList)
        {
            // The container keeps the sub-document's 200 x 400 size rather than the view's 200 x
            // 100.
            EXPECT_TRUE(CCSize(200, 400).equals(container->getContentSize())) << c.label;
        }
        // Cases with a null logLine skip the log check and assert nothing about the log.
        if (c.logLine)
        {
            EXPECT_TRUE(anyLineHas(log.lines(), c.logLine)) << c.label;
        }
    }
}

}
}
