#include "support/LayoutFixtures.h"

#include "support/CCBWriter.h"

namespace lantern_test {

using namespace ccbvalue;

namespace {

// Property type codes of the format.
enum
{
    kPosition = 0,
    kSize = 1,
    kPoint = 2,
    kScaleLock = 4,
    kDegrees = 5,
    kInteger = 6,
    kFloat = 7,
    kCheck = 9,
    kSpriteFrame = 10,
    kByte = 12,
    kColor3 = 13,
    kFntFile = 17,
    kText = 18,
    kFontTTF = 19,
    kBlock = 21,
    kCCBFile = 23,
    kString = 24,
    kFloatScale = 26,
    kFloatXY = 27
};

std::vector<uint8_t> documentOf(const CCBNodeSpec& root)
{
    CCBWriter writer;
    writer.writeSequences({}, -1).writeNode(root);
    return writer.document();
}

CCBNodeSpec labelOf(const std::vector<CCBPropertySpec>& boxes)
{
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
    root.children.assign(static_cast<size_t>(count),
                         CCBNodeSpec{"CCBFile", {CCBPropertySpec(kCCBFile, "ccbFile", cachedString(file))}});
    return documentOf(root);
}

std::vector<uint8_t> effectsDocument(const std::vector<std::string>& files, float spacing)
{
    CCBSequenceSpec sequence{spacing * static_cast<float>(files.size()) + 1, "effects", 0, -1, {}, {}};
    for (size_t i = 0; i < files.size(); ++i)
    {
        sequence.sounds.push_back(CCBSoundKeyframeSpec{spacing * static_cast<float>(i), files[i], 1, 0, 1});
    }
    CCBWriter writer;
    writer.writeSequences({sequence}, 0);
    writer.writeNode(CCBNodeSpec{"CCNode"});
    return writer.document();
}

std::vector<uint8_t> treeDocument(int children)
{
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(children), CCBNodeSpec{"CCNode"});
    return documentOf(root);
}

std::vector<uint8_t> spritesDocument(const std::vector<std::string>& files)
{
    CCBNodeSpec root{"CCNode"};
    for (const std::string& file : files)
    {
        root.children.push_back(CCBNodeSpec{"CCSprite", {CCBPropertySpec(kSpriteFrame, "displayFrame",
                                                                         cachedStrings("", file))}});
    }
    return documentOf(root);
}

std::vector<uint8_t> boxedLabelsDocument(int labels, float boxSide)
{
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(labels),
                         labelOf({CCBPropertySpec(kSize, "dimensions", size(boxSide, boxSide, 0))}));
    return documentOf(root);
}

std::vector<uint8_t> changingBoxLabelDocument(int changes, float boxSide)
{
    std::vector<CCBPropertySpec> boxes;
    for (int i = 0; i < changes; ++i)
    {
        boxes.emplace_back(kSize, "dimensions", size(boxSide - static_cast<float>(i), boxSide, 0));
    }
    return documentOf(labelOf(boxes));
}

std::vector<uint8_t> bitmapFontLabelsDocument(int count, const std::string& fntFile, const std::string& text)
{
    CCBNodeSpec label{"CCLabelBMFont"};
    label.properties = {{kFntFile, "fntFile", cachedString(fntFile)}, {kText, "string", cachedString(text)}};
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(count), label);
    return documentOf(root);
}

std::vector<uint8_t> bitmapFontTextSetAgainDocument(const std::string& fntFile, const std::string& text, int times)
{
    CCBNodeSpec label{"CCLabelBMFont"};
    label.properties = {{kFntFile, "fntFile", cachedString(fntFile)}};
    label.properties.insert(label.properties.end(), static_cast<size_t>(times), {kText, "string", cachedString(text)});
    return documentOf(label);
}

std::vector<uint8_t> colourSegmentLabelsDocument(int count, int segments)
{
    std::string markup;
    for (int i = 0; i < segments; ++i)
    {
        markup += "#c00FF00";
    }
    CCBNodeSpec label{"CCMultiColorLabelTTF"};
    label.properties = {{kText, "string", cachedString(markup)}};
    CCBNodeSpec root{"CCNode"};
    root.children.assign(static_cast<size_t>(count), label);
    return documentOf(root);
}

std::vector<uint8_t> richLayoutDocument()
{
    CCBWriter writer;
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
    menu.properties = {{kPosition, "position", position(10, 20, 1)}, {kBlock, "block", block("onTap", 1)}};
    CCBNodeSpec item{"CCNode"};
    item.properties = {{kPosition, "position", position(5, 5, 2)}};
    menu.children = {item};

    CCBNodeSpec placeholder{"CCBFile"};
    placeholder.properties = {{kCCBFile, "ccbFile", cachedString("no/such.ccb")},
                              {kDegrees, "rotation", floatValue(90)}};
    placeholder.extraCount = 1;

    CCBNodeSpec root{"CCNode"};
    root.properties = {{kSize, "contentSize", size(320, 480, 0)}, {kString, "mood", cachedString("calm")}};
    root.extraCount = 1;
    root.children = {layer, menu, placeholder};
    writer.writeNode(root);
    return writer.document();
}

}
