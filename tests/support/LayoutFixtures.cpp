/*
 * Builds binary layout documents for tests through CCBWriter. Each function assembles a tree of
 * CCBNodeSpec nodes whose properties pair a type code from the enum below with a name and a
 * ccbvalue value. Most hand the root to documentOf, which writes an empty sequence list before the
 * node tree; functions that need sequences write their own first. The documents repeat one node
 * many times, repeat one property so it is set again, or put property records in several orders.
 * Some carry sound keyframes or animated timelines, and richLayoutDocument mixes most value types
 * in one file.
 */
#include "support/LayoutFixtures.h"

#include <algorithm>

#include "support/CCBWriter.h"

namespace lantern_test {

using namespace ccbvalue;

namespace {

// Property type codes of the format.
enum
{
    // The codes skip 3, 14, 15, 22 and 25; no fixture here uses them.
    kPosition = 0,
    kSize = 1,
    kPoint = 2,
    kScaleLock = 4,
    kDegrees = 5,
    kInteger = 6,
    kFloat = 7,
    kFloatVar = 8,
    kCheck = 9,
    kSpriteFrame = 10,
    kTexture = 11,
    kByte = 12,
    kColor3 = 13,
    kBlendFunc = 16,
    kFntFile = 17,
    kText = 18,
    kFontTTF = 19,
    kIntegerLabeled = 20,
    kBlock = 21,
    kCCBFile = 23,
    kString = 24,
    kFloatScale = 26,
    kFloatXY = 27
};

std::vector<uint8_t> documentOf(const CCBNodeSpec& root)
{
    CCBWriter writer;
    // Sequences are written before the node tree, here an empty list. writeSequences returns the
    // writer, so the node is written in the same chain.
    writer.writeSequences({}, -1).writeNode(root);
    return writer.document();
}

CCBNodeSpec labelOf(const std::vector<CCBPropertySpec>& boxes)
{
    // Every label from labelOf starts with Helvetica at 20 showing "Hi". The given box records
    // follow in order, so the last dimensions record is the last one set.
    CCBNodeSpec label{"CCLabelTTF"};
    label.properties = {{kFontTTF, "fontName", cachedString("Helvetica")},
                        {kFloatScale, "fontSize", floatScale(20, 0)},
                        {kText, "string", cachedString("Hi")}};
    label.properties.insert(label.properties.end(), boxes.begin(), boxes.end());
    return label;
}

}

std::vector<uint8_t> placeholdersDocument(const std::string& file, int count)
{
    CCBNodeSpec root{"CCNode"};
    // Every child is a copy of the same placeholder naming the file. A count of 0 gives a root
    // with no children.
    root.children.assign(static_cast<size_t>(count),
                         CCBNodeSpec{"CCBFile", {CCBPropertySpec(kCCBFile, "ccbFile", cachedString(file))}});
    return documentOf(root);
}

std::vector<uint8_t> effectsDocument(const std::vector<std::string>& files, float spacing)
{
    // Three files at spacing 0.5 put sounds at 0, 0.5 and 1 in a sequence 2.5 long. The sequence
    // is written with 0 rather than the -1 that documentOf passes.
    CCBSequenceSpec sequence{spacing * static_cast<float>(files.size()) + 1, "effects", 0, -1, {}, {}};
    for (size_t i = 0; i < files.size(); ++i)
    {
        sequence.sounds.push_back(CCBSoundKeyframeSpec{spacing * static_cast<float>(i), files[i], 1, 0, 1});
    }
    CCBWriter writer;
    writer.writeSequences({sequence}, 0);
    // A bare CCNode root follows, so the document carries only the sequence's sounds.
    writer.writeNode(CCBNodeSpec{"CCNode"});
    return writer.document();
}

std::vector<uint8_t> treeDocument(int children)
{
    CCBNodeSpec root{"CCNode"};
    // The root holds `children` copies of a plain CCNode with no properties.
    root.children.assign(static_cast<size_t>(children), CCBNodeSpec{"CCNode"});
    return documentOf(root);
}

std::vector<uint8_t> spritesDocument(const std::vector<std::string>& files)
{
    CCBNodeSpec root{"CCNode"};
    for (const std::string& file : files)
    {
        // Each sprite's display frame is written as two cached strings, an empty one followed by
        // the file name.
        root.children.push_back(CCBNodeSpec{"CCSprite", {CCBPropertySpec(kSpriteFrame, "displayFrame",
                                                                         cachedStrings("", file))}});
    }
    return documentOf(root);
}

std::vector<uint8_t> boxedLabelsDocument(int labels, float boxSide)
{
    CCBNodeSpec root{"CCNode"};
    // Each label gets one square dimensions record, boxSide by boxSide.
    root.children.assign(static_cast<size_t>(labels),
                         labelOf({CCBPropertySpec(kSize, "dimensions", size(boxSide, boxSide, 0))}));
    return documentOf(root);
}

std::vector<uint8_t> changingBoxLabelDocument(int changes, float boxSide)
{
    std::vector<CCBPropertySpec> boxes;
    for (int i = 0; i < changes; ++i)
    {
        // Widths shrink by one per record: boxSide 10 with 3 changes gives 10, 9 and 8. The
        // label's box is therefore set `changes` times, to a different width each time.
        boxes.emplace_back(kSize, "dimensions", size(boxSide - static_cast<float>(i), boxSide, 0));
    }
    return documentOf(labelOf(boxes));
}

std::vector<uint8_t> bitmapFontLabelsDocument(int count, const std::string& fntFile, const std::string& text)
{
    CCBNodeSpec label{"CCLabelBMFont"};
    label.properties = {{kFntFile, "fntFile", cachedString(fntFile)}, {kText, "string", cachedString(text)}};
    CCBNodeSpec root{"CCNode"};
    // All labels are copies of one spec with the same font file and text.
    root.children.assign(static_cast<size_t>(count), label);
    return documentOf(root);
}

std::vector<uint8_t> bitmapFontTextSetAgainDocument(const std::string& fntFile, const std::string& text, int times)
{
    CCBNodeSpec label{"CCLabelBMFont"};
    label.properties = {{kFntFile, "fntFile", cachedString(fntFile)}};
    // `times` identical text records follow the font record, so the same text is set over and
    // over; a times of 0 leaves the label with no text record.
    label.properties.insert(label.properties.end(), static_cast<size_t>(times), {kText, "string", cachedString(text)});
    return documentOf(label);
}

std::vector<uint8_t> colourSegmentLabelsDocument(int count, int segments)
{
    std::string markup;
    for (int i = 0; i < segments; ++i)
    {
        // Each segment is the same colour marker with nothing between; 3 segments give
        // "#c00FF00#c00FF00#c00FF00".
        markup += "#c00FF00";
    }
    CCBNodeSpec label{"CCMultiColorLabelTTF"};
    label.properties = {{kText, "string", cachedString(markup)}};
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(count), label);
    return documentOf(root);
}

std::string wordsOf(char letter, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
    {
        // Every sixth character is a space: wordsOf('a', 13) gives "aaaaa aaaaa a".
        text += i % 6 == 5 ? ' ' : letter;
    }
    return text;
}

namespace {

CCBPropertySpec labelChange(LabelChange change, int length, int i)
{
    // Odd i picks the second value and even i the first, so successive records alternate. Text
    // switches between 'b' and 'a' words, FontSize between 13 and 12, and Box width between 9 and
    // 8 at height 8.
    switch (change)
    {
    case LabelChange::Text:
        return {kText, "string", cachedString(wordsOf(i % 2 ? 'b' : 'a', length))};
    case LabelChange::FontSize:
        return {kFloatScale, "fontSize", floatScale(i % 2 ? 13.0f : 12.0f, 0)};
    case LabelChange::Box:
        return {kSize, "dimensions", size(i % 2 ? 9.0f : 8.0f, 8, 0)};
    }
    // Reached only for a value outside the three enumerators, which gives an empty text record.
    return {kText, "string", cachedString("")};
}

CCBValueWriter keyframeValue(const std::string& property, int i)
{
    // Values alternate on i's parity, as in labelChange. Any property other than color or opacity
    // gets the pair (1, 1) or (2, 2).
    if (property == "color")
    {
        return i % 2 ? color3(255, 0, 0) : color3(0, 0, 255);
    }
    if (property == "opacity")
    {
        return byte(i % 2 ? 64 : 192);
    }
    return floatPair(i % 2 ? 2.0f : 1.0f, i % 2 ? 2.0f : 1.0f);
}

int keyframeType(const std::string& property)
{
    if (property == "color")
    {
        return kColor3;
    }
    // Has to agree with keyframeValue: color is written as kColor3, opacity as kByte, and every
    // other property as kScaleLock, under which the float pair is stored.
    return property == "opacity" ? kByte : kScaleLock;
}

// A TTF label in the font at the size, in the box, showing the text.
CCBNodeSpec textLabelOf(const std::string& text, float boxWidth, float boxHeight, const std::string& font = "Helvetica",
                        float fontSize = 12)
{
    // Records are written in the order font, size, dimensions, text.
    CCBNodeSpec label{"CCLabelTTF"};
    label.properties = {{kFontTTF, "fontName", cachedString(font)},
                        {kFloatScale, "fontSize", floatScale(fontSize, 0)},
                        {kSize, "dimensions", size(boxWidth, boxHeight, 0)},
                        {kText, "string", cachedString(text)}};
    return label;
}

}

std::vector<uint8_t> labelChangedAgainDocument(LabelChange change, int length, int times)
{
    // The label starts with 'a' words in an 8 by 8 box at size 12. Changes start at i = 1, the odd
    // value, so each appended record differs from the one before it: for Text the records run a,
    // b, a, b.
    CCBNodeSpec label = textLabelOf(wordsOf('a', length), 8, 8);
    for (int i = 1; i <= times; ++i)
    {
        label.properties.push_back(labelChange(change, length, i));
    }
    return documentOf(label);
}

std::vector<uint8_t> labelTextsSetAgainDocument(const std::string& first, const std::string& second, float boxWidth,
                                                float boxHeight, int times, float fontSize)
{
    CCBNodeSpec label = textLabelOf(first, boxWidth, boxHeight, "Helvetica", fontSize);
    for (int i = 1; i <= times; ++i)
    {
        // After the initial first text, times 3 sets second, first and second.
        label.properties.push_back({kText, "string", cachedString(i % 2 ? second : first)});
    }
    return documentOf(label);
}

std::vector<uint8_t> textLabelsDocument(int count, const std::string& text, float boxWidth, float boxHeight,
                                        float fontSize, const std::string& font)
{
    CCBNodeSpec root{"CCNode"};
    // All `count` labels are copies of one spec, differing in nothing.
    root.children.assign(static_cast<size_t>(count), textLabelOf(text, boxWidth, boxHeight, font, fontSize));
    return documentOf(root);
}

std::vector<uint8_t> labelFontSizesDocument(const std::string& text, const std::vector<float>& sizes)
{
    // The box is 0 by 0. Each listed size becomes one more fontSize record after the initial 12,
    // in list order.
    CCBNodeSpec label = textLabelOf(text, 0, 0);
    for (float fontSize : sizes)
    {
        label.properties.push_back({kFloatScale, "fontSize", floatScale(fontSize, 0)});
    }
    return documentOf(label);
}

std::vector<uint8_t> labelsAtFontSizesDocument(const std::string& text, const std::vector<float>& sizes, float boxWidth)
{
    CCBNodeSpec root{"CCNode"};
    for (float fontSize : sizes)
    {
        // One label per size, each with a box boxWidth wide and 0 high.
        root.children.push_back(textLabelOf(text, boxWidth, 0, "Helvetica", fontSize));
    }
    return documentOf(root);
}

std::vector<uint8_t> ttfLabelsDocument(const std::vector<TTFLabelSpec>& labels)
{
    CCBNodeSpec root{"CCNode"};
    for (const TTFLabelSpec& label : labels)
    {
        // Each label comes from its own TTFLabelSpec's text, font and size, in a 0 by 0 box.
        root.children.push_back(textLabelOf(label.text, 0, 0, label.font, label.size));
    }
    return documentOf(root);
}

std::vector<uint8_t> bitmapFontTimelineDocument(const std::string& fntFile, const std::string& text,
                                                const std::string& property, int keyframes, float spacing)
{
    CCBNodeSpec label{"CCLabelBMFont"};
    label.properties = {{kFntFile, "fntFile", cachedString(fntFile)}, {kText, "string", cachedString(text)}};
    CCBAnimatedPropertySpec timeline{property, keyframeType(property), {}};
    for (int i = 0; i < keyframes; ++i)
    {
        // Keyframe i sits at i * spacing with alternating values. Four keyframes at spacing 0.5
        // sit at 0, 0.5, 1 and 1.5, and the sequence below is 3 long.
        timeline.keyframes.push_back(CCBKeyframeSpec{static_cast<float>(i) * spacing, 1, 0, keyframeValue(property, i)});
    }
    label.timelines = {CCBTimelineSpec{0, {timeline}}};
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{static_cast<float>(keyframes) * spacing + 1, "play", 0, -1, {}, {}}}, 0)
        .writeNode(label);
    return writer.document();
}

std::vector<uint8_t> frameSetAgainDocument(const std::string& className, const std::string& property,
                                           const std::string& file, int times)
{
    CCBNodeSpec node{className};
    // `times` identical frame records set the named property to the same picture again and again.
    node.properties.assign(static_cast<size_t>(times), {kSpriteFrame, property, cachedStrings("", file)});
    return documentOf(node);
}

std::vector<uint8_t> buttonsInRecordOrdersDocument(const std::string& picture)
{
    // Each state suffix gives each state its own property name, such as "title|1".
    const char* const states[] = {"|1", "|2", "|3"};
    auto title = [&](int i) { return CCBPropertySpec{kString, std::string("title") + states[i], cachedString("Buy")}; };
    auto font = [&](int i) { return CCBPropertySpec{kFontTTF, std::string("titleTTF") + states[i], cachedString("Helvetica")}; };
    auto fontSize = [&](int i) {
        // Title font sizes are 18, 22 and 26 for the three states, and the colour's blue channel
        // is 0, 50 and 100.
        return CCBPropertySpec{kFloatScale, std::string("titleTTFSize") + states[i], floatScale(18.0f + 4 * i, 0)};
    };
    auto colour = [&](int i) {
        return CCBPropertySpec{kColor3, std::string("titleColor") + states[i], color3(200, 100, static_cast<uint8_t>(50 * i))};
    };
    auto background = [&](int i) {
        return CCBPropertySpec{kSpriteFrame, std::string("backgroundSpriteFrame") + states[i], cachedStrings("", picture)};
    };
    const CCBPropertySpec disabled{kCheck, "enabled", check(false)};
    const CCBPropertySpec anchor{kPoint, "labelAnchorPoint", point(0, 1)};
    const CCBPropertySpec preferred{kSize, "preferedSize", size(120, 40, 0)};
    const CCBPropertySpec contentSize{kSize, "contentSize", size(50, 30, 0)};
    // The editor order groups each property's three states together, with preferedSize placed
    // between the font sizes and the backgrounds.
    std::vector<CCBPropertySpec> editorOrder = {title(0), title(1), title(2), font(0), font(1), font(2),
                                                fontSize(0), fontSize(1), fontSize(2), preferred,
                                                background(0), background(1), background(2),
                                                colour(0), colour(1), colour(2)};
    std::vector<CCBPropertySpec> disabledEditorOrder = editorOrder;
    disabledEditorOrder.insert(disabledEditorOrder.begin(), disabled);
    // Six buttons in all: the full editor order; the same order with enabled false first; the
    // first state's title alone; the three states interleaved state by state; a disabled button
    // setting only states 1 and 3 out of order; and the first state with a label anchor before it
    // and a content size after.
    const std::vector<std::vector<CCBPropertySpec>> orders = {
        editorOrder,
        disabledEditorOrder,
        {title(0), font(0), fontSize(0)},
        {title(0), font(0), fontSize(0), title(1), font(1), fontSize(1), title(2), font(2), fontSize(2)},
        {disabled, title(2), title(0), font(0), colour(2), background(0), fontSize(0)},
        {anchor, title(0), font(0), fontSize(0), contentSize},
    };
    CCBNodeSpec root{"CCNode"};
    for (const auto& order : orders)
    {
        root.children.push_back(CCBNodeSpec{"CCControlButton", order});
    }
    return documentOf(root);
}

std::vector<uint8_t> threeStateButtonMenuDocument(int buttons, const std::string& picture)
{
    const char* const states[] = {"|1", "|2", "|3"};
    const char* const titles[] = {"Buy", "Buying...", "Sold out"};
    CCBNodeSpec menu{"CCNode"};
    for (int b = 0; b < buttons; ++b)
    {
        // Buttons stack 44 units apart in y starting at 0. Titles carry the button's 1-based
        // number, so the second button's second state reads "Buying... 2".
        CCBNodeSpec button{"CCControlButton", {{kPosition, "position", position(0, static_cast<float>(44 * b), 0)}}};
        for (int i = 0; i < 3; ++i)
        {
            button.properties.push_back({kString, std::string("title") + states[i],
                                         cachedString(std::string(titles[i]) + " " + std::to_string(b + 1))});
        }
        for (int i = 0; i < 3; ++i)
        {
            button.properties.push_back({kFontTTF, std::string("titleTTF") + states[i], cachedString("Helvetica")});
        }
        for (int i = 0; i < 3; ++i)
        {
            button.properties.push_back({kFloatScale, std::string("titleTTFSize") + states[i], floatScale(18, 0)});
        }
        // Every button gets one preferred size of 220 by 44, placed after its font sizes.
        button.properties.push_back({kSize, "preferedSize", size(220, 44, 0)});
        for (int i = 0; i < 3; ++i)
        {
            button.properties.push_back({kSpriteFrame, std::string("backgroundSpriteFrame") + states[i], cachedStrings("", picture)});
        }
        for (int i = 0; i < 3; ++i)
        {
            // Title colours differ per state only in blue: 0, 100 and 200.
            button.properties.push_back({kColor3, std::string("titleColor") + states[i], color3(255, 240, static_cast<uint8_t>(100 * i))});
        }
        menu.children.push_back(button);
    }
    return documentOf(menu);
}

std::vector<uint8_t> buttonWaitingSizesDocument(int titleCharacters, int sizes, bool anchored)
{
    std::string title;
    // Repeats the phrase, then cuts it to exactly titleCharacters; 10 gives "Buy the go".
    while (static_cast<int>(title.size()) < titleCharacters)
    {
        title += "Buy the golden sword ";
    }
    title.resize(static_cast<size_t>(titleCharacters));
    CCBNodeSpec button{"CCControlButton",
                       {{kString, "title|1", cachedString(title)}, {kFontTTF, "titleTTF|1", cachedString("Helvetica")}}};
    for (int i = 0; i < sizes; ++i)
    {
        // Sizes run from 10 to 29 and wrap, so record 20 is back at 10. When anchored, each size
        // record is followed by an anchor whose x alternates 0.75, 0.25, and so on.
        button.properties.push_back({kFloatScale, "titleTTFSize|1", floatScale(10.0f + static_cast<float>(i % 20), 0)});
        if (anchored)
        {
            button.properties.push_back({kPoint, "labelAnchorPoint", point(i % 2 ? 0.25f : 0.75f, 0.5f)});
        }
    }
    // The button is the only child of a plain CCNode root; the third initialiser is the children
    // list.
    return documentOf(CCBNodeSpec{"CCNode", {}, {button}});
}

std::vector<uint8_t> labelsInRecordOrdersDocument()
{
    const CCBPropertySpec text{kText, "string", cachedString("Buy the golden sword")};
    const CCBPropertySpec markup{kText, "string", cachedString("Buy #cff0000the golden#c00ff00 sword")};
    const CCBPropertySpec font{kFontTTF, "fontName", cachedString("Courier")};
    const CCBPropertySpec otherFont{kFontTTF, "fontName", cachedString("DejaVu Serif")};
    const CCBPropertySpec fontSize{kFloatScale, "fontSize", floatScale(22, 0)};
    const CCBPropertySpec smaller{kFloatScale, "fontSize", floatScale(14, 0)};
    const CCBPropertySpec box{kSize, "dimensions", size(150, 0, 0)};
    const CCBPropertySpec narrower{kSize, "dimensions", size(90, 40, 0)};
    const CCBPropertySpec centred{kIntegerLabeled, "horizontalAlignment", integer(1)};
    const CCBPropertySpec bottom{kIntegerLabeled, "verticalAlignment", integer(2)};
    const CCBPropertySpec place{kPosition, "position", position(240, 160, 0)};
    const CCBPropertySpec contentSize{kSize, "contentSize", size(110, 24, 0)};
    const CCBPropertySpec anchor{kPoint, "anchorPoint", point(0, 1)};
    const CCBPropertySpec ignoringAnchor{kCheck, "ignoreAnchorPointForPosition", check(true)};
    const CCBPropertySpec colour{kColor3, "color", color3(250, 200, 40)};
    const CCBPropertySpec additive{kBlendFunc, "blendFunc", blendFunc(770, 1)};
    // Eleven orders. Some repeat a record (font twice, text twice), and some change the font, the
    // size or the box after the text is set.
    const std::vector<std::vector<CCBPropertySpec>> orders = {
        {place, contentSize, anchor, text, font, fontSize, box, centred, bottom, colour, additive},
        {text, font, fontSize, contentSize},
        {text, contentSize, box, centred, bottom},
        {text, font, box, contentSize, fontSize},
        {anchor, ignoringAnchor, text, font, fontSize, contentSize},
        {text, additive, contentSize, font, font, fontSize},
        {font, text, contentSize, text},
        {font, fontSize, text, otherFont},
        {fontSize, text, smaller, otherFont},
        {text, font, box, otherFont, contentSize, fontSize, narrower},
        {box, text, additive, narrower, text, smaller, font, smaller},
    };
    CCBNodeSpec root{"CCNode"};
    // Every order is used once for each class, so the root gets 22 labels.
    for (const char* className : {"CCLabelTTF", "CCMultiColorLabelTTF"})
    {
        // The order is copied by value, so swapping in markup for the second class leaves the
        // shared orders unchanged.
        for (std::vector<CCBPropertySpec> order : orders)
        {
            if (std::string(className) == "CCMultiColorLabelTTF")
            {
                // Every "string" record is replaced, so an order that sets the text twice sets the
                // markup twice.
                std::replace_if(order.begin(), order.end(), [](const CCBPropertySpec& p) { return p.name == "string"; },
                                markup);
            }
            root.children.push_back(CCBNodeSpec{className, order});
        }
    }
    return documentOf(root);
}

std::vector<uint8_t> growingParticlesDocument(int times, int step)
{
    CCBNodeSpec system{"CCParticleSystemQuad"};
    for (int i = 1; i <= times; ++i)
    {
        // totalParticles grows by `step` per record: times 3 with step 100 gives 100, 200 and 300.
        system.properties.push_back({kInteger, "totalParticles", integer(i * step)});
    }
    return documentOf(system);
}

std::vector<uint8_t> particleSystemsDocument(int systems, int count)
{
    CCBNodeSpec root{"CCNode"};
    // Every system is a copy with the same particle count.
    root.children.assign(static_cast<size_t>(systems),
                         CCBNodeSpec{"CCParticleSystemQuad", {{kInteger, "totalParticles", integer(count)}}});
    return documentOf(root);
}

std::vector<uint8_t> fillingParticleSystemsDocument(int systems, int count, const std::string& texture)
{
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(systems),
                         CCBNodeSpec{"CCParticleSystemQuad",
                                     {{kInteger, "totalParticles", integer(count)},
                                      {kFloat, "emissionRate", floatValue(1e7f)},
                                      {kFloatVar, "life", floatPair(10, 0)},
                                      {kTexture, "texture", cachedString(texture)}}});
    return documentOf(root);
}

std::vector<uint8_t> richLayoutDocument()
{
    CCBWriter writer;
    // Two sequences are written. The first, 2.5 long, has two callback records and one sound at
    // 1.5; the second is 1 long with neither.
    writer.writeSequences({CCBSequenceSpec{2.5f, "intro", 0, 1, {{0.5f, "onHalf", 1}, {1, "onOwner", 2}},
                                           {{1.5f, "pop.wav", 1, 0, 0.75f}}},
                           CCBSequenceSpec{1, "outro", 1, -1, {}, {}}},
                          0);

    CCBNodeSpec layer{"CCLayer"};
    layer.assignmentType = 1;
    layer.memberName = "panel";
    layer.properties = {
        {kPosition, "position", position(25.5f, 10, 4)},
        {kSize, "contentSize", size(50, 100, 1)},
        {kPoint, "anchorPoint", point(0.5f, 0.5f)},
        {kScaleLock, "scale", scaleLock(1.25f, 2, 0)},
        {kDegrees, "rotation", floatValue(-33)},
        {kFloatXY, "skew", floatPair(3, -4)},
        {kInteger, "tag", integer(77)},
        {kCheck, "isTouchEnabled", check(false)},
        {kString, "title", cachedString("hello")},
        {kFloat, "speed", floatValue(1.0e-3f)},
        {kInteger, "hp", integer(-123456)},
        {kCheck, "visible", check(true), 2},
    };
    std::vector<CCBKeyframeSpec> rotation;
    for (int easing = 0; easing <= 14; ++easing)
    {
        // One keyframe per easing value from 0 to 14, each 0.1 apart, with third field 2 and a
        // value of easing * 10; easing 3 sits at 0.3 with value 30.
        rotation.push_back(CCBKeyframeSpec{easing * 0.1f, easing, 2, floatValue(easing * 10.0f)});
    }
    layer.timelines = {
        CCBTimelineSpec{0,
                        {CCBAnimatedPropertySpec{"rotation", kDegrees, rotation},
                         CCBAnimatedPropertySpec{"position", kPosition,
                                                 {CCBKeyframeSpec{0, 1, 0, floatPair(0, 0)},
                                                  CCBKeyframeSpec{1, 4, 2, floatPair(50, 25)}}},
                         CCBAnimatedPropertySpec{"visible", kCheck,
                                                 {CCBKeyframeSpec{0, 1, 0, check(true)},
                                                  CCBKeyframeSpec{2, 1, 0, check(false)}}}}},
        CCBTimelineSpec{1,
                        {CCBAnimatedPropertySpec{"opacity", kByte, {CCBKeyframeSpec{0, 9, 0, byte(128)}}},
                         CCBAnimatedPropertySpec{"color", kColor3, {CCBKeyframeSpec{0, 13, 0, color3(1, 2, 3)}}},
                         CCBAnimatedPropertySpec{"skew", kFloatXY, {CCBKeyframeSpec{0.25f, 6, 0.3f, floatPair(1, 2)}}}}},
    };

    CCBNodeSpec menu{"CCMenu"};
    // The menu has a block property naming "onTap" and one child node with its own position.
    menu.properties = {{kPosition, "position", position(10, 20, 1)}, {kBlock, "block", block("onTap", 1)}};
    CCBNodeSpec item{"CCNode"};
    item.properties = {{kPosition, "position", position(5, 5, 2)}};
    menu.children = {item};

    CCBNodeSpec placeholder{"CCBFile"};
    // The placeholder names no/such.ccb and also carries a rotation of 90.
    placeholder.properties = {{kCCBFile, "ccbFile", cachedString("no/such.ccb")},
                              {kDegrees, "rotation", floatValue(90)}};
    placeholder.extraCount = 1;

    CCBNodeSpec root{"CCNode"};
    root.properties = {{kSize, "contentSize", size(320, 480, 0)}, {kString, "mood", cachedString("calm")}};
    root.extraCount = 1;
    // The root's children are written in the order layer, menu, placeholder.
    root.children = {layer, menu, placeholder};
    writer.writeNode(root);
    return writer.document();
}

}
