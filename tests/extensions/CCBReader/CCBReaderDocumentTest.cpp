// Whole documents: conversions against the container, bindings, custom properties, the
// library's rules, sub-documents, and documents that must read as null.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBFile.h"
#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCBValue.h"
#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCData.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "CCBReader/CCNodeLoader.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenu.h"
#include "cocoa/CCPoolManager.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"

// Reads whole layout documents built with CCBNodeSpec, CCBWriter and documentOf, and checks the
// node trees the reader returns or the null it returns. The tests cover positions and sizes taken
// against a parent, node and layer properties, custom properties and member bindings, the binding
// lists of controlled documents, and sequences and timelines handed to the animation manager. They
// also cover sub-documents that replace CCBFile placeholders, and the nesting, node and
// sub-document budgets a read must keep. Readers are either made through the fixture's read and
// readFile helpers or made here, autoreleased and kept in m_reader; tests that make many trees pop
// the pool manager between cases. LogLines captures what is logged while it lives, so a log check
// sees only the read made in its scope.
USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

// Builds a record of the given class with an absolute contentSize of w by h and the given
// children. It serves as the parent that children's positions and sizes are taken against.
CCBNodeSpec sized(const std::string& className, float w, float h, std::vector<CCBNodeSpec> children = {})
{
    CCBNodeSpec node{className};
    node.properties = {prop(kCCBPropTypeSize, "contentSize", size(w, h, kCCBSizeTypeAbsolute))};
    node.children = std::move(children);
    return node;
}

// Gives null for a null node or for any node without exactly one child, so a failed read or an
// unexpected extra child fails the ASSERT_NE that follows instead of crashing.
CCNode* onlyChild(CCNode* node)
{
    return node && node->getChildrenCount() == 1 ? static_cast<CCNode*>(node->getChildren()->objectAtIndex(0))
                                                 : nullptr;
}

// The parent is 100 by 200. Top-left (10, 20) maps to (10, 200-20=180), and top-right to (100-10,
// 180). Percent 33.3 of 100 gives 33 (cut to an int), and 50 of 200 gives 100. The unknown type 9
// leaves (0, 0). The CCMenu rows match a parent of zero size: top-left gives (10, 0-20) and
// percent gives (0, 0).
TEST_F(LayoutTest, PositionsAndSizesAreTakenAgainstTheParent)
{
    struct Case
    {
        const char* parentClass;
        float parentW, parentH;
        int type;
        float x, y;
        CCPoint expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"CCNode", 100, 200, kCCBPositionTypeRelativeBottomLeft, 10, 20, CCPoint(10, 20)},
        {"CCNode", 100, 200, kCCBPositionTypeRelativeTopLeft, 10, 20, CCPoint(10, 180)},
        {"CCNode", 100, 200, kCCBPositionTypeRelativeTopRight, 10, 20, CCPoint(90, 180)},
        {"CCNode", 100, 200, kCCBPositionTypeRelativeBottomRight, 10, 20, CCPoint(90, 20)},
        {"CCNode", 100, 200, kCCBPositionTypePercent, 33.3f, 50, CCPoint(33, 100)},
        {"CCNode", 100, 200, kCCBPositionTypeMultiplyResolution, 10, 20, CCPoint(10, 20)},
        {"CCNode", 100, 200, 9, 10, 20, CCPoint(0, 0)},
        {"CCMenu", 100, 200, kCCBPositionTypeRelativeTopLeft, 10, 20, CCPoint(10, -20)},
        {"CCMenu", 100, 200, kCCBPositionTypePercent, 33.3f, 50, CCPoint(0, 0)},
        // Percent of values that are not finite or beyond int never become an int.
        {"CCNode", 100, 200, kCCBPositionTypePercent, nan, inf, CCPoint(0, 0)},
        {"CCNode", 100, 200, kCCBPositionTypePercent, 3e30f, -3e30f, CCPoint(3e30f, -6e30f)},
    };
    for (const Case& c : cases)
    {
        // Names the parent class and position type, so a failing row can be told apart from the
        // others.
        SCOPED_TRACE(std::string(c.parentClass) + " type " + std::to_string(c.type));
        CCBNodeSpec child{"CCNode"};
        child.properties = {prop(kCCBPropTypePosition, "position", position(c.x, c.y, c.type))};
        // The child's position is taken against the sized parent record, not against the size
        // given to the read itself.
        CCNode* placed = onlyChild(read(documentOf(sized(c.parentClass, c.parentW, c.parentH, {child}))));
        ASSERT_NE(nullptr, placed);
        EXPECT_FLOAT_EQ(c.expected.x, placed->getPosition().x);
        EXPECT_FLOAT_EQ(c.expected.y, placed->getPosition().y);
    }
}

// The parent is 99 by 200. Percent 50.9 of 99 is 50.39, cut to 50, and 50 of 200 is 100.
// Relative-container subtracts from the parent: 99-9=90 and 200-10=190. Vertical percent 50.9 of
// 200 is 101.8, giving 101. The unknown type 7 keeps the values as written.
TEST_F(LayoutTest, SizeTypesFollowTheContainer)
{
    struct Case
    {
        int type;
        float w, h;
        CCSize expected;
    };
    const Case cases[] = {
        {kCCBSizeTypeAbsolute, 50.9f, 7, CCSize(50.9f, 7)},
        {kCCBSizeTypePercent, 50.9f, 50, CCSize(50, 100)},
        {kCCBSizeTypeRelativeContainer, 9, 10, CCSize(90, 190)},
        {kCCBSizeTypeHorizontalPercent, 50.9f, 7, CCSize(50, 7)},
        {kCCBSizeTypeVerticalPercent, 7, 50.9f, CCSize(7, 101)},
        {kCCBSizeTypeMultiplyResolution, 3, 4, CCSize(3, 4)},
        {7, 3, 4, CCSize(3, 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CCBNodeSpec child{"CCNode"};
        child.properties = {prop(kCCBPropTypeSize, "contentSize", size(c.w, c.h, c.type))};
        // A fresh capture per case, so the check below sees only this case's read.
        LogLines log;
        CCNode* sizedChild = onlyChild(read(documentOf(sized("CCNode", 99, 200, {child}))));
        ASSERT_NE(nullptr, sizedChild);
        EXPECT_FLOAT_EQ(c.expected.width, sizedChild->getContentSize().width);
        EXPECT_FLOAT_EQ(c.expected.height, sizedChild->getContentSize().height);
        // "Unknown CCB type." is expected exactly when the case's type number is above 5, and the
        // size still reads.
        EXPECT_EQ(c.type > 5, anyLineHas(log.lines(), "Unknown CCB type."));
    }
}

// The root has no parent record, so the size given to the read is used: top-right (10, 20) at
// (470, 300) means a size of 480 by 320, since 480-10=470 and 320-20=300.
TEST_F(LayoutTest, RootPositionsUseTheParentSizeGivenToTheRead)
{
    CCBNodeSpec root{"CCNode"};
    root.properties = {prop(kCCBPropTypePosition, "position", position(10, 20, kCCBPositionTypeRelativeTopRight))};
    CCNode* node = read(documentOf(root));
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(CCPoint(470, 300).equals(node->getPosition()));
}

// The three properties marked with the Mac platform follow the plain ones. Of those three, only
// the scale lock changes the node, which the existing comment explains.
TEST_F(LayoutTest, NodePropertiesApplyAndPlatformTwoIsReadButNotApplied)
{
    CCBNodeSpec root{"CCNode"};
    root.properties = {
        prop(kCCBPropTypePoint, "anchorPoint", point(0.25f, 0.75f)),
        prop(kCCBPropTypeDegrees, "rotation", floatValue(30)),
        prop(kCCBPropTypeFloatXY, "skew", floatPair(5, 6)),
        prop(kCCBPropTypeInteger, "tag", integer(-12)),
        prop(kCCBPropTypeCheck, "visible", check(false)),
        prop(kCCBPropTypeDegrees, "rotation", floatValue(90), kCCBPlatformMac),
        // Still scales the node while read, as the scale is set by the value reader.
        prop(kCCBPropTypeScaleLock, "scale", scaleLock(2, 3, kCCBScaleTypeAbsolute), kCCBPlatformMac),
        prop(kCCBPropTypeInteger, "tag", integer(99), kCCBPlatformMac),
    };
    // Rotation stays 30 and tag stays -12, so the later Mac-platform rotation of 90 and tag of 99
    // are read past without being set. Had they been set, the getters would show 90 and 99.
    CCNode* node = read(documentOf(root));
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(CCPoint(0.25f, 0.75f).equals(node->getAnchorPoint()));
    EXPECT_FLOAT_EQ(30, node->getRotation());
    EXPECT_FLOAT_EQ(5, node->getSkewX());
    EXPECT_FLOAT_EQ(6, node->getSkewY());
    EXPECT_EQ(-12, node->getTag());
    EXPECT_FALSE(node->isVisible());
    EXPECT_FLOAT_EQ(2, node->getScaleX());
    EXPECT_FLOAT_EQ(3, node->getScaleY());
}

// isMouseEnabled is a layer property. On the CCLayer root it is applied, while on the plain CCNode
// child it is not known as a node property.
TEST_F(LayoutTest, LayerNamesAreKnownToLayersOnly)
{
    CCBNodeSpec layer{"CCLayer"};
    layer.properties = {prop(kCCBPropTypeCheck, "isMouseEnabled", check(true)),
                        prop(kCCBPropTypeCheck, "isTouchEnabled", check(true))};
    CCBNodeSpec node{"CCNode"};
    node.properties = {prop(kCCBPropTypeCheck, "isMouseEnabled", check(true)),
                       prop(kCCBPropTypeText, "string", cachedString("x"))};
    layer.children = {node};
    LogLines log;
    CCNode* root = read(documentOf(layer));
    ASSERT_NE(nullptr, root);
    // The cast is safe only because the root record's class is CCLayer.
    EXPECT_TRUE(static_cast<CCLayer*>(root)->isTouchEnabled());
    // The shared library's CCNode loader keeps the custom properties it was handed, so the child's
    // isMouseEnabled can still be found after the read.
    CCNodeLoader* nodeLoader = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getCCNodeLoader("CCNode");
    CCBValue* custom = dynamic_cast<CCBValue*>(nodeLoader->getCustomProperties()->objectForKey("isMouseEnabled"));
    ASSERT_NE(nullptr, custom);
    EXPECT_TRUE(custom->getBoolValue());
    // Only the text property "string" on the plain node is logged as unexpected. The boolean
    // isMouseEnabled on that node is kept as a custom property and logs nothing.
    EXPECT_EQ((std::vector<std::string>{"Lantern: Unexpected property: 'string'!"}), log.lines());
}

// A node class that takes custom properties and members, and hears onNodeLoaded.
class AssigningNode : public CCNode, public CCBMemberVariableAssigner, public CCNodeLoaderListener
{
public:
    // Made through init and autorelease like the library's own nodes. AssigningNodeLoader returns
    // it as the created node for records of class "Assigning".
    static AssigningNode* create()
    {
        AssigningNode* node = new AssigningNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Records each member binding by name, in the order the reader hands them over, and returns
    // true to report it handled.
    bool onAssignCCBMemberVariable(CCObject*, const char* name, CCNode* node) override
    {
        members.emplace_back(name, node);
        return true;
    }
    // Records each custom property as "name=value" with the value read as an int, for example
    // "hp=5".
    bool onAssignCCBCustomProperty(CCObject*, const char* name, CCBValue* value) override
    {
        customs.push_back(std::string(name) + "=" + std::to_string(value->getIntValue()));
        return true;
    }
    // Counts this node's own load notifications. The tests expect exactly one per read.
    void onNodeLoaded(CCNode*, CCNodeLoader*) override { ++loadedCount; }

    // Bindings made to this node, each as (member name, bound node).
    std::vector<std::pair<std::string, CCNode*>> members;
    std::vector<std::string> customs;
    int loadedCount = 0;
};

// Lets a library create AssigningNode for a registered class name, so records of that class get
// its member, custom-property and load hooks.
class AssigningNodeLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(AssigningNodeLoader)

protected:
    CCNode* createCCNode(CCNode*, CCBReader*) override { return AssigningNode::create(); }
};

// Stores every node it is told about, in notification order, so tests can check both which nodes
// were notified and how many times.
class RecordingListener : public CCNodeLoaderListener
{
public:
    void onNodeLoaded(CCNode* node, CCNodeLoader*) override { loaded.push_back(node); }
    std::vector<CCNode*> loaded;
};

TEST_F(LayoutTest, ANodeSeesOnlyItsOwnRecordsCustomProperties)
{
    // A library apart from the shared one, so registering "Assigning" here leaves the other tests'
    // class lookups alone.
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    library->registerCCNodeLoader("Assigning", AssigningNodeLoader::loader());
    CCBNodeSpec first{"Assigning"};
    first.properties = {prop(kCCBPropTypeInteger, "hp", integer(5)), prop(kCCBPropTypeInteger, "mp", integer(6))};
    CCBNodeSpec second{"Assigning"};
    second.properties = {prop(kCCBPropTypeInteger, "hp", integer(7))};
    CCBNodeSpec root{"CCNode"};
    root.children = {first, second};

    CCNode* node = read(documentOf(root), nullptr, library);
    ASSERT_NE(nullptr, node);
    ASSERT_EQ(2u, node->getChildrenCount());
    auto* a = static_cast<AssigningNode*>(node->getChildren()->objectAtIndex(0));
    auto* b = static_cast<AssigningNode*>(node->getChildren()->objectAtIndex(1));
    // The first node gets both of its own properties, and the second gets only hp=7. If custom
    // properties carried over from one record to the next, b would also list hp=5 or mp=6.
    EXPECT_EQ((std::vector<std::string>{"hp=5", "mp=6"}), a->customs);
    EXPECT_EQ((std::vector<std::string>{"hp=7"}), b->customs);
}

TEST_F(LayoutTest, MembersBindToTheRootOrTheOwnerAndNodesAreNotifiedOnce)
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    library->registerCCNodeLoader("Assigning", AssigningNodeLoader::loader());
    CCBNodeSpec toRoot{"CCNode"};
    toRoot.assignmentType = kCCBTargetTypeDocumentRoot;
    toRoot.memberName = "title";
    CCBNodeSpec toOwner{"CCNode"};
    toOwner.assignmentType = kCCBTargetTypeOwner;
    toOwner.memberName = "button";
    CCBNodeSpec root{"Assigning"};
    root.children = {toRoot, toOwner};

    AssigningNode* owner = AssigningNode::create();
    RecordingListener listener;
    // The listener is passed so the notifications of nodes that are not themselves listeners can
    // be counted.
    m_reader = new CCBReader(library, nullptr, nullptr, &listener);
    m_reader->autorelease();
    const std::vector<uint8_t> bytes = documentOf(root);
    // The bytes are wrapped as CCData for readNodeGraphFromData and released once the read
    // returns.
    CCData* data = new CCData(bytes.data(), bytes.size());
    // The owner is passed here, so the owner binding has a target. The 480 by 320 size becomes the
    // root's parent size.
    auto* node = static_cast<AssigningNode*>(m_reader->readNodeGraphFromData(data, owner, CCSize(480, 320)));
    data->release();
    ASSERT_NE(nullptr, node);
    ASSERT_EQ(1u, node->members.size());
    EXPECT_EQ("title", node->members[0].first);
    // The root binding hands over the child record's node, the first child of the returned root.
    EXPECT_EQ(node->getChildren()->objectAtIndex(0), node->members[0].second);
    ASSERT_EQ(1u, owner->members.size());
    EXPECT_EQ("button", owner->members[0].first);
    // The root hears its own onNodeLoaded; the listener hears the two plain children.
    EXPECT_EQ(1, node->loadedCount);
    EXPECT_EQ(2u, listener.loaded.size());
}

// No owner is given to this read, so the owner binding has no target. The read still succeeds and
// makes the child.
TEST_F(LayoutTest, AnOwnerBindingWithoutAnOwnerBindsNothing)
{
    CCBNodeSpec child{"CCNode"};
    child.assignmentType = kCCBTargetTypeOwner;
    child.memberName = "x";
    CCBNodeSpec root{"CCNode"};
    root.children = {child};
    EXPECT_NE(nullptr, onlyChild(read(documentOf(root))));
}

class MenuTarget : public CCObject, public CCBSelectorResolver
{
public:
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char* name) override
    {
        asked.push_back(name);
        return std::string(name) == "onTap" ? menu_selector(MenuTarget::onTap) : nullptr;
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char*) override { return nullptr; }
    void onTap(CCObject* sender) { tapped.push_back(sender); }

    std::vector<std::string> asked;
    std::vector<CCObject*> tapped;
};

TEST_F(LayoutTest, ControlledDocumentsListTheirBindings)
{
    CCBNodeSpec item{"CCNode"};
    item.assignmentType = kCCBTargetTypeOwner;
    item.memberName = "ownerMember";
    item.properties = {prop(kCCBPropTypeBlock, "block", block("onOwner", kCCBTargetTypeOwner)),
                       prop(kCCBPropTypeBlockCCControl, "ccControl",
                            blockCCControl("onRoot", kCCBTargetTypeDocumentRoot, 32))};
    CCBNodeSpec root{"CCNode"};
    root.controllerName = "MainController";
    CCBNodeSpec rootMember{"CCNode"};
    rootMember.assignmentType = kCCBTargetTypeDocumentRoot;
    rootMember.memberName = "rootMember";
    root.children = {item, rootMember};
    // The true argument makes the document controlled, which the reader reports through
    // isJSControlled below. In that case, bindings are collected as name lists instead of only
    // being handed to assigners.
    CCBWriter writer(true);
    // One sequence with one callback keyframe whose third field is 1. It is listed below as
    // "1:cb", that field and the name joined by a colon.
    writer.writeSequences({CCBSequenceSpec{1, "intro", 0, -1, {{0.5f, "cb", 1}}, {}}}, 0);
    writer.writeNode(root);

    CCNode* node = read(writer.document());
    ASSERT_NE(nullptr, node);
    CCBReader* reader = lastReader();
    CCBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_TRUE(reader->isJSControlled());
    EXPECT_EQ("MainController", manager->getDocumentControllerName());
    // Turns a CCArray of CCString into strings so whole lists can be compared with EXPECT_EQ.
    auto names = [](CCArray* array) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < array->count(); ++i)
        {
            out.push_back(static_cast<CCString*>(array->objectAtIndex(i))->getCString());
        }
        return out;
    };
    // Owner-bound outlets and callbacks go on the reader's lists, and document-root-bound ones go
    // on the manager's lists.
    EXPECT_EQ((std::vector<std::string>{"ownerMember"}), names(reader->getOwnerOutletNames()));
    EXPECT_EQ((std::vector<std::string>{"onOwner"}), names(reader->getOwnerCallbackNames()));
    EXPECT_EQ((std::vector<std::string>{"rootMember"}), names(manager->getDocumentOutletNames()));
    EXPECT_EQ((std::vector<std::string>{"onRoot"}), names(manager->getDocumentCallbackNames()));
    EXPECT_EQ((std::vector<std::string>{"1:cb"}), names(manager->getKeyframeCallbacks()));
    // The ccControl callback keeps its control events value of 32. The plain block bound to the
    // owner is listed with 1.
    EXPECT_EQ(32, static_cast<CCInteger*>(manager->getDocumentCallbackControlEvents()->objectAtIndex(0))->getValue());
    EXPECT_EQ(1, static_cast<CCInteger*>(reader->getOwnerCallbackControlEvents()->objectAtIndex(0))->getValue());
    // The owner outlet's node is the item record's node, the root's first child.
    EXPECT_EQ(node->getChildren()->objectAtIndex(0), reader->getOwnerOutletNodes()->objectAtIndex(0));
}

// The root keeps its manager as its user object, so the manager's lists name the root
// without holding it: the tree and its manager go when the tree's last holder lets go.
TEST_F(LayoutTest, AControlledRootBoundToItsOwnDocumentGoesWithItsTree)
{
    // The root is bound to its own document twice, as an outlet named "self" and through the block
    // "onSelf". Its child is bound as an outlet.
    CCBNodeSpec root{"CCNode", {prop(kCCBPropTypeBlock, "block", block("onSelf", kCCBTargetTypeDocumentRoot))}};
    root.controllerName = "Controller";
    root.assignmentType = kCCBTargetTypeDocumentRoot;
    root.memberName = "self";
    CCBNodeSpec child{"CCNode"};
    child.assignmentType = kCCBTargetTypeDocumentRoot;
    child.memberName = "child";
    root.children = {child};
    CCNode* node = read(documentOf(root, true));
    ASSERT_NE(nullptr, node);
    CCBAnimationManager* manager = lastReader()->getAnimationManager();
    // The outlet nodes follow record order: the root first, then its child.
    ASSERT_EQ(2u, manager->getDocumentOutletNodes()->count());
    EXPECT_EQ(node, manager->getDocumentOutletNodes()->objectAtIndex(0));
    EXPECT_EQ(node->getChildren()->objectAtIndex(0), manager->getDocumentOutletNodes()->objectAtIndex(1));
    ASSERT_EQ(1u, manager->getDocumentCallbackNodes()->count());
    EXPECT_EQ(node, manager->getDocumentCallbackNodes()->objectAtIndex(0));

    // An extra reference keeps the tree alive through the pop below, so its count can be read.
    node->retain();
    // The reader is about to be freed by the pop, so the fixture must not keep a pointer to it.
    m_reader = nullptr;
    CCPoolManager::sharedPoolManager()->pop();
    // Only the retain above is left. If the manager's lists held the root, the count would be
    // higher, and the root and its manager would keep each other alive for good.
    EXPECT_EQ(1u, node->retainCount());
    node->release();
}

TEST_F(LayoutTest, SequencesAndTimelinesReachTheManager)
{
    CCBNodeSpec child{"CCNode"};
    child.properties = {prop(kCCBPropTypePosition, "position", position(1, 2, kCCBPositionTypeRelativeTopLeft)),
                        prop(kCCBPropTypeDegrees, "rotation", floatValue(45))};
    // Timeline for sequence 3 with two position keyframes. The second one has easing type 3 and
    // easing option 2.5, which are checked below.
    child.timelines = {CCBTimelineSpec{
        3, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition,
                                    {CCBKeyframeSpec{0, 1, 0, floatPair(1, 2)},
                                     CCBKeyframeSpec{1, 3, 2.5f, floatPair(5, 6)}}}}}};
    CCBNodeSpec root{"CCNode"};
    root.children = {child};
    CCBWriter writer;
    // Sequence "slide" has duration 2.5, id 3 and chained id 4. It has one callback keyframe and
    // one sound keyframe, so both channels exist.
    writer.writeSequences({CCBSequenceSpec{2.5f, "slide", 3, 4, {{0.5f, "tick", 2}}, {{1, "pop.wav", 1, 0, 0.5f}}}},
                          -1);
    writer.writeNode(root);

    CCNode* node = read(writer.document());
    ASSERT_NE(nullptr, node);
    CCBAnimationManager* manager = lastReader()->getAnimationManager();
    CCBSequence* sequence = manager->getSequence(3);
    ASSERT_NE(nullptr, sequence);
    EXPECT_STREQ("slide", sequence->getName());
    EXPECT_FLOAT_EQ(2.5f, sequence->getDuration());
    EXPECT_EQ(4, sequence->getChainedSequenceId());
    ASSERT_NE(nullptr, sequence->getCallbackChannel());
    ASSERT_NE(nullptr, sequence->getSoundChannel());
    auto* sound = static_cast<CCBKeyframe*>(sequence->getSoundChannel()->getKeyframes()->objectAtIndex(0));
    auto* soundValue = static_cast<CCArray*>(sound->getValue());
    // The sound keyframe's value is an array of strings: the file name comes first.
    EXPECT_STREQ("pop.wav", static_cast<CCString*>(soundValue->objectAtIndex(0))->getCString());
    // The sound spec's last number, 0.5, is kept as text with six decimals, "0.500000", at index
    // 3.
    EXPECT_STREQ("0.500000", static_cast<CCString*>(soundValue->objectAtIndex(3))->getCString());

    CCNode* animated = onlyChild(node);
    // Timelines are looked up by node and then by sequence id, here 3, and then by property name.
    CCDictionary* timelines = manager->getNodeSequences(animated);
    ASSERT_NE(nullptr, timelines);
    auto* props = static_cast<CCDictionary*>(timelines->objectForKey(3));
    auto* positionTrack = static_cast<CCBSequenceProperty*>(props->objectForKey("position"));
    ASSERT_EQ(2u, positionTrack->getKeyframes()->count());
    auto* second = static_cast<CCBKeyframe*>(positionTrack->getKeyframes()->objectAtIndex(1));
    EXPECT_EQ(3, second->getEasingType());
    EXPECT_FLOAT_EQ(2.5f, second->getEasingOpt());
    // Only the animated property gets a base value: x, y and the position type.
    auto* base = dynamic_cast<CCArray*>(manager->getBaseValue(animated, "position"));
    ASSERT_NE(nullptr, base);
    // Index 2 of the base value holds the position type. The relative top-left type is read as 1
    // here.
    EXPECT_EQ(1, static_cast<CCBValue*>(base->objectAtIndex(2))->getIntValue());
    EXPECT_EQ(nullptr, manager->getBaseValue(animated, "rotation"));
}

TEST_F(LayoutTest, DocumentsThatCannotBeReadGiveNull)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // Each case breaks one rule: a class with no loader, a property type (28) the reader rejects,
    // a CCBFile placeholder as the document's root, a string table larger than the data, and a
    // string index outside the table.
    CCBNodeSpec unknown{"CCNoSuchNode"};
    CCBNodeSpec badType{"CCNode"};
    badType.properties = {prop(28, "x", nullptr)};
    CCBNodeSpec rootPlaceholder{"CCBFile"};

    CCBWriter hugeStringCount;
    std::vector<uint8_t> hugeCount = {0x69, 0x62, 0x63, 0x63, 0x0C, 0x00};
    // The count is encoded with the writer's own unsigned encoding and appended directly after the
    // header bytes. The string table then claims a billion strings while no string follows, and
    // the read has to stop at the end of the data.
    const std::vector<uint8_t> billion = CCBWriter::unsignedBytes(1000000000);
    hugeCount.insert(hugeCount.end(), billion.begin(), billion.end());

    std::vector<uint8_t> badIndex = documentOf(CCBNodeSpec{"CCNode"});
    badIndex[17] = 0x06;  // class name: string 2 of a one-string table

    const std::vector<Case> cases = {
        {"unknown class", documentOf(unknown), "no corresponding node loader for CCNoSuchNode"},
        {"type 28", documentOf(badType), "Unexpected property type: '28'!"},
        {"a placeholder root", documentOf(rootPlaceholder), "root record"},
        {"a string count of 10^9", hugeCount, "past the end"},
        {"a bad cache index", badIndex, "string index"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogLines log;
        EXPECT_EQ(nullptr, read(c.bytes));
        // Each failure names its cause in the log, not only in the null result.
        EXPECT_TRUE(anyLineHas(log.lines(), c.logged));
    }
}

TEST_F(LayoutTest, DeepNestingEndsTheReadWithNull)
{
    // 100 000 records each the only child of the one before, written without recursion.
    CCBWriter writer;
    // An empty sequence list, so the records start right after it.
    writer.writeSequences({}, -1);
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
    {
        // Each record is its class name and four zero fields, followed by its child count. Every
        // record but the last has one child, giving a single chain as deep as the loop runs.
        writer.writeCachedString("CCNode").writeUnsigned(0).writeUnsigned(0).writeUnsigned(0).writeUnsigned(0);
        writer.writeUnsigned(i + 1 < depth ? 1 : 0);
    }
    LogLines log;
    EXPECT_EQ(nullptr, read(writer.document()));
    // The read gives up with a line instead of going 100,000 records deep.
    EXPECT_TRUE(anyLineHas(log.lines(), "nested too deeply"));

    // 256 levels are read.
    CCBWriter fits;
    fits.writeSequences({}, -1);
    // A chain exactly kMaxNestingDepth records deep still reads, so the limit allows that depth
    // and refuses deeper.
    for (int i = 0; i < CCBReader::kMaxNestingDepth; ++i)
    {
        fits.writeCachedString("CCNode").writeUnsigned(0).writeUnsigned(0).writeUnsigned(0).writeUnsigned(0);
        fits.writeUnsigned(i + 1 < CCBReader::kMaxNestingDepth ? 1 : 0);
    }
    EXPECT_NE(nullptr, read(fits.document()));
}

TEST_F(LayoutTest, EveryPrefixOfADocumentIsNullAndTheWholeIsATree)
{
    // The document holds a percent position, a string property, a menu child, and a sequence with
    // callback and sound keyframes. Truncating it therefore cuts into each kind of field.
    CCBNodeSpec child{"CCLayer"};
    child.properties = {prop(kCCBPropTypePosition, "position", position(12.25f, 20, kCCBPositionTypePercent)),
                        prop(kCCBPropTypeString, "label", cachedString("hello"))};
    CCBNodeSpec root = sized("CCNode", 100, 100, {child, CCBNodeSpec{"CCMenu"}});
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{1, "a", 0, -1, {{0, "x", 1}}, {{0, "s.wav", 1, 0, 1}}}}, -1);
    writer.writeNode(root);
    const std::vector<uint8_t> whole = writer.document();
    ASSERT_NE(nullptr, read(whole));
    // Every length from 0 up to one byte short of the whole must give null. No partial tree is
    // returned for data that ends early.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Collects the failure lines, so each truncated read's log stays inside this iteration.
        LogLines log;
        EXPECT_EQ(nullptr, read(std::vector<uint8_t>(whole.begin(), whole.begin() + length)));
    }
}

TEST_F(LayoutTest, SubDocumentsReplaceTheirPlaceholders)
{
    CCBNodeSpec inner{"CCLayer"};
    inner.properties = {prop(kCCBPropTypeInteger, "tag", integer(5)),
                        prop(kCCBPropTypeCheck, "visible", check(false)),
                        prop(kCCBPropTypeSize, "contentSize", size(10, 10, kCCBSizeTypeAbsolute))};
    // contentSize may be overridden by an enclosing document.
    inner.extraCount = 1;
    // The file is written as ui/inner.ccbi, while the placeholder below names ui/inner.ccb. The
    // read finds it only by using the .ccbi file.
    writeLayout("ui/inner.ccbi", documentOf(inner));

    CCBNodeSpec placeholder{"CCBFile"};
    // Position, tag and rotation are regular placeholder properties, and they are put on the
    // embedded root in place of the inner document's own values. For example, tag 9 replaces the
    // inner tag of 5.
    placeholder.properties = {prop(kCCBPropTypePosition, "position", position(7, 8, 0)),
                              prop(kCCBPropTypeCCBFile, "ccbFile", cachedString("ui/inner.ccb")),
                              prop(kCCBPropTypeInteger, "tag", integer(9)),
                              prop(kCCBPropTypeDegrees, "rotation", floatValue(30)),
                              prop(kCCBPropTypeSize, "contentSize", size(30, 40, kCCBSizeTypeAbsolute)),
                              prop(kCCBPropTypeCheck, "visible", check(false))};
    // The last two are extra: contentSize overrides, visible is not overridable.
    placeholder.extraCount = 2;
    CCBNodeSpec root = sized("CCNode", 50, 60, {placeholder});

    CCNode* node = read(documentOf(root));
    ASSERT_NE(nullptr, node);
    CCNode* embedded = onlyChild(node);
    ASSERT_NE(nullptr, embedded);
    EXPECT_NE(nullptr, dynamic_cast<CCLayer*>(embedded));
    EXPECT_TRUE(CCPoint(7, 8).equals(embedded->getPosition()));
    EXPECT_EQ(9, embedded->getTag());
    // The visible flag ends up true: neither the inner record's false nor the placeholder's extra
    // false reaches the embedded root.
    EXPECT_TRUE(embedded->isVisible());
    EXPECT_FLOAT_EQ(30, embedded->getRotation());
    // The inner contentSize of 10 by 10 is marked overridable by its extraCount, so the
    // placeholder's extra 30 by 40 takes its place.
    EXPECT_TRUE(CCSize(30, 40).equals(embedded->getContentSize()));
    // The sub-document's root holds its own manager, sized by the placeholder's parent.
    auto* innerManager = dynamic_cast<CCBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(nullptr, innerManager);
    EXPECT_NE(lastReader()->getAnimationManager(), innerManager);
    // The sub-document's root container size is the placeholder's parent, 50 by 60, not the 480 by
    // 320 given to the outer read.
    EXPECT_TRUE(CCSize(50, 60).equals(innerManager->getRootContainerSize()));
}

TEST_F(LayoutTest, SubDocumentsThatCannotBeReadLeaveAnEmptyPlaceholder)
{
    CCBNodeSpec self{"CCNode"};
    CCBNodeSpec selfPlaceholder{"CCBFile"};
    selfPlaceholder.properties = {prop(kCCBPropTypeCCBFile, "ccbFile", cachedString("loop"))};
    self.children = {selfPlaceholder};
    // loop.ccbi contains a placeholder naming loop itself, and broken.ccbi holds only a few bytes.
    // A missing file is not written at all.
    writeLayout("loop.ccbi", documentOf(self));
    writeLayout("broken.ccbi", {0x69, 0x62, 0x63, 0x63, 0x0C});

    struct Case
    {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {{"loop", "includes itself"}, {"missing", "can not read"}, {"broken", "could not be read"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogLines log;
        // Each case needs a new reader, since a reader reads only one document.
        m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        m_reader->autorelease();
        // The loop case reads the self-including file directly. The other cases read a root whose
        // only child is a placeholder naming the file.
        CCNode* node = std::string(c.file) == "loop"
                           ? m_reader->readNodeGraphFromFile("loop", nullptr)
                           : read(documentOf(CCBNodeSpec{"CCNode", {}, {CCBNodeSpec{
                                      "CCBFile", {prop(kCCBPropTypeCCBFile, "ccbFile", cachedString(c.file))}}}}));
        ASSERT_NE(nullptr, node);
        auto* placeholder = dynamic_cast<CCBFile*>(onlyChild(node));
        ASSERT_NE(nullptr, placeholder);
        // The read still succeeds, but the placeholder stays in the tree with no sub-document
        // node.
        EXPECT_EQ(nullptr, placeholder->getCCBFileNode());
        EXPECT_TRUE(anyLineHas(log.lines(), c.logged));
    }
}

// Documents holding their own timelines: the root of each document read, embedded or not.
int documentRoots(CCNode* node)
{
    int count = dynamic_cast<CCBAnimationManager*>(node->getUserObject()) ? 1 : 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        count += documentRoots(static_cast<CCNode*>(child));
    }
    return count;
}

// A CCBFile record whose only property names the sub-document file to read.
CCBNodeSpec placeholderOf(const std::string& file)
{
    return CCBNodeSpec{"CCBFile", {prop(kCCBPropTypeCCBFile, "ccbFile", cachedString(file))}};
}

// Without a budget, twenty levels that each include the next twice would take a million reads.
TEST_F(LayoutTest, SubDocumentsOfOneReadStopAtTheirBudget)
{
    // Level n includes level n+1 twice, so reading every level would take 2^20, about a million,
    // sub-document reads.
    const int levels = 20;
    for (int level = 0; level < levels; ++level)
    {
        CCBNodeSpec root{"CCNode"};
        if (level + 1 < levels)
        {
            const std::string next = "twice" + std::to_string(level + 1);
            root.children = {placeholderOf(next), placeholderOf(next)};
        }
        writeLayout("twice" + std::to_string(level) + ".ccbi", documentOf(root));
    }
    // A document of a little over 4 MiB, in strings of the longest length.
    CCBNodeSpec big{"CCNode"};
    for (int i = 0; i < 64; ++i)
    {
        // 65,533 letters plus one or two digits give strings of 65,534 or 65,535 characters. The
        // digit suffix keeps each of the 64 strings distinct.
        big.properties.push_back(prop(kCCBPropTypeString, "s" + std::to_string(i),
                                      cachedString(std::string(65533, char('a' + i % 26)) + std::to_string(i))));
    }
    const std::vector<uint8_t> bigBytes = documentOf(big);
    writeLayout("big.ccbi", bigBytes);
    CCBNodeSpec manyBig{"CCNode"};
    // Twelve placeholders of the big document add up to roughly 50 MiB of sub-documents in one
    // read.
    for (int i = 0; i < 12; ++i)
    {
        manyBig.children.push_back(placeholderOf("big"));
    }
    writeLayout("many-big.ccbi", documentOf(manyBig));

    const struct
    {
        const char* file;
        int subDocuments;
    } cases[] = {
        {"twice0", CCBReader::kMaxSubDocuments},
        {"many-big", static_cast<int>(CCBReader::kMaxSubDocumentBytes / bigBytes.size())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<std::string> lines;
        CCNode* node = readFile(c.file, &lines);
        ASSERT_NE(nullptr, node);
        // One more than the sub-documents counts the outer document's own root.
        EXPECT_EQ(1 + c.subDocuments, documentRoots(node));
        EXPECT_TRUE(anyLineHas(lines, "is past the sub-documents one read may take"));
        // Frees this case's autoreleased reader and tree before the next case.
        CCPoolManager::sharedPoolManager()->pop();
    }
}

TEST_F(LayoutTest, ReadsMakingMoreNodesThanTheBudgetFailWithOneLineNamingTheFile)
{
    auto flatTree = treeDocument;
    // flatTree(n) makes a root with n children, or n+1 nodes. tree1000 is therefore the 1,001-node
    // sub-document.
    writeLayout("tree6500.ccbi", flatTree(6500));
    writeLayout("tree1000.ccbi", flatTree(1000));
    // Placeholders of the 1,001-node sub-document that the budget holds.
    const int fitting = CCBReader::kMaxNodes / 1001;
    const struct
    {
        const char* file;
        std::vector<uint8_t> document;
        int nodes;  // 0: the read fails
    } cases[] = {
        {"row", placeholdersDocument("tree6500", 1100), 0},
        {"one-placeholder-more", placeholdersDocument("tree1000", fitting + 1), 0},
        {"one-too-many", flatTree(CCBReader::kMaxNodes), 0},
        {"fitting", placeholdersDocument("tree1000", fitting), 1 + fitting * 1001},
        {"whole-budget", flatTree(CCBReader::kMaxNodes - 1), CCBReader::kMaxNodes},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        writeLayout(std::string(c.file) + ".ccbi", c.document);
        std::vector<std::string> lines;
        CCNode* node = readFile(c.file, &lines);
        if (c.nodes == 0)
        {
            EXPECT_EQ(nullptr, node);
            // A read over budget logs a single line, naming the top-level file by its bundle path,
            // even when the nodes came from sub-documents.
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/" + c.file + ".ccbi"), std::string::npos) << lines[0];
        }
        else
        {
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(c.nodes, nodesUnder(node));
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A loader that runs out of memory making its node, as a huge document could make one.
class ExhaustingLoader : public CCNodeLoader
{
protected:
    // Throws every time it is asked to make a node, so any record of its class fails while the
    // node is created.
    CCNode* createCCNode(CCNode*, CCBReader*) override { throw std::bad_alloc(); }
};

TEST_F(LayoutTest, AnExceptionInARecordEndsTheReadWithNullAndALine)
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    ExhaustingLoader* exhausting = new ExhaustingLoader();
    library->registerCCNodeLoader("Exhausting", exhausting);
    exhausting->release();
    // A sub-document that contains the throwing class, read through a placeholder in the second
    // case.
    writeLayout("inner.ccbi", documentOf(CCBNodeSpec{"CCNode", {}, {CCBNodeSpec{"Exhausting"}}}));
    const struct
    {
        const char* name;
        CCBNodeSpec root;
    } cases[] = {
        {"in the document", CCBNodeSpec{"CCNode", {}, {CCBNodeSpec{"CCNode"}, CCBNodeSpec{"Exhausting"}}}},
        {"in a sub-document", CCBNodeSpec{"CCNode", {}, {placeholderOf("inner")}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        // In both cases the exception ends the whole read with null, even from within a
        // sub-document, instead of leaving an empty placeholder.
        EXPECT_EQ(nullptr, read(documentOf(c.root), nullptr, library));
        EXPECT_TRUE(anyLineHas(log.lines(), "CCBReader: the layout data can not be read: std::bad_alloc"));
    }
}

// Records and documents count alike towards the nesting limit: a chain of documents each
// including the next ends with an empty placeholder, the documents above it read.
TEST_F(LayoutTest, SubDocumentsNestedPastTheLimitLeaveTheDeepestPlaceholderEmpty)
{
    // kMaxNestingDepth documents, each including the next. Each document's root and placeholder
    // both add depth, so the chain passes the limit before its last file.
    const int chain = CCBReader::kMaxNestingDepth;
    for (int level = 0; level < chain; ++level)
    {
        CCBNodeSpec root{"CCNode"};
        if (level + 1 < chain)
        {
            root.children = {placeholderOf("chain" + std::to_string(level + 1))};
        }
        writeLayout("chain" + std::to_string(level) + ".ccbi", documentOf(root));
    }
    m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    m_reader->autorelease();
    CCNode* node = nullptr;
    std::vector<std::string> lines;
    {
        LogLines log;
        // The lines are copied before the capture ends, so they can be checked after the read.
        node = m_reader->readNodeGraphFromFile("chain0", nullptr);
        lines = log.lines();
    }
    ASSERT_NE(nullptr, node);
    CCNode* deepest = node;
    int documents = 1;
    // Walks down the single-child chain to the deepest node and counts the embedded roots that
    // carry their own manager on the way.
    while (CCNode* child = onlyChild(deepest))
    {
        deepest = child;
        documents += dynamic_cast<CCBAnimationManager*>(child->getUserObject()) ? 1 : 0;
    }
    EXPECT_GT(documents, 1);
    // Some documents below the first were read, but not the whole chain.
    EXPECT_LT(documents, chain);
    auto* placeholder = dynamic_cast<CCBFile*>(deepest);
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(nullptr, placeholder->getCCBFileNode());
    // Either wording is accepted, since the limit can be hit while reading a record or while
    // starting a document.
    EXPECT_TRUE(anyLineHas(lines, "nested too deeply") || anyLineHas(lines, "nests too deeply"));
}

TEST_F(LayoutTest, AnEmbeddedRootIsNotifiedOnceByItsOwnRead)
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    library->registerCCNodeLoader("Assigning", AssigningNodeLoader::loader());
    // The inner root is an AssigningNode, which hears its own load notification. Its plain child
    // is tagged 3 so it can be found.
    CCBNodeSpec inner{"Assigning", {}, {CCBNodeSpec{"CCNode", {prop(kCCBPropTypeInteger, "tag", integer(3))}}}};
    writeLayout("inner.ccbi", documentOf(inner));

    RecordingListener listener;
    // The listener is passed to the outer reader only. The sub-document's plain child still
    // reaches it.
    m_reader = new CCBReader(library, nullptr, nullptr, &listener);
    m_reader->autorelease();
    const std::vector<uint8_t> bytes = documentOf(CCBNodeSpec{"CCNode", {}, {placeholderOf("inner")}});
    CCData* data = new CCData(bytes.data(), bytes.size());
    CCNode* node = m_reader->readNodeGraphFromData(data, nullptr, CCSize(480, 320));
    data->release();
    ASSERT_NE(nullptr, node);
    auto* embedded = dynamic_cast<AssigningNode*>(onlyChild(node));
    ASSERT_NE(nullptr, embedded);
    // The embedded root is notified once, by the read of its own document, and not again when the
    // outer read finishes the placeholder.
    EXPECT_EQ(1, embedded->loadedCount);
    // The embedded document's plain child and the outer root; not the embedded root.
    EXPECT_EQ((std::vector<CCNode*>{embedded->getChildByTag(3), node}), listener.loaded);
}

TEST_F(LayoutTest, AReaderReadsOneDocument)
{
    const std::vector<uint8_t> bytes = documentOf(CCBNodeSpec{"CCNode", {prop(kCCBPropTypeInteger, "tag", integer(4))}});
    // The first read succeeds, which uses up the reader that lastReader returns.
    CCNode* first = read(bytes);
    ASSERT_NE(nullptr, first);
    writeLayout("again.ccbi", bytes);
    LogLines log;
    CCData* data = new CCData(bytes.data(), bytes.size());
    // A second read on the same reader, from data or from a file, gives null and logs that a
    // reader reads one document.
    EXPECT_EQ(nullptr, lastReader()->readNodeGraphFromData(data, nullptr, CCSize(1, 1)));
    data->release();
    EXPECT_EQ(nullptr, lastReader()->readNodeGraphFromFile("again", nullptr));
    EXPECT_TRUE(anyLineHas(log.lines(), "a reader reads one document"));
    // The refused reads leave the first result in place: the manager still has its root, and the
    // node keeps its tag of 4.
    EXPECT_EQ(first, lastReader()->getAnimationManager()->getRootNode());
    EXPECT_EQ(4, first->getTag());
}

TEST_F(LayoutTest, FileNamesGetTheSuffixOnce)
{
    writeLayout("menu.ccbi", documentOf(CCBNodeSpec{"CCMenu"}));
    // A name with or without .ccbi finds the same file, so the suffix is added only when it is
    // missing.
    for (const char* name : {"menu", "menu.ccbi"})
    {
        // A new reader per name, since each reader reads only one document.
        m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        m_reader->autorelease();
        EXPECT_NE(nullptr, dynamic_cast<CCMenu*>(m_reader->readNodeGraphFromFile(name, nullptr)));
    }
    m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    m_reader->autorelease();
    // Both an empty name and a null name give null.
    EXPECT_EQ(nullptr, m_reader->readNodeGraphFromFile("", nullptr));
    EXPECT_EQ(nullptr, m_reader->readNodeGraphFromFile(nullptr, nullptr));
}

TEST_F(LayoutTest, LibraryKeepsTheFirstLoaderAndReadersKeepTheLibrary)
{
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    CCNodeLoader* first = library->getCCNodeLoader("CCSprite");
    ASSERT_NE(nullptr, first);
    CCNodeLoader* second = new CCNodeLoader();
    // A second loader for a name that is already registered is refused, and the first one stays.
    library->registerCCNodeLoader("CCSprite", second);
    EXPECT_EQ(first, library->getCCNodeLoader("CCSprite"));
    // A count of 1 is only the reference from new, so a refused loader is not kept. The release
    // below frees it.
    EXPECT_EQ(1u, second->retainCount());
    second->release();
    EXPECT_EQ(nullptr, library->getCCNodeLoader(""));
    // Lookups need the exact name: an empty name and a name with a trailing space find nothing.
    EXPECT_EQ(nullptr, library->getCCNodeLoader("CCSprite "));

    library->registerCCNodeLoader("Game", CCNodeLoader::loader());
    CCBReader* reader = new CCBReader(library);
    // Purging the shared library while the reader still uses it. The reader must keep the library
    // alive itself for the read below to find "Game".
    CCNodeLoaderLibrary::purgeSharedCCNodeLoaderLibrary();
    // The reader still reads with the library it holds.
    const std::vector<uint8_t> bytes = documentOf(CCBNodeSpec{"Game"});
    CCData* data = new CCData(bytes.data(), bytes.size());
    EXPECT_NE(nullptr, reader->readNodeGraphFromData(data, nullptr, CCSize(1, 1)));
    data->release();
    // This reader was never autoreleased, so it is released here.
    reader->release();

    CCNodeLoaderLibrary* fresh = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    // The new shared library comes with the default loaders but not with "Game", which was
    // registered only in the purged one.
    EXPECT_EQ(nullptr, fresh->getCCNodeLoader("Game"));
    EXPECT_NE(nullptr, fresh->getCCNodeLoader("CCNode"));
}

}
}

namespace lantern_test {
namespace {

TEST_F(LayoutTest, EverySingleBitFlipOfARichDocumentIsNullOrATree)
{
    const std::vector<uint8_t> rich = richLayoutDocument();
    CCNode* whole = read(rich);
    ASSERT_NE(nullptr, whole);
    // The rich document reads to a root with three children and two sequences, so the flips below
    // fall inside a document that uses many kinds of field.
    EXPECT_EQ(3u, whole->getChildrenCount());
    EXPECT_EQ(2u, lastReader()->getAnimationManager()->getSequences()->count());
    for (size_t bit = 0; bit < rich.size() * 8; ++bit)
    {
        std::vector<uint8_t> flipped = rich;
        // Flips one bit per iteration. Byte bit/8 gets mask 1 << (bit % 8), so each of the
        // rich.size() * 8 bits is flipped once, always in a fresh copy.
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        LogLines log;
        CCNode* node = read(flipped);
        // Any result that is not null must be a whole tree with its manager attached, not a part
        // of one.
        if (node)
        {
            // A tree: its manager is its user object.
            EXPECT_NE(nullptr, dynamic_cast<CCBAnimationManager*>(node->getUserObject())) << "bit " << bit;
        }
        // Pops the pool every 512 flips, so memory use does not grow with the document's size.
        if (bit % 512 == 0)
        {
            // Readers and their trees are autoreleased; a frame's worth at a time.
            CCPoolManager::sharedPoolManager()->pop();
        }
    }
}

}
}
