// The proxy's node utilities as scripts call them: deep copies, property copies by type
// name, and the label and particle fixes applied after loading.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>

#include "CCBProxy.h"
#include "CCFanSprite.h"
#include "CCMultiColorLabelTTF.h"
#include "CCScrollMenu.h"
#include "CCSoundMenuItemImage.h"
#include "LuaProxyFixture.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "menu_nodes/CCMenuItemImage.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCSprite.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;

namespace lantern_test {
namespace {

// Gives the child at the given position in the node's children array, cast to CCNode; callers
// assert the child count first, so the index is always inside the array.
CCNode* childAt(CCNode* node, unsigned int index)
{
    return static_cast<CCNode*>(node->getChildren()->objectAtIndex(index));
}

// Sets the tag and hands back the same pointer with its own static type, so a freshly created node
// can be tagged inside an addChild call or an initialiser without a named local.
template <typename T>
T* withTag(T* node, int tag)
{
    node->setTag(tag);
    return node;
}

// Fixture whose helpers hand native nodes to Lua as globals and read Lua results back as native
// objects.
class ProxyNodes : public LuaProxyTest
{
protected:
    // Evaluates a Lua expression into the global "picked" and returns that global as a native
    // object.
    CCObject* globalObjectOf(const std::string& expression)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void; on a script error the test is marked failed and whatever "picked" holds
        // is still returned.
        EXPECT_EQ(run("picked = " + expression), "");
        return objectNamed("picked");
    }

    // A 16 x 16 picture under the bundle, for sprites that need a texture.
    void writePicture(const std::string& relativePath)
    {
        // The picture only has to exist and load; its content is never checked.
        RGBAImage picture;
        picture.width = 16;
        picture.height = 16;
        // Four bytes a pixel: 16 * 16 * 4 = 1024 bytes, each one set to 200.
        picture.pixels.assign(16 * 16 * 4, 200);
        // A fatal failure here leaves only this helper; the caller goes on, and a picture that was
        // not written surfaces as a null fan at the source check.
        ASSERT_TRUE(writePng(picture, m_folders.writeBundleFile(relativePath, "")));
    }

    // The copy that CCBProxy:copyNode gives to Lua for the node.
    CCNode* copyFromLua(CCNode* node)
    {
        // Published under the base type "CCNode", so copyNode has to find the node's real class
        // from the object itself; the dynamic_casts in the checks depend on that.
        setGlobalObject("source", node, "CCNode");
        EXPECT_EQ(run("copy = CCBProxy:copyNode(source)"), "");
        // The result is whatever Lua stored in "copy", null if copyNode gave nil.
        return static_cast<CCNode*>(objectNamed("copy"));
    }
};

// Each case builds a source node, copies it through Lua and checks which class, properties and
// children the copy keeps.
TEST_F(ProxyNodes, CopyNodeCopiesByTheNodesClass)
{
    const struct
    {
        const char* title;
        std::function<CCNode*()> make;
        std::function<void(CCNode*)> check;
    } cases[] = {
        {"a sprite with two sprite children",
         [] {
             CCSprite* sprite = withTag(CCSprite::create(), 9);
             sprite->setOpacity(100);
             sprite->addChild(withTag(CCSprite::create(), 2));
             sprite->addChild(withTag(CCSprite::create(), 1));
             return sprite;
         },
         [](CCNode* copy) {
             // A sprite copies as a sprite and keeps opacity, tag and its sprite children.
             CCSprite* sprite = dynamic_cast<CCSprite*>(copy);
             ASSERT_NE(sprite, nullptr);
             EXPECT_EQ(sprite->getOpacity(), 100);
             EXPECT_EQ(sprite->getTag(), 9);
             ASSERT_EQ(copy->getChildrenCount(), 2u);
             // In child order.
             EXPECT_EQ(childAt(copy, 0)->getTag(), 2);
             EXPECT_EQ(childAt(copy, 1)->getTag(), 1);
             EXPECT_NE(dynamic_cast<CCSprite*>(childAt(copy, 0)), nullptr);
         }},
        {"a bitmap-font label with a child",
         [] {
             CCLabelBMFont* label = CCLabelBMFont::create();
             label->addChild(CCNode::create());
             label->setOpacity(50);
             return label;
         },
         [](CCNode* copy) {
             CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(copy);
             ASSERT_NE(label, nullptr);
             // A bitmap-font label copy keeps its opacity but has an empty string and drops the
             // source's child.
             EXPECT_STREQ(label->getString(), "");
             EXPECT_EQ(label->getOpacity(), 50);
             EXPECT_EQ(copy->getChildrenCount(), 0u);
         }},
        {"a TTF label",
         [] {
             CCLabelTTF* label = CCLabelTTF::create("copied", "Helvetica", 18);
             label->setDimensions(CCSize(60, 30));
             return label;
         },
         [](CCNode* copy) {
             CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(copy);
             ASSERT_NE(label, nullptr);
             EXPECT_STREQ(label->getString(), "copied");
             EXPECT_EQ(label->getFontSize(), 18);
             // A TTF label keeps its text, font size and the 60 x 60 / 60 x 30 box it was laid out
             // in; here the box is 60 wide and 30 high.
             EXPECT_TRUE(label->getDimensions().equals(CCSize(60, 30)));
         }},
        {"a colour layer",
         [] {
             // The fourth colour component, 40, is the layer's opacity; 50 and 60 are its width
             // and height.
             CCLayerColor* layer = CCLayerColor::create(ccc4(10, 20, 30, 40), 50, 60);
             layer->addChild(withTag(CCNode::create(), 3));
             return layer;
         },
         [](CCNode* copy) {
             CCLayerColor* layer = dynamic_cast<CCLayerColor*>(copy);
             ASSERT_NE(layer, nullptr);
             EXPECT_EQ(layer->getColor().r, 10);
             EXPECT_EQ(layer->getColor().g, 20);
             EXPECT_EQ(layer->getColor().b, 30);
             EXPECT_EQ(layer->getOpacity(), 40);
             EXPECT_TRUE(layer->getContentSize().equals(CCSize(50, 60)));
             ASSERT_EQ(copy->getChildrenCount(), 1u);
             EXPECT_EQ(childAt(copy, 0)->getTag(), 3);
         }},
        {"a layer of another class",
         [] {
             CCLayer* layer = withTag(CCLayer::create(), 4);
             layer->setPosition(CCPoint(7, 8));
             layer->setScaleX(2);
             layer->setRotation(30);
             layer->setVisible(false);
             layer->addChild(withTag(CCSprite::create(), 5));
             return layer;
         },
         [](CCNode* copy) {
             // A CCLayer that is not a colour layer comes back as a node of another class, yet
             // tag, position, x scale, rotation, visibility and children all carry over.
             EXPECT_EQ(dynamic_cast<CCLayer*>(copy), nullptr);
             EXPECT_EQ(copy->getTag(), 4);
             EXPECT_TRUE(copy->getPosition().equals(CCPoint(7, 8)));
             EXPECT_EQ(copy->getScaleX(), 2);
             EXPECT_EQ(copy->getRotation(), 30);
             EXPECT_FALSE(copy->isVisible());
             ASSERT_EQ(copy->getChildrenCount(), 1u);
             EXPECT_NE(dynamic_cast<CCSprite*>(childAt(copy, 0)), nullptr);
         }},
        {"a menu item image with a child",
         [] {
             CCMenuItemImage* item = withTag(CCMenuItemImage::create(), 6);
             item->setEnabled(false);
             item->addChild(CCNode::create());
             return item;
         },
         [](CCNode* copy) {
             // A menu item image keeps its enabled state and tag but, like the bitmap-font label,
             // drops its children.
             CCMenuItemImage* item = dynamic_cast<CCMenuItemImage*>(copy);
             ASSERT_NE(item, nullptr);
             EXPECT_FALSE(item->isEnabled());
             EXPECT_EQ(item->getTag(), 6);
             EXPECT_EQ(copy->getChildrenCount(), 0u);
         }},
    };
    for (const auto& c : cases)
    {
        // Labels every failure inside the case with its title; an ASSERT inside check leaves only
        // that lambda, so the loop still runs the remaining cases.
        SCOPED_TRACE(c.title);
        CCNode* copy = copyFromLua(c.make());
        ASSERT_NE(copy, nullptr);
        c.check(copy);
    }
    // A nil source gives nil back rather than raising a Lua error.
    EXPECT_EQ(eval("CCBProxy:copyNode(nil)"), "nil");
}

// The game's own nodes are copied as their own classes, keeping what is theirs beside what
// their engine base classes keep.
TEST_F(ProxyNodes, CopyNodeCopiesTheGamesNodesAsTheirOwnClasses)
{
    // Written into the bundle before the fan is created so that CCFanSprite::create can load it by
    // relative path.
    writePicture("fan.png");
    const struct
    {
        const char* title;
        std::function<CCNode*()> make;
        std::function<void(CCNode*, CCNode*)> check;
    } cases[] = {
        {"a fan sprite",
         []() -> CCNode* {
             CCFanSprite* fan = CCFanSprite::create("fan.png");
             // A failed create gives null, which the loop's source check reports for this case.
             if (!fan)
             {
                 return nullptr;
             }
             fan->setTag(11);
             // Four points passed by address, one at a time; the copy must hold them in the same
             // order and count.
             const CCPoint points[] = {CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 0.5f), CCPoint(0.5f, 1)};
             for (const CCPoint& point : points)
             {
                 fan->AddFanPoint(&point);
             }
             fan->setFlipX(true);
             fan->setOpacity(90);
             fan->addChild(withTag(CCSprite::create(), 12));
             return fan;
         },
         [](CCNode* source, CCNode* copy) {
             CCFanSprite* fan = dynamic_cast<CCFanSprite*>(copy);
             ASSERT_NE(fan, nullptr);
             // The source's own points are the reference, so the check does not depend on how
             // AddFanPoint stores them.
             const std::vector<CCPoint>& points = static_cast<CCFanSprite*>(source)->fanPoints();
             ASSERT_EQ(fan->fanPoints().size(), points.size());
             for (size_t i = 0; i < points.size(); ++i)
             {
                 EXPECT_TRUE(fan->fanPoints()[i].equals(points[i])) << "point " << i;
             }
             // Pointer equality: the copy shares the source's texture object rather than loading
             // another.
             EXPECT_EQ(fan->getTexture(), static_cast<CCSprite*>(source)->getTexture());
             EXPECT_TRUE(fan->isFlipX());
             EXPECT_EQ(fan->getOpacity(), 90);
             EXPECT_EQ(fan->getTag(), 11);
             ASSERT_EQ(copy->getChildrenCount(), 1u);
             EXPECT_EQ(childAt(copy, 0)->getTag(), 12);
         }},
        {"a multi-colour label",
         [] {
             CCMultiColorLabelTTF* label = CCMultiColorLabelTTF::create("ab#cFF0000cd", "Helvetica", 20);
             label->setTag(13);
             return label;
         },
         [](CCNode* source, CCNode* copy) {
             CCMultiColorLabelTTF* label = dynamic_cast<CCMultiColorLabelTTF*>(copy);
             ASSERT_NE(label, nullptr);
             // The copy's own string is empty while its text lives in the single child segment,
             // "cd", drawn with red 255 and green 0 at the source segment's position.
             EXPECT_STREQ(label->getString(), "");
             EXPECT_EQ(label->getFontSize(), 20);
             EXPECT_EQ(label->getTag(), 13);
             // Its own segment shows through the source's picture of it.
             EXPECT_EQ(label->getTexture(), static_cast<CCSprite*>(source)->getTexture());
             ASSERT_EQ(copy->getChildrenCount(), 1u);
             CCLabelTTF* segment = dynamic_cast<CCLabelTTF*>(childAt(copy, 0));
             ASSERT_NE(segment, nullptr);
             EXPECT_STREQ(segment->getString(), "cd");
             EXPECT_EQ(segment->getColor().r, 255);
             EXPECT_EQ(segment->getColor().g, 0);
             EXPECT_TRUE(segment->getPosition().equals(childAt(source, 0)->getPosition()));
         }},
        {"a multi-colour label whose right-to-left segment reads in its left-to-right line",
         [] { return CCMultiColorLabelTTF::create("ab #cFF0000\u0628\u0633\u0645 #c00FF00cd", "DejaVu Sans", 20); },
         [](CCNode* source, CCNode* copy) {
             // Two segments in the copy; the first is compared with the source's first child,
             // whose paragraph directions open with left-to-right even though the segment's text
             // runs right to left.
             ASSERT_EQ(copy->getChildrenCount(), 2u);
             CCLabelTTF* word = static_cast<CCLabelTTF*>(childAt(source, 0));
             CCLabelTTF* segment = dynamic_cast<CCLabelTTF*>(childAt(copy, 0));
             ASSERT_NE(segment, nullptr);
             EXPECT_TRUE(word->getParagraphDirections().first == CCParagraphDirection::kLeftToRight);
             // Both paragraph directions are copied, not recomputed from the copied string.
             EXPECT_TRUE(segment->getParagraphDirections() == word->getParagraphDirections());
             EXPECT_STREQ(segment->getString(), word->getString());
         }},
        {"a scroll menu with an item",
         [] {
             CCScrollMenu* menu = withTag(CCScrollMenu::create(), 14);
             // Touch priority -5 and the disabled state must survive the copy; unlike a menu item
             // image's children, the menu's item is copied, keeping tag 15 and its class.
             menu->setTouchPriority(-5);
             menu->setEnabled(false);
             menu->addChild(withTag(CCMenuItemImage::create(), 15));
             return menu;
         },
         [](CCNode*, CCNode* copy) {
             CCScrollMenu* menu = dynamic_cast<CCScrollMenu*>(copy);
             ASSERT_NE(menu, nullptr);
             EXPECT_EQ(menu->getTouchPriority(), -5);
             EXPECT_FALSE(menu->isEnabled());
             EXPECT_EQ(menu->getTag(), 14);
             ASSERT_EQ(copy->getChildrenCount(), 1u);
             EXPECT_EQ(childAt(copy, 0)->getTag(), 15);
             EXPECT_NE(dynamic_cast<CCMenuItemImage*>(childAt(copy, 0)), nullptr);
         }},
        {"a sound item with a child",
         [] {
             CCSoundMenuItemImage* item = withTag(CCSoundMenuItemImage::create(), 16);
             // Sound id 3 is carried over; the item's own child is dropped, as for a plain menu
             // item image.
             item->setSoundId(3);
             item->setEnabled(false);
             item->addChild(CCNode::create());
             return item;
         },
         [](CCNode*, CCNode* copy) {
             CCSoundMenuItemImage* item = dynamic_cast<CCSoundMenuItemImage*>(copy);
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->getSoundId(), 3);
             EXPECT_FALSE(item->isEnabled());
             EXPECT_EQ(item->getTag(), 16);
             EXPECT_EQ(copy->getChildrenCount(), 0u);
         }},
        {"a silent sound item",
         [] {
             CCSoundMenuItemImage* item = CCSoundMenuItemImage::create();
             // -1 is kept as it stands in the copy.
             item->setSoundId(-1);
             return item;
         },
         [](CCNode*, CCNode* copy) {
             CCSoundMenuItemImage* item = dynamic_cast<CCSoundMenuItemImage*>(copy);
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->getSoundId(), -1);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The source is kept so the check can compare the copy against it, not only against
        // constants.
        CCNode* source = c.make();
        ASSERT_NE(source, nullptr);
        CCNode* copy = copyFromLua(source);
        ASSERT_NE(copy, nullptr);
        c.check(source, copy);
    }
}

// The type name decides how much of the source is copied: sprite properties, node properties only,
// or nothing when the name's class does not match the node.
TEST_F(ProxyNodes, DuplicateCopiesWhatTheTypeNameSays)
{
    const struct
    {
        const char* type;
        bool sprites;
        bool opacityCopied;
        bool positionCopied;
    } cases[] = {
        {"CCSprite", true, true, true},
        {"CCNode", true, false, true},
        {"SomethingElse", true, false, true},
        // The cast fails: nothing is copied.
        {"CCLabelTTF", true, false, false},
        {"CCSprite", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + (c.sprites ? " on sprites" : " on plain nodes"));
        // The last row uses plain nodes, so even the name "CCSprite" copies nothing when the nodes
        // are not sprites.
        CCNode* source = c.sprites ? CCSprite::create() : CCNode::create();
        CCNode* destination = c.sprites ? CCSprite::create() : CCNode::create();
        // Position (3, 4) marks the node-level copy and opacity 7 the sprite-level one; a fresh
        // destination has neither.
        source->setPosition(CCPoint(3, 4));
        if (c.sprites)
        {
            static_cast<CCSprite*>(source)->setOpacity(7);
        }
        setGlobalObject("source", source, "CCNode");
        setGlobalObject("destination", destination, "CCNode");
        // Destination comes first and source second, with the type name as a quoted Lua string,
        // e.g. CCBProxy:duplicate(destination, source, 'CCNode').
        ASSERT_EQ(run(std::string("CCBProxy:duplicate(destination, source, '") + c.type + "')"), "");
        EXPECT_EQ(destination->getPosition().equals(CCPoint(3, 4)), c.positionCopied);
        if (c.sprites)
        {
            // Opacity is only checked on sprites, since a plain CCNode has no opacity to read.
            EXPECT_EQ(static_cast<CCSprite*>(destination)->getOpacity() == 7, c.opacityCopied);
        }
    }
}

TEST_F(ProxyNodes, DuplicateOfParticleSystemsCopiesTheEmitter)
{
    CCParticleSystemQuad* source = CCParticleSystemQuad::create();
    CCParticleSystemQuad* destination = CCParticleSystemQuad::create();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    // The start radius is a radius-mode setting, so the mode is set before it.
    source->setEmitterMode(kCCParticleModeRadius);
    source->setLife(3.5f);
    source->setStartRadius(12);
    source->setEmissionRate(40);
    setGlobalObject("source", source, "CCNode");
    setGlobalObject("destination", destination, "CCNode");
    // The emitter's mode, life, start radius and emission rate must all reach the destination.
    ASSERT_EQ(run("CCBProxy:duplicate(destination, source, 'CCParticleSystemQuad')"), "");
    EXPECT_EQ(destination->getEmitterMode(), kCCParticleModeRadius);
    EXPECT_EQ(destination->getLife(), 3.5f);
    EXPECT_EQ(destination->getStartRadius(), 12);
    EXPECT_EQ(destination->getEmissionRate(), 40);
}

// fixLabel multiplies font size and dimensions by the factor and sets the scale to one over it,
// replacing the earlier scale: with factor 2, font 20 becomes 40, 100 x 40 becomes 200 x 80, and
// scale 3 becomes 0.5.
TEST_F(ProxyNodes, FixLabelRendersLabelsAtTheFactorAndDrawsThemBack)
{
    const struct
    {
        const char* arguments;
        float childFontSize;  // the label below a plain node
        const char* fontName;
    } cases[] = {
        {"2, false", 10, "Helvetica"},
        {"2, true", 20, "Helvetica"},
        {"2, true, 'Marker Felt'", 20, "Marker Felt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        CCLabelTTF* label = CCLabelTTF::create("fix", "Helvetica", 20);
        label->setDimensions(CCSize(100, 40));
        label->setScale(3);
        CCNode* holder = CCNode::create();
        CCLabelTTF* deeper = CCLabelTTF::create("deeper", "Helvetica", 10);
        holder->addChild(deeper);
        label->addChild(holder);
        setGlobalObject("label", label, "CCLabelTTF");
        // fixLabel must return the proxy, so calls can be chained.
        ASSERT_EQ(run(std::string("proxy = CCBProxy:create()\n"
                                  "assert(proxy:fixLabel(label, ") +
                      c.arguments + ") == proxy)"),
                  "");
        EXPECT_EQ(label->getFontSize(), 40);
        EXPECT_TRUE(label->getDimensions().equals(CCSize(200, 80)));
        EXPECT_EQ(label->getScale(), 0.5f);
        EXPECT_STREQ(label->getFontName(), c.fontName);
        EXPECT_EQ(deeper->getFontSize(), c.childFontSize);
    }
}

// Factors whose reciprocal is not a usable scale (0, a negative, NaN from Lua's 0/0 and infinity
// from 1/0) leave the label untouched: font 20, scale 1.
TEST_F(ProxyNodes, FixLabelRefusesAFactorThatCanNotScaleBack)
{
    for (const char* factor : {"0", "-2", "0/0", "1/0"})
    {
        SCOPED_TRACE(factor);
        CCLabelTTF* label = CCLabelTTF::create("fix", "Helvetica", 20);
        setGlobalObject("label", label, "CCLabelTTF");
        // The empty result shows that the refusal raises no Lua error.
        ASSERT_EQ(run(std::string("CCBProxy:create():fixLabel(label, ") + factor + ", true)"), "");
        EXPECT_EQ(label->getFontSize(), 20);
        EXPECT_EQ(label->getScale(), 1);
    }
}

// fixParticle sets duration and life on every particle system below the node, passing through
// plain nodes, and sets auto-removal only when the fourth argument is true.
TEST_F(ProxyNodes, FixParticleSetsTheSystemsBelowTheNode)
{
    CCNode* holder = CCNode::create();
    CCParticleSystemQuad* near = CCParticleSystemQuad::create();
    CCParticleSystemQuad* deeper = CCParticleSystemQuad::create();
    CCNode* middle = CCNode::create();
    middle->addChild(deeper);
    holder->addChild(near);
    holder->addChild(middle);
    setGlobalObject("holder", holder, "CCNode");
    setGlobalObject("near", near, "CCNode");

    ::testing::internal::CaptureStdout();
    ASSERT_EQ(run("proxy = CCBProxy:create()\n"
                  "proxy:fixParticle(holder, 2, 0.5)\n"
                  "proxy:fixParticle(near, 3, 0.25, true)"),
              "");
    // Pushes stdio's buffer out so the printed lines are in the capture before it is read.
    fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The system's and its texture's addresses, whole.
    char line[80];
    // PRIxPTR prints the full width of a pointer in hex, with no prefix; 80 characters leave room
    // for two 16-digit addresses and the text.
    snprintf(line, sizeof(line), "ccbproxy fixPar %" PRIxPTR " %" PRIxPTR "\n", reinterpret_cast<uintptr_t>(near),
             reinterpret_cast<uintptr_t>(near->getTexture()));
    // Searched for rather than compared, because the calls on holder print lines of their own.
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    // These values come from the second call, which overwrote the 2 and 0.5 that the call on
    // holder gave near.
    EXPECT_EQ(near->getDuration(), 3);
    EXPECT_EQ(near->getLife(), 0.25f);
    EXPECT_TRUE(near->isAutoRemoveOnFinish());
    // Neither earlier call turned on auto-removal for deeper: the holder call had no fourth
    // argument and the near call does not reach it.
    EXPECT_FALSE(deeper->isAutoRemoveOnFinish());

    ASSERT_EQ(run("proxy:fixParticle(holder, 4, 1, true)"), "");
    EXPECT_EQ(deeper->getDuration(), 4);
    EXPECT_TRUE(deeper->isAutoRemoveOnFinish());

    // Each system below reaches the handler's function; without a handler nothing is called.
    ASSERT_EQ(run("heard = {}\n"
                  "proxy:handleSelector(function(system) heard[#heard + 1] = system end)\n"
                  "proxy:fixParticleWithHandler(holder, nil, true)\n"
                  "proxy:fixParticleWithHandler(holder, proxy:getSelectorHandler(), true)"),
              "");
    // Two entries: the call with a nil handler adds none, and the other adds near, then deeper
    // under middle, in tree order.
    ASSERT_EQ(eval("#heard"), "2");
    EXPECT_EQ(globalObjectOf("heard[1]"), near);
    EXPECT_EQ(globalObjectOf("heard[2]"), deeper);
}

// The handler's function may take any system out of the tree, or replace the handler, while
// the tree is walked: each system the tree held at the call is heard once.
TEST_F(ProxyNodes, FixParticleWithHandlerOutlivesAHandlerThatTakesTheTreeApart)
{
    // Three systems: near, a system under near, and a second system under holder; each call
    // removes the system it is given and replaces the proxy's handler with one that does nothing.
    ASSERT_EQ(run("holder = CCNode:create(); holder:retain()\n"
                  "near = CCParticleSystemQuad:create(); holder:addChild(near)\n"
                  "near:addChild(CCParticleSystemQuad:create())\n"
                  "holder:addChild(CCParticleSystemQuad:create())\n"
                  "proxy = CCBProxy:create(); proxy:retain()\n"
                  "heard = 0\n"
                  "proxy:handleSelector(function(system)\n"
                  "  heard = heard + 1\n"
                  "  system:removeFromParentAndCleanup(true)\n"
                  "  proxy:handleSelector(function() end)\n"
                  "end)"),
              "");
    endFrame();

    // The handler is read once and passed in, so its replacement inside the walk does not affect
    // the call.
    ASSERT_EQ(run("proxy:fixParticleWithHandler(holder, proxy:getSelectorHandler(), true)"), "");
    // Three calls show that the system under near is still reached after near has left the tree.
    EXPECT_EQ(eval("heard"), "3");
    // Both of holder's direct children have been removed; the third system was under near.
    EXPECT_EQ(eval("holder:getChildrenCount()"), "0");
    endFrame();
    // Held by nothing after its removal, near is gone once the frame ends, so tolua reports it as
    // null.
    EXPECT_EQ(eval("tolua.isnull(near)"), "true");
    // Balances the two retains the script made, so holder and proxy can be freed.
    ASSERT_EQ(run("holder:release(); proxy:release()"), "");
}

}
}
