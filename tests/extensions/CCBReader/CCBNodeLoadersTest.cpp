// The default loaders: which class each name of the library makes, and for every loader the
// names it takes itself, the names it leaves to the loaders it derives from, and the names
// no loader of its chain takes.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBFile.h"
#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCBValue.h"
#include "CCBReader/CCControlButtonLoader.h"
#include "CCBReader/CCControlLoader.h"
#include "CCBReader/CCLabelBMFontLoader.h"
#include "CCBReader/CCLabelTTFLoader.h"
#include "CCBReader/CCLayerColorLoader.h"
#include "CCBReader/CCLayerGradientLoader.h"
#include "CCBReader/CCLayerLoader.h"
#include "CCBReader/CCMenuItemImageLoader.h"
#include "CCBReader/CCMenuItemLoader.h"
#include "CCBReader/CCMenuLoader.h"
#include "CCBReader/CCNodeLoader.h"
#include "CCBReader/CCParticleSystemQuadLoader.h"
#include "CCBReader/CCScale9SpriteLoader.h"
#include "CCBReader/CCScrollViewLoader.h"
#include "CCBReader/CCSpriteLoader.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "label_nodes/CCLabelBMFont.h"
#include "cocoa/CCPoolManager.h"
#include "label_nodes/CCLabelTTF.h"
#include "support/LayoutFixtures.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItemImage.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LogLines.h"
#include "support/ParticleBuffers.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

template <typename T>
bool is(CCObject* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

class NodeLoaders : public LayoutTextureTest
{
protected:
    // A 6 x 4 picture and a one-glyph bitmap font over it.
    void SetUp() override
    {
        LayoutTextureTest::SetUp();
        writeSolidPng("res/frame.png", 6, 4, 0xff0000ff);
        writeBundleFile("res/font.fnt",
                        "info face=\"Test\" size=32 padding=0,0,0,0\n"
                        "common lineHeight=32 base=26 scaleW=6 scaleH=4 pages=1\n"
                        "page id=0 file=\"frame.png\"\n"
                        "chars count=1\n"
                        "char id=65 x=0 y=0 width=6 height=4 xoffset=0 yoffset=0 xadvance=6 page=0\n");
    }

    void TearDown() override
    {
        // The font's configuration is kept by name; the next case's folder is another.
        CCLabelBMFont::purgeCachedData();
        LayoutTextureTest::TearDown();
    }
};

bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool sameColour(const ccColor4F& a, const float (&rgba)[4])
{
    return a.r == rgba[0] && a.g == rgba[1] && a.b == rgba[2] && a.a == rgba[3];
}

bool sameBlend(const ccBlendFunc& f, GLenum source, GLenum destination)
{
    return f.src == source && f.dst == destination;
}

// Whether a system's value and its variance are the two given.
std::function<bool(CCNode*)> valueAndVariance(float (CCParticleSystem::*value)(),
                                              float (CCParticleSystem::*variance)(), float expected,
                                              float expectedVariance)
{
    return [=](CCNode* n) {
        CCParticleSystem* system = static_cast<CCParticleSystem*>(n);
        return (system->*value)() == expected && (system->*variance)() == expectedVariance;
    };
}

typedef const ccColor4F& (CCParticleSystem::*ColourGetter)();

std::function<bool(CCNode*)> colourAndVariance(ColourGetter value, ColourGetter variance,
                                               const float (&expected)[4], const float (&expectedVariance)[4])
{
    return [=, &expected, &expectedVariance](CCNode* n) {
        CCParticleSystem* system = static_cast<CCParticleSystem*>(n);
        return sameColour((system->*value)(), expected) && sameColour((system->*variance)(), expectedVariance);
    };
}

float frameWidth(CCNode* image)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(image);
    return sprite ? sprite->getTextureRect().size.width : -1;
}

TEST_F(NodeLoaders, EachDefaultNameMakesItsClassThroughItsLoader)
{
    const struct
    {
        const char* name;
        std::function<bool(CCNodeLoader*)> loaderIs;
        const std::type_info& made;
    } cases[] = {
        {"CCNode", is<CCNodeLoader>, typeid(CCNode)},
        {"CCLayer", is<CCLayerLoader>, typeid(CCLayer)},
        {"CCLayerColor", is<CCLayerColorLoader>, typeid(CCLayerColor)},
        {"CCLayerGradient", is<CCLayerGradientLoader>, typeid(CCLayerGradient)},
        {"CCSprite", is<CCSpriteLoader>, typeid(CCSprite)},
        {"CCLabelBMFont", is<CCLabelBMFontLoader>, typeid(CCLabelBMFont)},
        {"CCLabelTTF", is<CCLabelTTFLoader>, typeid(CCLabelTTF)},
        {"CCScale9Sprite", is<CCScale9SpriteLoader>, typeid(CCScale9Sprite)},
        {"CCScrollView", is<CCScrollViewLoader>, typeid(CCScrollView)},
        {"CCBFile", is<CCBFileLoader>, typeid(CCBFile)},
        {"CCMenu", is<CCMenuLoader>, typeid(CCMenu)},
        // The two loaders that are only bases serve through their derived ones.
        {"CCMenuItemImage",
         [](CCNodeLoader* l) { return is<CCMenuItemImageLoader>(l) && is<CCMenuItemLoader>(l); },
         typeid(CCMenuItemImage)},
        {"CCControlButton",
         [](CCNodeLoader* l) { return is<CCControlButtonLoader>(l) && is<CCControlLoader>(l); },
         typeid(CCControlButton)},
        {"CCParticleSystemQuad", is<CCParticleSystemQuadLoader>, typeid(CCParticleSystemQuad)},
    };
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNodeLoader* loader = library->getCCNodeLoader(c.name);
        ASSERT_NE(nullptr, loader);
        EXPECT_TRUE(c.loaderIs(loader));
        // Under a plain root, as a placeholder can not be a document's root.
        CCNode* root = read(documentOf(CCBNodeSpec{"CCNode", {}, {CCBNodeSpec{c.name}}}));
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(1u, root->getChildrenCount());
        CCObject* node = root->getChildren()->objectAtIndex(0);
        EXPECT_EQ(c.made, typeid(*node));
    }
}

// Each case is a root record of the class holding the one property; the check reads the node.
TEST_F(NodeLoaders, EachLoaderTakesItsNamesAndLeavesTheRestToItsChain)
{
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1};
    const float variance[4] = {0, 0.5f, 0, 0.25f};
    const struct
    {
        const char* className;
        CCBPropertySpec property;
        std::function<bool(CCNode*)> check;
        // Whether no loader of the chain takes the name.
        bool unexpected;
    } cases[] = {
        // Layers, and through them menus.
        {"CCLayer", prop(kCCBPropTypeCheck, "isAccelerometerEnabled", check(true)),
         [](CCNode* n) { return static_cast<CCLayer*>(n)->isAccelerometerEnabled(); }, false},
        {"CCLayer", prop(kCCBPropTypeCheck, "isKeyboardEnabled", check(true)), [](CCNode*) { return true; }, false},
        {"CCMenu", prop(kCCBPropTypeCheck, "isTouchEnabled", check(false)),
         [](CCNode* n) { return !static_cast<CCMenu*>(n)->isTouchEnabled(); }, false},
        {"CCLayerColor", prop(kCCBPropTypeColor3, "color", color3(10, 20, 30)),
         [](CCNode* n) { return sameColour(static_cast<CCLayerColor*>(n)->getColor(), ccc3(10, 20, 30)); }, false},
        {"CCLayerColor", prop(kCCBPropTypeByte, "opacity", byte(99)),
         [](CCNode* n) { return static_cast<CCLayerColor*>(n)->getOpacity() == 99; }, false},
        {"CCLayerColor", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_ONE, GL_ONE)),
         [](CCNode* n) { return sameBlend(static_cast<CCLayerColor*>(n)->getBlendFunc(), GL_ONE, GL_ONE); }, false},
        {"CCLayerColor", prop(kCCBPropTypeCheck, "isTouchEnabled", check(true)),
         [](CCNode* n) { return static_cast<CCLayer*>(n)->isTouchEnabled(); }, false},
        {"CCLayerGradient", prop(kCCBPropTypeColor3, "startColor", color3(1, 2, 3)),
         [](CCNode* n) { return sameColour(static_cast<CCLayerGradient*>(n)->getStartColor(), ccc3(1, 2, 3)); }, false},
        {"CCLayerGradient", prop(kCCBPropTypeColor3, "endColor", color3(4, 5, 6)),
         [](CCNode* n) { return sameColour(static_cast<CCLayerGradient*>(n)->getEndColor(), ccc3(4, 5, 6)); }, false},
        {"CCLayerGradient", prop(kCCBPropTypeByte, "startOpacity", byte(7)),
         [](CCNode* n) { return static_cast<CCLayerGradient*>(n)->getStartOpacity() == 7; }, false},
        {"CCLayerGradient", prop(kCCBPropTypeByte, "endOpacity", byte(8)),
         [](CCNode* n) { return static_cast<CCLayerGradient*>(n)->getEndOpacity() == 8; }, false},
        {"CCLayerGradient", prop(kCCBPropTypePoint, "vector", point(0.5f, -1)),
         [](CCNode* n) { return static_cast<CCLayerGradient*>(n)->getVector().equals(CCPoint(0.5f, -1)); }, false},
        {"CCLayerGradient", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_ONE, GL_ZERO)),
         [](CCNode* n) { return sameBlend(static_cast<CCLayerGradient*>(n)->getBlendFunc(), GL_ONE, GL_ZERO); },
         false},
        // A gradient's loader derives from the layer's, not the colour layer's.
        {"CCLayerGradient", prop(kCCBPropTypeColor3, "color", color3(9, 9, 9)),
         [](CCNode*) { return true; }, true},
        // Sprites.
        {"CCSprite", prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png")),
         [](CCNode* n) { return frameWidth(n) == 6; }, false},
        {"CCSprite", prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/missing.png")),
         [](CCNode* n) { return frameWidth(n) == 0; }, false},
        {"CCSprite", prop(kCCBPropTypeFlip, "flip", flip(true, false)),
         [](CCNode* n) { return static_cast<CCSprite*>(n)->isFlipX() && !static_cast<CCSprite*>(n)->isFlipY(); },
         false},
        {"CCSprite", prop(kCCBPropTypeColor3, "color", color3(40, 50, 60)),
         [](CCNode* n) { return sameColour(static_cast<CCSprite*>(n)->getColor(), ccc3(40, 50, 60)); }, false},
        {"CCSprite", prop(kCCBPropTypeByte, "opacity", byte(33)),
         [](CCNode* n) { return static_cast<CCSprite*>(n)->getOpacity() == 33; }, false},
        {"CCSprite", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_SRC_ALPHA, GL_ONE)),
         [](CCNode* n) { return sameBlend(static_cast<CCSprite*>(n)->getBlendFunc(), GL_SRC_ALPHA, GL_ONE); }, false},
        {"CCSprite", prop(kCCBPropTypeCheck, "isTouchEnabled", check(true)), [](CCNode*) { return true; }, false},
        {"CCSprite", prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")), [](CCNode*) { return true; },
         true},
        // Bitmap-font labels.
        {"CCLabelBMFont", prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")),
         [](CCNode* n) { return std::string(static_cast<CCLabelBMFont*>(n)->getFntFile()) == "res/font.fnt"; },
         false},
        {"CCLabelBMFont", prop(kCCBPropTypeColor3, "color", color3(70, 80, 90)),
         [](CCNode* n) { return sameColour(static_cast<CCLabelBMFont*>(n)->getColor(), ccc3(70, 80, 90)); }, false},
        {"CCLabelBMFont", prop(kCCBPropTypeByte, "opacity", byte(44)),
         [](CCNode* n) { return static_cast<CCLabelBMFont*>(n)->getOpacity() == 44; }, false},
        {"CCLabelBMFont", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_ONE, GL_ONE)),
         [](CCNode* n) { return sameBlend(static_cast<CCLabelBMFont*>(n)->getBlendFunc(), GL_ONE, GL_ONE); }, false},
        {"CCLabelBMFont", prop(kCCBPropTypeFontTTF, "fontName", cachedString("Arial")), [](CCNode*) { return true; },
         true},
        // TTF labels.
        {"CCLabelTTF", prop(kCCBPropTypeFontTTF, "fontName", cachedString("Arial")),
         [](CCNode* n) { return std::string(static_cast<CCLabelTTF*>(n)->getFontName()) == "Arial"; }, false},
        {"CCLabelTTF", prop(kCCBPropTypeFloatScale, "fontSize", floatScale(26, kCCBScaleTypeMultiplyResolution)),
         [](CCNode* n) { return static_cast<CCLabelTTF*>(n)->getFontSize() == 26; }, false},
        {"CCLabelTTF", prop(kCCBPropTypeText, "string", cachedString("Hi")),
         [](CCNode* n) { return std::string(static_cast<CCLabelTTF*>(n)->getString()) == "Hi"; }, false},
        {"CCLabelTTF", prop(kCCBPropTypeSize, "dimensions", size(50, 50, kCCBSizeTypePercent)),
         [](CCNode* n) { return static_cast<CCLabelTTF*>(n)->getDimensions().equals(CCSize(240, 160)); }, false},
        {"CCLabelTTF", prop(kCCBPropTypeIntegerLabeled, "horizontalAlignment", integer(kCCTextAlignmentRight)),
         [](CCNode* n) { return static_cast<CCLabelTTF*>(n)->getHorizontalAlignment() == kCCTextAlignmentRight; },
         false},
        {"CCLabelTTF", prop(kCCBPropTypeIntegerLabeled, "verticalAlignment", integer(kCCVerticalTextAlignmentBottom)),
         [](CCNode* n) {
             return static_cast<CCLabelTTF*>(n)->getVerticalAlignment() == kCCVerticalTextAlignmentBottom;
         },
         false},
        {"CCLabelTTF", prop(kCCBPropTypeColor3, "color", color3(1, 1, 1)),
         [](CCNode* n) { return sameColour(static_cast<CCLabelTTF*>(n)->getColor(), ccc3(1, 1, 1)); }, false},
        {"CCLabelTTF", prop(kCCBPropTypeByte, "opacity", byte(5)),
         [](CCNode* n) { return static_cast<CCLabelTTF*>(n)->getOpacity() == 5; }, false},
        {"CCLabelTTF", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_ONE, GL_ZERO)),
         [](CCNode* n) { return sameBlend(static_cast<CCLabelTTF*>(n)->getBlendFunc(), GL_ONE, GL_ZERO); }, false},
        {"CCLabelTTF", prop(kCCBPropTypeIntegerLabeled, "lineBreak", integer(1)), [](CCNode*) { return true; }, true},
        {"CCLabelTTF", prop(kCCBPropTypeSize, "contentSize", size(12, 13, kCCBSizeTypeAbsolute)),
         [](CCNode* n) { return n->getContentSize().equals(CCSize(12, 13)); }, false},
        // Menu items: the image item's frames, then its base's names.
        {"CCMenuItemImage", prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/frame.png")),
         [](CCNode* n) { return frameWidth(static_cast<CCMenuItemImage*>(n)->getNormalImage()) == 6; }, false},
        {"CCMenuItemImage", prop(kCCBPropTypeSpriteFrame, "selectedSpriteFrame", cachedStrings("", "res/frame.png")),
         [](CCNode* n) { return frameWidth(static_cast<CCMenuItemImage*>(n)->getSelectedImage()) == 6; }, false},
        {"CCMenuItemImage", prop(kCCBPropTypeSpriteFrame, "disabledSpriteFrame", cachedStrings("", "res/frame.png")),
         [](CCNode* n) { return frameWidth(static_cast<CCMenuItemImage*>(n)->getDisabledImage()) == 6; }, false},
        {"CCMenuItemImage",
         prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/missing.png")),
         [](CCNode* n) { return static_cast<CCMenuItemImage*>(n)->getNormalImage() == nullptr; }, false},
        {"CCMenuItemImage", prop(kCCBPropTypeCheck, "isEnabled", check(false)),
         [](CCNode* n) { return !static_cast<CCMenuItemImage*>(n)->isEnabled(); }, false},
        // Nothing resolves the selector: the item keeps no target, and a tap does nothing.
        {"CCMenuItemImage", prop(kCCBPropTypeBlock, "block", block("onTap", kCCBTargetTypeOwner)),
         [](CCNode* n) {
             static_cast<CCMenuItemImage*>(n)->activate();
             return true;
         },
         false},
        {"CCMenuItemImage", prop(kCCBPropTypeSpriteFrame, "displayFrame", cachedStrings("", "res/frame.png")),
         [](CCNode*) { return true; }, true},
        // Particle systems.
        {"CCParticleSystemQuad", prop(kCCBPropTypeIntegerLabeled, "emitterMode", integer(kCCParticleModeRadius)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getEmitterMode() == kCCParticleModeRadius; },
         false},
        {"CCParticleSystemQuad", prop(kCCBPropTypePoint, "posVar", point(3, 4)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getPosVar().equals(CCPoint(3, 4)); }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypePoint, "gravity", point(0, -10)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getGravity().equals(CCPoint(0, -10)); }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypePoint, "anchorPoint", point(0, 1)),
         [](CCNode* n) { return n->getAnchorPoint().equals(CCPoint(0, 1)); }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloat, "emissionRate", floatValue(12)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getEmissionRate() == 12; }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloat, "duration", floatValue(-1)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getDuration() == -1; }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeInteger, "totalParticles", integer(0)),
         [](CCNode* n) { return static_cast<CCParticleSystem*>(n)->getTotalParticles() == 0; }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "life", floatPair(2, 0.5f)),
         valueAndVariance(&CCParticleSystem::getLife, &CCParticleSystem::getLifeVar, 2, 0.5f), false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "startSize", floatPair(8, 1)),
         valueAndVariance(&CCParticleSystem::getStartSize, &CCParticleSystem::getStartSizeVar, 8, 1), false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "endSpin", floatPair(90, 45)),
         valueAndVariance(&CCParticleSystem::getEndSpin, &CCParticleSystem::getEndSpinVar, 90, 45), false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "speed", floatPair(100, 10)),
         valueAndVariance(&CCParticleSystem::getSpeed, &CCParticleSystem::getSpeedVar, 100, 10), false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "rotatePerSecond", floatPair(30, 3)),
         valueAndVariance(&CCParticleSystem::getRotatePerSecond, &CCParticleSystem::getRotatePerSecondVar, 30, 3), false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeFloatVar, "lifetime", floatPair(1, 1)), [](CCNode*) { return true; },
         true},
        {"CCParticleSystemQuad", prop(kCCBPropTypeColor4FVar, "startColor", color4FVar(colour, variance)),
         colourAndVariance(&CCParticleSystem::getStartColor, &CCParticleSystem::getStartColorVar, colour, variance),
         false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeColor4FVar, "endColor", color4FVar(variance, colour)),
         colourAndVariance(&CCParticleSystem::getEndColor, &CCParticleSystem::getEndColorVar, variance, colour),
         false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeBlendmode, "blendFunc", blendFunc(GL_ONE, GL_ONE)),
         [](CCNode* n) { return sameBlend(static_cast<CCParticleSystem*>(n)->getBlendFunc(), GL_ONE, GL_ONE); }, false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeTexture, "texture", cachedString("res/frame.png")),
         [](CCNode* n) {
             CCTexture2D* texture = static_cast<CCParticleSystem*>(n)->getTexture();
             return texture && texture->getContentSize().width == 6;
         },
         false},
        {"CCParticleSystemQuad", prop(kCCBPropTypeTexture, "texture", cachedString("res/missing.png")),
         [](CCNode*) { return true; }, false},
        // Scroll views: "direction" is the only labelled integer.
        {"CCScrollView", prop(kCCBPropTypeIntegerLabeled, "orientation", integer(1)), [](CCNode*) { return true; },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " " + c.property.name);
        LogLines log;
        CCNode* node = read(documentOf(CCBNodeSpec{c.className, {c.property}}));
        ASSERT_NE(nullptr, node);
        EXPECT_TRUE(c.check(node));
        EXPECT_EQ(c.unexpected, anyLineHas(log.lines(), "Unexpected property: '" + c.property.name + "'!"));
    }
}

// Integer, Check, Float and String values that no loader takes are the node's custom
// properties, whatever its class; "tag" is taken.
TEST_F(NodeLoaders, UnknownPlainValuesBecomeCustomPropertiesOfTheClass)
{
    CCBNodeSpec sprite{"CCSprite",
                       {prop(kCCBPropTypeInteger, "hp", integer(3)), prop(kCCBPropTypeCheck, "boss", check(true)),
                        prop(kCCBPropTypeFloat, "speed", floatValue(1.5f)),
                        prop(kCCBPropTypeString, "kind", cachedString("slime")),
                        prop(kCCBPropTypeInteger, "tag", integer(12))}};
    LogLines log;
    CCNode* node = read(documentOf(sprite));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(12, node->getTag());
    EXPECT_FALSE(anyLineHas(log.lines(), "Unexpected property"));
    CCDictionary* custom =
        CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getCCNodeLoader("CCSprite")->getCustomProperties();
    EXPECT_EQ(4u, custom->count());
    EXPECT_EQ(3, static_cast<CCBValue*>(custom->objectForKey("hp"))->getIntValue());
    EXPECT_TRUE(static_cast<CCBValue*>(custom->objectForKey("boss"))->getBoolValue());
    EXPECT_FLOAT_EQ(1.5f, static_cast<CCBValue*>(custom->objectForKey("speed"))->getFloatValue());
    EXPECT_EQ(nullptr, custom->objectForKey("tag"));
}

// Labels whose boxes are far larger than their text, or set again and again: each label
// holds a texture of its text only, its size the whole box.
TEST_F(NodeLoaders, LabelsWithHugeBoxesCostWhatTheirTextNeeds)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        CCSize box;
    } cases[] = {
        {"four boxes of 8192", boxedLabelsDocument(4, 8192), CCSize(8192, 8192)},
        {"a box set ten times", changingBoxLabelDocument(10, 8192), CCSize(8183, 8192)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* root = read(c.document);
        ASSERT_NE(nullptr, root);
        std::vector<CCLabelTTF*> labels;
        if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(root))
        {
            labels.push_back(label);
        }
        CCObject* child = nullptr;
        CCARRAY_FOREACH(root->getChildren(), child)
        {
            labels.push_back(static_cast<CCLabelTTF*>(child));
        }
        ASSERT_FALSE(labels.empty());
        for (CCLabelTTF* label : labels)
        {
            EXPECT_TRUE(label->getContentSize().equals(c.box));
            EXPECT_LT(label->getTexture()->getPixelsWide(), 256u);
            EXPECT_LT(label->getTexture()->getPixelsHigh(), 256u);
        }
    }
}

// Labels rendering large text, the same label rendered again and again, particle systems
// of many particles, properties set again and again on a label of many glyphs: a few bytes
// of a record each, megabytes of text, buffers or glyph quads.
TEST_F(NodeLoaders, ReadsWhoseLabelsAndParticlesCostPastTheBudgetFailWithOneLine)
{
    auto label = [](std::vector<float> fontSizes) {
        CCBNodeSpec node{"CCLabelTTF", {prop(kCCBPropTypeText, "string", cachedString("Hi"))}};
        for (float fontSize : fontSizes)
        {
            node.properties.push_back(prop(kCCBPropTypeFloatScale, "fontSize", floatScale(fontSize, 0)));
        }
        return node;
    };
    auto rootOf = [](std::vector<CCBNodeSpec> children) { return CCBNodeSpec{"CCNode", {}, std::move(children)}; };
    // What a document is charged once the faces and textures it takes are open and loaded
    // (a later label or system opens and loads none).
    std::vector<std::string> lines;
    auto costOf = [this, &lines](const std::vector<uint8_t>& document) {
        writeLayout("costly.ccbi", document);
        unsigned long long cost = 0;
        for (int read = 0; read < 2; ++read)
        {
            EXPECT_NE(nullptr, readFile("costly", &lines));
            cost = lastReader()->getCostBytes();
            CCPoolManager::sharedPoolManager()->pop();
        }
        return cost;
    };
    // Labels of large text, their bitmaps above all, and renders of one, past the budget.
    const size_t largeLabels = static_cast<size_t>(CCBReader::kMaxNodeCostBytes / costOf(documentOf(label({900})))) + 1;
    std::vector<float> fontSizes;
    for (size_t i = 0; i < largeLabels; ++i)
    {
        fontSizes.push_back(900.0f + static_cast<float>(i));
    }
    auto particles = [](int count) {
        return CCBNodeSpec{"CCParticleSystemQuad", {prop(kCCBPropTypeInteger, "totalParticles", integer(count))}};
    };
    // Systems at the particle lists' cap that the budget holds, and a count grown by 32 (so
    // staying below the cap) so often that the buffers it replaces and holds pass it.
    const int fullSystems = static_cast<int>(CCBReader::kMaxNodeCostBytes / costOf(documentOf(particles(16384))));
    // A system is made holding the buffers of kDefaultParticles; a count above those it holds
    // replaces them.
    const int growth = 32;
    const unsigned long long systemMade = costOf(documentOf(CCBNodeSpec{"CCParticleSystemQuad"})) -
                                          CCParticleSystem::kDefaultParticles * CCBReader::kParticleCostBytes;
    auto grownCost = [&](int growths) {
        unsigned long long held = CCParticleSystem::kDefaultParticles;
        unsigned long long replaced = 0;
        for (int i = 1; i <= growths; ++i)
        {
            const unsigned long long count = 1ull * growth * i;
            replaced += count > held ? held : 0;
            held = std::max(held, count);
        }
        return systemMade + (replaced + held) * CCBReader::kParticleCostBytes;
    };
    int growths = 1;
    while (grownCost(growths) <= CCBReader::kMaxNodeCostBytes)
    {
        ++growths;
    }
    // A sub-document of 64 systems of no particles, each made holding its buffers, placed
    // 120 times (2 KiB): 7,680 systems, within the node budget.
    writeLayout("systems.ccbi", documentOf(rootOf(std::vector<CCBNodeSpec>(64, particles(0)))));
    // A bitmap-font label of 8,000 glyphs, then properties of the type given, each set again.
    const int glyphs = 8000;
    auto glyphLabel = [glyphs](int type, const char* name, CCBValueWriter value, int times) {
        CCBNodeSpec node{"CCLabelBMFont",
                         {prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")),
                          prop(kCCBPropTypeText, "string", cachedString(std::string(glyphs, 'A')))}};
        node.properties.insert(node.properties.end(), static_cast<size_t>(times), prop(type, name, value));
        return node;
    };
    // Settings of the text a label of that many glyphs may take, and one more: each touches
    // every glyph and lays out the text it replaces, then the new one (the first replaces
    // none); a colour touches every glyph.
    const unsigned long long perText =
        glyphs * (CCBReader::kPropertyBytesPerChild + 2 * CCBReader::kLayoutBytesPerCharacter);
    const unsigned long long firstText = glyphs * (CCBReader::kPropertyBytesPerChild + CCBReader::kLayoutBytesPerCharacter);
    // The label itself pays for being made.
    const unsigned long long labelBudget = CCBReader::kMaxNodeCostBytes - CCBReader::kBitmapFontLabelMadeBytes;
    const int settings = 1 + static_cast<int>((labelBudget - firstText) / perText);
    const int colours = static_cast<int>(CCBReader::kMaxNodeCostBytes / (glyphs * CCBReader::kPropertyBytesPerChild));
    const CCBValueWriter text = cachedString(std::string(glyphs, 'A'));
    // Characters the font has no glyph for make and touch nothing, but are laid out all the
    // same: the text it replaces, then the new one. One setting past the budget.
    const std::string glyphless(glyphs, 'Z');
    const int glyphlessSettings =
        2 + static_cast<int>((labelBudget - glyphs * CCBReader::kLayoutBytesPerCharacter) /
                             (2 * glyphs * CCBReader::kLayoutBytesPerCharacter));
    const CCBNodeSpec smallBitmapFontLabel{"CCLabelBMFont",
                                           {prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt")),
                                            prop(kCCBPropTypeText, "string", cachedString("A"))}};
    // Image menu items of three frames (their three sprites made beside them) pay for being
    // made: as many as the budget holds read, one more is refused.
    const CCBNodeSpec menuItem{"CCMenuItemImage",
                               {prop(kCCBPropTypeSpriteFrame, "normalSpriteFrame", cachedStrings("", "res/frame.png")),
                                prop(kCCBPropTypeSpriteFrame, "selectedSpriteFrame", cachedStrings("", "res/frame.png")),
                                prop(kCCBPropTypeSpriteFrame, "disabledSpriteFrame", cachedStrings("", "res/frame.png"))}};
    const size_t fullMenuItems = static_cast<size_t>(CCBReader::kMaxNodeCostBytes / costOf(documentOf(menuItem)));
    const CCBNodeSpec smallLabel{"CCLabelTTF",
                                 {prop(kCCBPropTypeText, "string", cachedString("A")),
                                  prop(kCCBPropTypeFloatScale, "fontSize", floatScale(12, 0))}};
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        bool read;
    } cases[] = {
        {"a long bitmap-font text set again and again", documentOf(glyphLabel(kCCBPropTypeText, "string", text, settings)),
         false},
        {"a colour set again and again on many glyphs",
         documentOf(glyphLabel(kCCBPropTypeColor3, "color", color3(1, 2, 3), colours)), false},
        {"a long bitmap-font text set again as often as the budget holds",
         documentOf(glyphLabel(kCCBPropTypeText, "string", text, settings - 1)), true},
        {"a long text without glyphs set again and again",
         bitmapFontTextSetAgainDocument("res/font.fnt", glyphless, glyphlessSettings), false},
        {"a long text without glyphs set as often as the budget holds",
         bitmapFontTextSetAgainDocument("res/font.fnt", glyphless, glyphlessSettings - 1), true},
        {"labels of large text", documentOf(rootOf(std::vector<CCBNodeSpec>(largeLabels, label({900})))), false},
        {"a label rendered again and again", documentOf(label(fontSizes)), false},
        {"many particle systems",
         documentOf(rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(fullSystems) + 1, particles(16384)))), false},
        {"two labels of large text", documentOf(rootOf(std::vector<CCBNodeSpec>(2, label({900})))), true},
        {"as many particle systems as the budget holds",
         documentOf(rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(fullSystems), particles(16384)))), true},
        // Each larger count allocates the buffers again.
        {"a particle count grown again and again", growingParticlesDocument(growths, growth), false},
        {"a particle count grown as often as the budget holds", growingParticlesDocument(growths - 1, growth), true},
        {"a particle count grown a few times", growingParticlesDocument(4, 4000), true},
        {"systems of no particles placed again and again", placeholdersDocument("systems", 120), false},
        // Nodes of a kind costly to make, a few bytes each: 3.9 KiB of bitmap-font labels
        // took 3.5-3.8 s and 472 MiB, 7.3 KiB of TTF labels 2.2-2.7 s, 3.6 KiB of buttons
        // 1.9-2.4 s.
        {"16,000 bitmap-font labels of one glyph",
         documentOf(rootOf(std::vector<CCBNodeSpec>(16000, smallBitmapFontLabel))),
         false},
        {"as many image menu items as the budget holds", documentOf(rootOf(std::vector<CCBNodeSpec>(fullMenuItems, menuItem))),
         true},
        {"image menu items past the budget", documentOf(rootOf(std::vector<CCBNodeSpec>(fullMenuItems + 1, menuItem))),
         false},
        {"30,720 TTF labels of one character", documentOf(rootOf(std::vector<CCBNodeSpec>(30720, smallLabel))), false},
        {"16,000 control buttons titled in one character",
         documentOf(rootOf(std::vector<CCBNodeSpec>(
             16000, CCBNodeSpec{"CCControlButton", {prop(kCCBPropTypeString, "title|1", cachedString("A"))}}))),
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("costly.ccbi", c.document);
        CCNode* node = readFile("costly", &lines);
        EXPECT_EQ(c.read, node != nullptr);
        if (!c.read)
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/costly.ccbi costs more than"), std::string::npos) << lines[0];
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}


// A system is made holding the buffers of the default count, and a smaller count keeps them:
// it pays for them whatever count its record sets. (A sub-document of 64 systems of no
// particles placed 60 times, 1.4 KiB in all, was read charged nothing while it held 200 MiB.)
TEST_F(NodeLoaders, ParticleSystemsPayForTheBuffersTheyHoldWhateverTheirCount)
{
    std::vector<std::string> lines;
    auto costOf = [this, &lines](const CCBNodeSpec& system) {
        writeLayout("system.ccbi", documentOf(CCBNodeSpec{"CCNode", {}, {system}}));
        EXPECT_NE(nullptr, readFile("system", &lines));
        const unsigned long long cost = lastReader()->getCostBytes();
        CCPoolManager::sharedPoolManager()->pop();
        return cost;
    };
    const unsigned long long made = costOf(CCBNodeSpec{"CCParticleSystemQuad"});
    EXPECT_GE(made, CCParticleSystem::kDefaultParticles * CCBReader::kParticleCostBytes);
    for (int count : {0, 1, 149})
    {
        SCOPED_TRACE(count);
        EXPECT_GE(costOf(CCBNodeSpec{"CCParticleSystemQuad", {prop(kCCBPropTypeInteger, "totalParticles", integer(count))}}),
                  made);
    }
    // A system of the most particles holds, once it has played a frame, its records, quads
    // and indices and the driver's copies of its quads and indices: its read paid for all.
    writeLayout("system.ccbi",
                documentOf(CCBNodeSpec{"CCNode",
                                       {},
                                       {CCBNodeSpec{"CCParticleSystemQuad",
                                                    {prop(kCCBPropTypeInteger, "totalParticles", integer(16384)),
                                                     prop(kCCBPropTypeTexture, "texture", cachedString("res/frame.png"))}}}}));
    CCNode* root = readFile("system", &lines);
    ASSERT_NE(nullptr, root);
    const unsigned long long charged = lastReader()->getCostBytes();
    CCParticleSystemQuad* system = static_cast<CCParticleSystemQuad*>(root->getChildren()->objectAtIndex(0));
    system->update(1.0f / 60);
    const lantern_test::ParticleBufferBytes bytes = lantern_test::particleBufferBytes(system);
    EXPECT_EQ(16384 * sizeof(ccV3F_C4B_T2F_Quad), bytes.driverQuads);
    EXPECT_EQ(16384 * 6 * sizeof(GLushort), bytes.driverIndices);
    EXPECT_GE(charged, bytes.held + bytes.driverQuads + bytes.driverIndices);
    CCPoolManager::sharedPoolManager()->pop();
}

// A level as a game ships it, a few dozen textured systems of 1,000 to 16,384 particles
// (rain, fire, explosions), reads within four fifths of the budget.
TEST_F(NodeLoaders, ALevelOfAFewDozenParticleSystemsReadsWithinFourFifthsOfTheBudget)
{
    auto system = [](int particles) {
        return CCBNodeSpec{"CCParticleSystemQuad",
                           {prop(kCCBPropTypeInteger, "totalParticles", integer(particles)),
                            prop(kCCBPropTypeFloat, "emissionRate", floatValue(static_cast<float>(particles) / 2)),
                            prop(kCCBPropTypeFloatVar, "life", floatPair(2, 0.5f)),
                            prop(kCCBPropTypeTexture, "texture", cachedString("res/frame.png"))}};
    };
    auto levelOf = [&system](std::vector<std::pair<int, int>> systemsOfParticles) {
        CCBNodeSpec root{"CCNode"};
        for (const auto& group : systemsOfParticles)
        {
            root.children.insert(root.children.end(), static_cast<size_t>(group.first), system(group.second));
        }
        return documentOf(root);
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        int systems;
    } cases[] = {
        {"40 systems of 1,000 and 4 of 16,384", levelOf({{40, 1000}, {4, 16384}}), 44},
        {"8 systems of 1,000, 8 of 4,000, 4 of 8,000 and 4 of 16,384",
         levelOf({{8, 1000}, {8, 4000}, {4, 8000}, {4, 16384}}), 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("level.ccbi", c.document);
        std::vector<std::string> lines;
        CCNode* node = readFile("level", &lines);
        ASSERT_NE(nullptr, node);
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(c.systems, static_cast<int>(node->getChildrenCount()));
        EXPECT_LE(lastReader()->getCostBytes(), CCBReader::kMaxNodeCostBytes / 5 * 4);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// What a game ships reads within the budget: TTF labels of long text drawn whole in a box 600
// wide at the sizes games use (8,000 characters at 32 px are taller than a text bitmap may be), particle systems at the particle lists' cap, nine-slice panels filling
// the node budget.
TEST_F(NodeLoaders, HonestLabelsParticlesAndPanelsOfTheSizeAGameShipsRead)
{
    auto rootOf = [](std::vector<CCBNodeSpec> children) { return CCBNodeSpec{"CCNode", {}, std::move(children)}; };
    const CCBNodeSpec system{"CCParticleSystemQuad", {prop(kCCBPropTypeInteger, "totalParticles", integer(16384))}};
    const CCBNodeSpec panel{"CCScale9Sprite",
                            {prop(kCCBPropTypeSpriteFrame, "spriteFrame", cachedStrings("", "res/frame.png"))}};
    const int panels = (CCBReader::kMaxNodes - 1) / static_cast<int>(1 + CCScale9SpriteLoader::kNodesPerFrame);
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        int nodes;
    } cases[] = {
        {"a TTF label of 8,000 characters at 12 px", textLabelsDocument(1, wordsOf('a', 8000), 600, 0, 12), 2},
        {"a TTF label of 8,000 characters at 20 px", textLabelsDocument(1, wordsOf('a', 8000), 600, 0, 20), 2},
        {"twenty TTF labels of 1,000 characters at 12 px", textLabelsDocument(20, wordsOf('a', 1000), 600, 0, 12), 21},
        {"twenty TTF labels of 1,000 characters at 20 px", textLabelsDocument(20, wordsOf('a', 1000), 600, 0, 20), 21},
        {"twenty TTF labels of 1,000 characters at 32 px", textLabelsDocument(20, wordsOf('a', 1000), 600, 0, 32), 21},
        {"eight particle systems of 16,384 particles", documentOf(rootOf(std::vector<CCBNodeSpec>(8, system))), 9},
        {"nine-slice panels filling the node budget",
         documentOf(rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(panels), panel))),
         1 + panels * static_cast<int>(1 + CCScale9SpriteLoader::kNodesPerFrame)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("honest.ccbi", c.document);
        std::vector<std::string> lines;
        CCNode* node = readFile("honest", &lines);
        ASSERT_NE(nullptr, node);
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(c.nodes, nodesUnder(node));
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A TTF label lays out its whole text at each render, whatever its box shows: a long text
// set, or rendered again by a new font size or box, again and again pays for each render,
// and the render that would pass the budget fails the read before it is made. A text set
// a few times reads and shows the last one.
TEST_F(NodeLoaders, TTFLabelsPayForTheTextEachRenderLaysOut)
{
    const int length = 8000;
    // Renders of the text the budget holds.
    const int renders = static_cast<int>(CCBReader::kMaxNodeCostBytes / (length * CCBReader::kRenderBytesPerCharacter));
    const struct
    {
        const char* name;
        LabelChange change;
        int length;
        int times;
        bool read;
    } cases[] = {
        {"a long text set again and again", LabelChange::Text, length, renders, false},
        {"a long text's font size set again and again", LabelChange::FontSize, length, renders, false},
        {"a long text's box set again and again", LabelChange::Box, length, renders, false},
        {"a long text set again as often as the budget holds", LabelChange::Text, length, renders - 1, true},
        {"a short text set a few times", LabelChange::Text, 200, 3, true},
        {"a short text's font size set a few times", LabelChange::FontSize, 200, 3, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("label.ccbi", labelChangedAgainDocument(c.change, c.length, c.times));
        std::vector<std::string> lines;
        const unsigned long long laidOutBefore = CCLabelTTF::textLaidOut().characters;
        CCNode* node = readFile("label", &lines);
        EXPECT_LE(CCLabelTTF::textLaidOut().characters - laidOutBefore,
                  CCBReader::kMaxNodeCostBytes / CCBReader::kRenderBytesPerCharacter);
        EXPECT_EQ(c.read, node != nullptr);
        if (!c.read)
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/label.ccbi costs more than"), std::string::npos) << lines[0];
        }
        else if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node))
        {
            // A text alternating between two shows the second after an odd number of settings.
            const std::string shown = label->getString();
            EXPECT_EQ(static_cast<size_t>(c.length), shown.size());
            EXPECT_EQ(c.change == LabelChange::Text && c.times % 2 ? 'b' : 'a', shown[0]);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Each glyph of a bitmap-font label is a node: a long text in many labels, or in labels of a
// sub-document named many times, is past the node budget. A label set again reuses its glyphs.
TEST_F(NodeLoaders, GlyphsOfBitmapFontLabelsCountAgainstTheNodeBudget)
{
    const int budget = CCBReader::kMaxNodes;
    auto labelOf = [](std::vector<int> lengths) {
        CCBNodeSpec label{"CCLabelBMFont", {prop(kCCBPropTypeFntFile, "fntFile", cachedString("res/font.fnt"))}};
        for (int length : lengths)
        {
            label.properties.push_back(
                prop(kCCBPropTypeText, "string", cachedString(std::string(static_cast<size_t>(length), 'A'))));
        }
        return label;
    };
    auto rootOf = [](std::vector<CCBNodeSpec> children) { return CCBNodeSpec{"CCNode", {}, std::move(children)}; };
    writeLayout("labels.ccbi", bitmapFontLabelsDocument(10, "res/font.fnt", std::string(100, 'A')));
    const CCBNodeSpec placeholder{"CCBFile", {prop(kCCBPropTypeCCBFile, "ccbFile", cachedString("labels"))}};
    // The most glyphs one label shows (its batch's quads are indexed by 16 bits): the budget
    // takes two labels.
    const int kLongest = 16384;
    // Placeholders of the sub-document (a root and ten labels of 100 glyphs) the budget holds.
    const int namings = (budget - 1) / (1 + 10 * 101);
    const struct
    {
        const char* name;
        CCBNodeSpec root;
        int nodes;  // 0: the read fails
    } cases[] = {
        {"two labels of the whole budget", rootOf({labelOf({kLongest}), labelOf({budget - 3 - kLongest})}), budget},
        {"one glyph more", rootOf({labelOf({kLongest}), labelOf({budget - 2 - kLongest})}), 0},
        {"a text as long as the budget", rootOf({labelOf({budget})}), 0},
        {"a long text in many labels", rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(budget / 400 + 1), labelOf({400}))), 0},
        {"a sub-document of labels named once too often", rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(namings + 1), placeholder)), 0},
        {"a sub-document of labels named as often as it fits", rootOf(std::vector<CCBNodeSpec>(static_cast<size_t>(namings), placeholder)),
         1 + namings * (1 + 10 * 101)},
        {"a label set again and again", labelOf({3000, 2000, 3000, 2500, 3000}), 1 + 3000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("glyphs.ccbi", documentOf(c.root));
        std::vector<std::string> lines;
        const unsigned long long glyphsBefore = CCLabelBMFont::glyphsMade();
        CCNode* node = readFile("glyphs", &lines);
        // A text that can not fit is refused before its glyphs are made.
        EXPECT_LE(CCLabelBMFont::glyphsMade() - glyphsBefore, static_cast<unsigned long long>(budget));
        if (c.nodes == 0)
        {
            EXPECT_EQ(nullptr, node);
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/glyphs.ccbi makes more than"), std::string::npos) << lines[0];
        }
        else
        {
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(c.nodes, nodesUnder(node));
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// Each frame a nine-slice sprite is given makes its batch node and nine parts anew, and a
// button's background frame a nine-slice sprite of its own: a frame set again and again is
// past the node budget; set a few times, the panel holds its last slicing only, and the read
// was charged the work of each.
TEST_F(NodeLoaders, NineSliceFramesCountAgainstTheNodeBudget)
{
    const int budget = CCBReader::kMaxNodes;
    // One slicing past the budget.
    const int slicings = budget / static_cast<int>(CCScale9SpriteLoader::kNodesPerFrame) + 1;
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        int nodes;  // 0: the read fails
    } cases[] = {
        {"a panel's frame set again and again",
         frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "res/frame.png", slicings), 0},
        {"a panel's frame set a few times", frameSetAgainDocument("CCScale9Sprite", "spriteFrame", "res/frame.png", 3),
         1 + 10},
        {"a button's background set again and again",
         frameSetAgainDocument("CCControlButton", "backgroundSpriteFrame|1", "res/frame.png", slicings), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("panel.ccbi", c.document);
        std::vector<std::string> lines;
        CCNode* node = readFile("panel", &lines);
        if (c.nodes == 0)
        {
            EXPECT_EQ(nullptr, node);
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/panel.ccbi makes more than"), std::string::npos) << lines[0];
        }
        else
        {
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(c.nodes, nodesUnder(node));
            EXPECT_GE(lastReader()->getCostBytes(), 3 * CCBReader::kSlicingCostBytes);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

}
}
