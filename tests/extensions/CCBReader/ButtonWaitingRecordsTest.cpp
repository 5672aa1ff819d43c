// A button's records that wait for its held titles: those a later one of their kind replaces
// render nothing, and each render made when the hold ends is charged as it happens, so a
// layout of sizes or fonts by the hundred reads in the time of a few renders or is refused
// before it renders past the read's budget.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCString.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

const char* const kSuffixes[] = {"|1", "|2", "|3"};
const CCControlState kStates[] = {CCControlStateNormal, CCControlStateHighlighted, CCControlStateDisabled};

// A record as the layout writes it, and the setter it stands for.
struct Step
{
    CCBPropertySpec property;
    std::function<void(CCControlButton*)> set;
};

Step titleOf(int state, const std::string& text)
{
    return Step{prop(kCCBPropTypeString, std::string("title") + kSuffixes[state], cachedString(text)),
                [state, text](CCControlButton* b) { b->setTitleForState(CCString::create(text), kStates[state]); }};
}

Step fontOf(int state, const std::string& font)
{
    return Step{prop(kCCBPropTypeFontTTF, std::string("titleTTF") + kSuffixes[state], cachedString(font)),
                [state, font](CCControlButton* b) { b->setTitleTTFForState(font.c_str(), kStates[state]); }};
}

Step sizeOf(int state, float size)
{
    return Step{
        prop(kCCBPropTypeFloatScale, std::string("titleTTFSize") + kSuffixes[state], floatScale(size, kCCBScaleTypeAbsolute)),
        [state, size](CCControlButton* b) { b->setTitleTTFSizeForState(size, kStates[state]); }};
}

Step anchorOf(float x)
{
    return Step{prop(kCCBPropTypePoint, "labelAnchorPoint", point(x, 0.5f)),
                [x](CCControlButton* b) { b->setLabelAnchorPoint(CCPoint(x, 0.5f)); }};
}

const Step kDisabled{prop(kCCBPropTypeCheck, "enabled", check(false)), [](CCControlButton* b) { b->setEnabled(false); }};

// Lines of 40 characters: a render of any size the records give fits the largest texture.
std::string textOf(int characters)
{
    std::string text;
    while (static_cast<int>(text.size()) < characters)
    {
        text += "Buy the golden sword of the north now.\n";
    }
    text.resize(static_cast<size_t>(characters));
    return text;
}

class ButtonWaitingRecords : public LayoutTextureTest
{
protected:
    // A root of one button of these records, read: the button (null when refused), the
    // characters labels laid out meanwhile and the lines logged.
    CCControlButton* readButton(const std::vector<Step>& steps, unsigned long long* laidOut,
                                std::vector<std::string>* lines)
    {
        CCBNodeSpec button{"CCControlButton"};
        for (const Step& step : steps)
        {
            button.properties.push_back(step.property);
        }
        writeLayout("button.ccbi", documentOf(CCBNodeSpec{"CCNode", {}, {button}}));
        const unsigned long long before = CCLabelTTF::textLaidOut().characters;
        CCNode* root = readFile("button", lines);
        *laidOut = CCLabelTTF::textLaidOut().characters - before;
        return root ? dynamic_cast<CCControlButton*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0)))
                    : nullptr;
    }

    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        LayoutTextureTest::TearDown();
    }
};

// What the read button shows against the same setters applied in the record's order.
void expectSameTitles(CCControlButton* read, const std::vector<Step>& steps)
{
    CCControlButton* set = CCControlButton::create();
    for (const Step& step : steps)
    {
        step.set(set);
    }
    EXPECT_TRUE(read->getContentSize().equals(set->getContentSize()));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(kSuffixes[i]);
        EXPECT_STREQ(set->getTitleTTFForState(kStates[i]), read->getTitleTTFForState(kStates[i]));
        EXPECT_EQ(set->getTitleTTFSizeForState(kStates[i]), read->getTitleTTFSizeForState(kStates[i]));
        CCNode* readLabel = read->getTitleLabelForState(kStates[i]);
        CCNode* setLabel = set->getTitleLabelForState(kStates[i]);
        ASSERT_NE(nullptr, readLabel);
        ASSERT_NE(nullptr, setLabel);
        EXPECT_TRUE(readLabel->getContentSize().equals(setLabel->getContentSize()));
    }
}

TEST_F(ButtonWaitingRecords, SizesAndFontsWaitingForAHeldTitleRenderItAtTheLastOnly)
{
    const int kTitle = 400;
    const std::string title = textOf(kTitle);
    auto many = [](int count, std::function<Step(int)> step) {
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i)
        {
            steps.push_back(step(i));
        }
        return steps;
    };
    auto concat = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Step> titled = {titleOf(0, title), fontOf(0, "Helvetica")};
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"120 sizes of the normal state", concat(titled, many(120, [](int i) { return sizeOf(0, 10.0f + i % 20); }))},
        {"120 sizes of the normal and highlighted states in turn, the highlighted without a label of its own",
         concat(titled, many(120, [](int i) { return sizeOf(i % 2, 10.0f + i % 20); }))},
        {"disabled, 120 fonts of the normal state",
         concat(concat({kDisabled, titleOf(0, title)}, many(120, [](int i) { return fontOf(0, i % 2 ? "Courier" : "Helvetica"); })),
                {sizeOf(0, 24)})},
        {"disabled, 120 fonts of the normal state, then 120 sizes",
         concat(concat({kDisabled, titleOf(0, title)}, many(120, [](int i) { return fontOf(0, i % 2 ? "Courier" : "Helvetica"); })),
                many(120, [](int i) { return sizeOf(0, 10.0f + i % 20); }))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned long long laidOut = 0;
        std::vector<std::string> lines;
        CCControlButton* read = readButton(c.steps, &laidOut, &lines);
        ASSERT_NE(nullptr, read) << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(lines.empty()) << lines[0];
        // The title set, and rendered again at the font and size it ends with.
        EXPECT_LE(laidOut, 3u * kTitle);
        expectSameTitles(read, c.steps);
    }
}

TEST_F(ButtonWaitingRecords, TitlesRenderedAtTheRecordsEndAreEachChargedAsTheyRender)
{
    const unsigned long long budgetCharacters = CCBReader::kMaxNodeCostBytes / CCBReader::kRenderBytesPerCharacter;
    const int kTitle = static_cast<int>(budgetCharacters / 30);
    // Each size is read by the anchor after it: none replaces another, each renders the title;
    // together three times what the budget pays for.
    std::vector<Step> steps = {titleOf(0, textOf(kTitle)), fontOf(0, "Helvetica")};
    for (int i = 0; i < 90; ++i)
    {
        steps.push_back(sizeOf(0, 10.0f + i % 20));
        steps.push_back(anchorOf(i % 2 ? 0.25f : 0.75f));
    }
    unsigned long long laidOut = 0;
    std::vector<std::string> lines;
    EXPECT_EQ(nullptr, readButton(steps, &laidOut, &lines));
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(anyLineHas(lines, "costs more than")) << lines[0];
    // Refused at the render the budget can not pay for, not after all of them.
    EXPECT_LE(laidOut, budgetCharacters + 2u * kTitle);
}

// Each state's label is given its held title when the record ends: three titles each within
// what the budget has left at the start, but not together, are refused before the third renders.
TEST_F(ButtonWaitingRecords, HeldTitlesGivenToTheirLabelsAreEachChargedAsTheyRender)
{
    const unsigned long long budgetCharacters = CCBReader::kMaxNodeCostBytes / CCBReader::kRenderBytesPerCharacter;
    const int kTitle = static_cast<int>(budgetCharacters * 2 / 5);
    std::vector<Step> steps;
    for (int i = 0; i < 3; ++i)
    {
        steps.push_back(titleOf(i, textOf(kTitle)));
    }
    for (int i = 0; i < 3; ++i)
    {
        steps.push_back(fontOf(i, "Helvetica"));
    }
    unsigned long long laidOut = 0;
    std::vector<std::string> lines;
    EXPECT_EQ(nullptr, readButton(steps, &laidOut, &lines));
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(anyLineHas(lines, "costs more than")) << lines[0];
    EXPECT_LE(laidOut, 2u * kTitle);
}

// The honest side: a menu of 300 three-state buttons in the editor's order reads within four
// fifths of the budget, rendering each title once, each button as its setters make it.
TEST_F(ButtonWaitingRecords, AMenuOfThreeHundredThreeStateButtonsInTheEditorsOrderRendersEachTitleOnce)
{
    writeSolidPng("res/frame.png", 32, 32, 0x3060c0ff);
    writeLayout("menu.ccbi", threeStateButtonMenuDocument(300, "res/frame.png"));
    const unsigned long long before = CCLabelTTF::textLaidOut().characters;
    std::vector<std::string> lines;
    CCNode* menu = readFile("menu", &lines);
    const unsigned long long laidOut = CCLabelTTF::textLaidOut().characters - before;
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_LE(static_cast<double>(lastReader()->getCostBytes()) / CCBReader::kMaxNodeCostBytes, 0.8);
    ASSERT_EQ(300u, menu->getChildrenCount());
    unsigned long long titles = 0;
    for (int b = 0; b < 300; ++b)
    {
        for (const char* title : {"Buy ", "Buying... ", "Sold out "})
        {
            titles += std::string(title).size() + std::to_string(b + 1).size();
        }
    }
    EXPECT_EQ(titles, laidOut);
    for (int b : {0, 299})
    {
        SCOPED_TRACE("button " + std::to_string(b + 1));
        CCControlButton* read = dynamic_cast<CCControlButton*>(static_cast<CCNode*>(menu->getChildren()->objectAtIndex(b)));
        ASSERT_NE(nullptr, read);
        std::vector<Step> steps;
        const char* const titleTexts[] = {"Buy ", "Buying... ", "Sold out "};
        for (int i = 0; i < 3; ++i)
        {
            steps.push_back(titleOf(i, titleTexts[i] + std::to_string(b + 1)));
        }
        for (int i = 0; i < 3; ++i)
        {
            steps.push_back(fontOf(i, "Helvetica"));
        }
        for (int i = 0; i < 3; ++i)
        {
            steps.push_back(sizeOf(i, 18));
        }
        steps.push_back(Step{prop(kCCBPropTypeSize, "preferedSize", size(220, 44, kCCBSizeTypeAbsolute)),
                             [](CCControlButton* button) { button->setPreferredSize(CCSize(220, 44)); }});
        for (int i = 0; i < 3; ++i)
        {
            steps.push_back(Step{prop(kCCBPropTypeSpriteFrame, "backgroundSpriteFrame", cachedStrings("", "res/frame.png")),
                                 [i](CCControlButton* button) {
                                     CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("res/frame.png");
                                     button->setBackgroundSpriteFrameForState(
                                         CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 32, 32)), kStates[i]);
                                 }});
        }
        expectSameTitles(read, steps);
        EXPECT_TRUE(read->getPreferredSize().equals(CCSize(220, 44)));
    }
}

}
}
