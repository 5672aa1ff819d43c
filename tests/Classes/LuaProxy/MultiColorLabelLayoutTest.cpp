// A multi-colour label read from a layout ends as a script's label of the same font, size, box
// and text does: every segment in the label's last font and size, each standing where the
// script's label puts it, whatever order the records come in and however often one comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCBReader/CCBReader.h"
#include "CCMultiColorLabelTTF.h"
#include "LuaProxyFixture.h"
#include "support/LogLines.h"

// The macros bring the cocos2d and extension namespaces into scope, so the label, size and
// alignment names below need no prefix.
USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// These are the default values for text(), font() and fontSize(). The record orders override them
// with other texts, fonts and sizes to check that the last record of each kind wins.
const char* const kText = "Red #cff0000green#c00ff00 blue";
const char* const kFont = "DejaVu Serif";
const float kSize = 30;

// One record of the label and its value.
struct Record
{
    // Each kind maps to exactly one layout property in recordOf and to one setter call in
    // scriptsLabelOf.
    enum Kind
    {
        kString,
        kFontName,
        kFontSize,
        kHorizontalAlignment,
        kVerticalAlignment,
        kBox,
    };
    // The kind decides which one of the fields below is read; the other fields stay at their zero
    // values.
    Kind kind;
    std::string text;  // a string's or a font name's
    // Only a kFontSize record reads this field.
    float size = 0;
    // Only a kBox record reads this field; box() defaults it to 300 by 120.
    CCSize box;
    // A kHorizontalAlignment record holds a CCTextAlignment value here, and a kVerticalAlignment
    // record holds a CCVerticalTextAlignment value.
    int alignment = 0;
};

// Each builder fills only the field its kind reads. Passing a non-default value makes a record
// that a later record of the same kind should override.
Record text(const char* value = kText)
{
    return Record{Record::kString, value, 0, CCSize(), 0};
}

Record font(const char* name = kFont)
{
    return Record{Record::kFontName, name, 0, CCSize(), 0};
}

Record fontSize(float size = kSize)
{
    return Record{Record::kFontSize, "", size, CCSize(), 0};
}

Record box(float width = 300, float height = 120)
{
    return Record{Record::kBox, "", 0, CCSize(width, height), 0};
}

Record centred()
{
    return Record{Record::kHorizontalAlignment, "", 0, CCSize(), kCCTextAlignmentCenter};
}

Record middle()
{
    return Record{Record::kVerticalAlignment, "", 0, CCSize(), kCCVerticalTextAlignmentCenter};
}

// Turns a record into the property spec the layout writer takes, with the property name and type
// the reader looks up.
CCBPropertySpec recordOf(const Record& record)
{
    switch (record.kind)
    {
    case Record::kString:
        return CCBPropertySpec{kCCBPropTypeText, "string", cachedString(record.text)};
    case Record::kFontName:
        return CCBPropertySpec{kCCBPropTypeFontTTF, "fontName", cachedString(record.text)};
    case Record::kFontSize:
        return CCBPropertySpec{kCCBPropTypeFloatScale, "fontSize", floatScale(record.size, kCCBScaleTypeAbsolute)};
    case Record::kHorizontalAlignment:
        return CCBPropertySpec{kCCBPropTypeIntegerLabeled, "horizontalAlignment", integer(record.alignment)};
    case Record::kVerticalAlignment:
        return CCBPropertySpec{kCCBPropTypeIntegerLabeled, "verticalAlignment", integer(record.alignment)};
    // A kBox record breaks out of the switch to the return below, which also gives the function a
    // return on every path.
    case Record::kBox:
        break;
    }
    return CCBPropertySpec{kCCBPropTypeSize, "dimensions", size(record.box.width, record.box.height, kCCBSizeTypeAbsolute)};
}

// The label a script makes of the records' last values: its font, size and alignments, then
// its text, each box in its place before or after that text (the last of each).
template <typename Label>
Label* scriptsLabelOf(const std::vector<Record>& records)
{
    // Font, size and alignments are set as soon as their record is seen, so the last record of
    // each kind wins. The text and the boxes are only remembered here and applied after the loop.
    Label* label = Label::create();
    const Record* lastText = nullptr;
    const Record* boxBefore = nullptr;
    const Record* boxAfter = nullptr;
    for (const Record& r : records)
    {
        switch (r.kind)
        {
        case Record::kString:
            lastText = &r;
            // A new text turns a box that followed an earlier text into a box before this one. For
            // {text("x#cff0000y"), box(), font(), text(), ...} the box starts as boxAfter, then
            // becomes boxBefore at the second text.
            boxBefore = boxAfter ? boxAfter : boxBefore;
            boxAfter = nullptr;
            break;
        case Record::kFontName:
            label->setFontName(r.text.c_str());
            break;
        case Record::kFontSize:
            label->setFontSize(r.size);
            break;
        case Record::kHorizontalAlignment:
            label->setHorizontalAlignment(static_cast<CCTextAlignment>(r.alignment));
            break;
        case Record::kVerticalAlignment:
            label->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(r.alignment));
            break;
        case Record::kBox:
            (lastText ? boxAfter : boxBefore) = &r;
            break;
        }
    }
    // Applying the before box, then the string, then the after box gives the made label the same
    // relative order of box and string that the layout's records had.
    if (boxBefore)
    {
        label->setDimensions(boxBefore->box);
    }
    if (lastText)
    {
        label->setString(lastText->text.c_str());
    }
    if (boxAfter)
    {
        label->setDimensions(boxAfter->box);
    }
    return label;
}

// Where each segment stands and what it shows, and the label's own size.
struct Placement
{
    // This is the whole label's content size. The four vectors run in parallel: entry i of each
    // describes the same segment.
    CCSize label;
    std::vector<CCPoint> positions;
    std::vector<CCSize> sizes;
    std::vector<std::string> fonts;
    std::vector<float> fontSizes;
};

// Reads the label's CCLabelTTF children in child order and skips other children. A label with no
// children array gives empty vectors.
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
    // The label sizes are compared before the counts, so a size mismatch still shows up when the
    // segment counts differ.
    EXPECT_FLOAT_EQ(read.label.width, made.label.width);
    EXPECT_FLOAT_EQ(read.label.height, made.label.height);
    // If the counts differ, ASSERT_EQ returns from this function only, which keeps the indexing
    // below within both vectors.
    ASSERT_EQ(read.positions.size(), made.positions.size());
    for (size_t i = 0; i < read.positions.size(); ++i)
    {
        // The trace numbers segments from 1 so that a failure names the segment at fault.
        SCOPED_TRACE("segment " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(read.positions[i].x, made.positions[i].x);
        EXPECT_FLOAT_EQ(read.positions[i].y, made.positions[i].y);
        EXPECT_FLOAT_EQ(read.sizes[i].width, made.sizes[i].width);
        EXPECT_FLOAT_EQ(read.sizes[i].height, made.sizes[i].height);
        EXPECT_EQ(read.fonts[i], made.fonts[i]);
        EXPECT_FLOAT_EQ(read.fontSizes[i], made.fontSizes[i]);
    }
}

// The records in one order or another, a record written more than once among them; the
// label's font and size go to every segment whenever they come.
const struct RecordOrder
{
    const char* name;
    std::vector<Record> records;
} kRecordOrders[] = {
    {"the editor's order", {text(), font(), fontSize()}},
    {"the editor's order, in a box", {text(), font(), fontSize(), centred(), middle(), box()}},
    {"the text last", {font(), fontSize(), text()}},
    {"a box, then the text", {font(), fontSize(), box(), text()}},
    {"a font again after the text", {font("DejaVu Sans Mono"), fontSize(), text(), font()}},
    {"a size again after the text, then the font", {fontSize(), text(), fontSize(14), font()}},
    {"a font and a size again after the text", {text(), font("DejaVu Sans Mono"), fontSize(14), font(), fontSize()}},
    {"a font again before the text", {font("DejaVu Sans Mono"), font(), fontSize(), text()}},
    {"the text again", {text("Red #cff0000gre"), font(), fontSize(), text()}},
    {"the text again between fonts", {text("x"), font("DejaVu Sans Mono"), text(), fontSize(), font()}},
    {"the text again, in a font of its own", {font("DejaVu Sans Mono"), text(), fontSize(14), text("#c0000ffblue #cff0000red")}},
    {"an alignment again", {text(), centred(), font(), fontSize(), Record{Record::kHorizontalAlignment, "", 0, CCSize(), kCCTextAlignmentRight}}},
    {"a box again after the text", {text(), font(), box(), fontSize(), box(200, 90)}},
    {"a box before the text and one after it", {box(), text(), font(), fontSize(), box(200, 90)}},
    {"a box again before the text", {font(), box(200, 90), box(), fontSize(), text()}},
    {"a box between two texts", {text("x#cff0000y"), box(), font(), text(), fontSize(), font()}},
    {"a box after the text, a font again, then a size", {text(), font("DejaVu Sans Mono"), box(), font(), fontSize()}},
};

class LabelRecords : public ProxyModule
{
protected:
    // The label a layout of one record of the class, holding these records, reads as.
    CCLabelTTF* readLabel(const char* className, const std::vector<Record>& records)
    {
        // Properties go in the records' order, so the reader meets duplicates and late records
        // exactly where the order puts them.
        CCBNodeSpec record{className};
        for (const Record& r : records)
        {
            record.properties.push_back(recordOf(r));
        }
        // The label sits under a CCNode root, which makes it the root's first child for the lookup
        // below.
        writeLayout("ui/colours.ccbi", layoutOf(CCBNodeSpec{"CCNode", {}, {record}}));
        LogLines log;
        CCNode* root = m_proxy->readCCBFromFile("ui/colours.ccbi");
        // The streamed lines()[0] is only evaluated when the expectation fails, which is exactly
        // when at least one line exists.
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        // A null root, or a first child that is not a CCLabelTTF, gives null, and each test's
        // ASSERT_NE catches that.
        return root ? dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0))) : nullptr;
    }
};

TEST_F(LabelRecords, AMultiColourLabelEndsAsAScriptsLabelOfItsLastFontSizeAndText)
{
    for (const RecordOrder& order : kRecordOrders)
    {
        SCOPED_TRACE(order.name);
        CCLabelTTF* read = readLabel("CCMultiColorLabelTTF", order.records);
        ASSERT_NE(read, nullptr);
        CCMultiColorLabelTTF* made = scriptsLabelOf<CCMultiColorLabelTTF>(order.records);
        EXPECT_STREQ(read->getFontName(), made->getFontName());
        EXPECT_FLOAT_EQ(read->getFontSize(), made->getFontSize());
        // The qualified call uses the CCLabelTTF implementation of getString on both labels, not
        // any override in the multi-colour class.
        EXPECT_STREQ(read->CCLabelTTF::getString(), made->CCLabelTTF::getString());
        const Placement placement = placementOf(read);
        // Requiring at least one segment keeps expectSamePlacement from passing on two labels that
        // both have no children.
        ASSERT_FALSE(placement.fonts.empty());
        expectSamePlacement(placement, placementOf(made));
        endFrame();
    }
}

// A TTF label of the same records ends as a script's of their last values does, as before.
TEST_F(LabelRecords, ATTFLabelEndsAsAScriptsLabelOfItsLastValues)
{
    for (const RecordOrder& order : kRecordOrders)
    {
        SCOPED_TRACE(order.name);
        CCLabelTTF* read = readLabel("CCLabelTTF", order.records);
        ASSERT_NE(read, nullptr);
        CCLabelTTF* made = scriptsLabelOf<CCLabelTTF>(order.records);
        EXPECT_STREQ(read->getFontName(), made->getFontName());
        EXPECT_FLOAT_EQ(read->getFontSize(), made->getFontSize());
        EXPECT_STREQ(read->getString(), made->getString());
        // Only the box width is compared; the heights are checked through the content size below.
        EXPECT_FLOAT_EQ(read->getDimensions().width, made->getDimensions().width);
        EXPECT_FLOAT_EQ(read->getContentSize().width, made->getContentSize().width);
        EXPECT_FLOAT_EQ(read->getContentSize().height, made->getContentSize().height);
        endFrame();
    }
}
}
}
