// A multi-colour label read from a layout ends as a script's label of the same font, size, box
// and text does: every segment in the label's font and size, each standing where the script's
// label puts it, whatever order the records come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCBReader/CCBReader.h"
#include "CCMultiColorLabelTTF.h"
#include "LuaProxyFixture.h"
#include "support/LogLines.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

const char* const kText = "Red #cff0000green#c00ff00 blue";
const char* const kFont = "DejaVu Serif";
const float kSize = 30;

enum Record
{
    kString,
    kFontName,
    kFontSize,
    kHorizontalAlignment,
    kVerticalAlignment,
    kBox,
};

CCBPropertySpec recordOf(Record record, const CCSize& box)
{
    switch (record)
    {
    case kString:
        return CCBPropertySpec{kCCBPropTypeText, "string", cachedString(kText)};
    case kFontName:
        return CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString(kFont)};
    case kFontSize:
        return CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(kSize, kCCBScaleTypeAbsolute)};
    case kHorizontalAlignment:
        return CCBPropertySpec{kCCBPropTypeIntegerLabeled, "horizontalAlignment", integer(kCCTextAlignmentCenter)};
    case kVerticalAlignment:
        return CCBPropertySpec{kCCBPropTypeIntegerLabeled, "verticalAlignment", integer(kCCVerticalTextAlignmentCenter)};
    case kBox:
        break;
    }
    return CCBPropertySpec{kCCBPropTypeSize, "dimensions", size(box.width, box.height, kCCBSizeTypeAbsolute)};
}

// Where each segment stands and what it shows, and the label's own size.
struct Placement
{
    CCSize label;
    std::vector<CCPoint> positions;
    std::vector<CCSize> sizes;
    std::vector<std::string> fonts;
    std::vector<float> fontSizes;
};

Placement placementOf(CCLabelTTF* label)
{
    Placement placement;
    placement.label = label->getContentSize();
    CCArray* children = label->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
    {
        CCLabelTTF* segment = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i));
        if (!segment)
        {
            continue;
        }
        placement.positions.push_back(segment->getPosition());
        placement.sizes.push_back(segment->getContentSize());
        placement.fonts.push_back(segment->getFontName());
        placement.fontSizes.push_back(segment->getFontSize());
    }
    return placement;
}

void expectSamePlacement(const Placement& read, const Placement& made)
{
    EXPECT_FLOAT_EQ(read.label.width, made.label.width);
    EXPECT_FLOAT_EQ(read.label.height, made.label.height);
    ASSERT_EQ(read.positions.size(), made.positions.size());
    for (size_t i = 0; i < read.positions.size(); ++i)
    {
        SCOPED_TRACE("segment " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(read.positions[i].x, made.positions[i].x);
        EXPECT_FLOAT_EQ(read.positions[i].y, made.positions[i].y);
        EXPECT_FLOAT_EQ(read.sizes[i].width, made.sizes[i].width);
        EXPECT_FLOAT_EQ(read.sizes[i].height, made.sizes[i].height);
        EXPECT_EQ(read.fonts[i], made.fonts[i]);
        EXPECT_FLOAT_EQ(read.fontSizes[i], made.fontSizes[i]);
    }
}

TEST_F(ProxyModule, AMultiColourLabelReadEndsAsAScriptsLabelOfItsFontSizeBoxAndText)
{
    const CCSize box(300, 120);
    const struct
    {
        const char* name;
        std::vector<Record> records;
        bool boxBeforeText;  // the script sets the box, then the text
    } cases[] = {
        {"the editor's order", {kString, kFontName, kFontSize}, false},
        {"the editor's order, in a box",
         {kString, kFontName, kFontSize, kHorizontalAlignment, kVerticalAlignment, kBox},
         false},
        {"the text last", {kFontName, kFontSize, kString}, false},
        {"a box, then the text", {kFontName, kFontSize, kBox, kString}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCBNodeSpec record{"CCMultiColorLabelTTF"};
        bool boxed = false;
        bool aligned = false;
        for (Record r : c.records)
        {
            record.properties.push_back(recordOf(r, box));
            boxed = boxed || r == kBox;
            aligned = aligned || r == kHorizontalAlignment;
        }
        writeLayout("ui/colours.ccbi", layoutOf(CCBNodeSpec{"CCNode", {}, {record}}));
        LogLines log;
        CCNode* root = m_proxy->readCCBFromFile("ui/colours.ccbi");
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        CCLabelTTF* read = dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0)));
        ASSERT_NE(read, nullptr);

        CCMultiColorLabelTTF* made = CCMultiColorLabelTTF::create(c.boxBeforeText ? "" : kText, kFont, kSize);
        if (aligned)
        {
            made->setHorizontalAlignment(kCCTextAlignmentCenter);
            made->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        }
        if (boxed)
        {
            made->setDimensions(box);
        }
        if (c.boxBeforeText)
        {
            made->setString(kText);
        }
        const Placement placement = placementOf(read);
        ASSERT_EQ(placement.fonts.size(), 2u);
        EXPECT_EQ(placement.fonts[0], kFont);
        EXPECT_FLOAT_EQ(placement.fontSizes[1], kSize);
        expectSamePlacement(placement, placementOf(made));
        endFrame();
    }
}

}
}
