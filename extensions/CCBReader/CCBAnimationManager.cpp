/*
 * Plays the keyframe timelines a layout document describes on its nodes. For each node the manager
 * keeps that node's timelines per sequence and the document's base values. Every node but the root
 * is retained until the manager goes or the node is found cleaned up and cut off. Starting a
 * sequence clears each animated node's actions, sets each timeline's first frame, runs eased
 * action sequences, and puts unanimated properties back to their base values. It then runs the
 * callback and sound channels on the root, plus a delayed completion that calls the delegate and
 * may start the chained sequence. The same tables also give estimates of the work each sequence
 * and chain of sequences costs.
 */
#include "CCBAnimationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "CCBEaseInstant.h"
#include "CCBKeyframe.h"
#include "CCBReader.h"
#include "CCBRelativePositioning.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "CCBRotateXTo.h"
#include "CCBRotateYTo.h"
#include "CCBSelectorResolver.h"
#include "CCBSequence.h"
#include "CCBSetSpriteFrame.h"
#include "CCBSoundEffect.h"
#include "CCBValue.h"
#include "ccColor3BWapper.h"
#include "LanternAudio/CDSoundBudget.h"
#include "actions/CCActionManager.h"
#include "actions/CCCallFunc.h"
#include "actions/CCCallFuncN.h"
#include "actions/CCDelayTime.h"
#include "actions/CCEaseBackIn.h"
#include "actions/CCEaseBackInOut.h"
#include "actions/CCEaseBackOut.h"
#include "actions/CCEaseBounceIn.h"
#include "actions/CCEaseBounceInOut.h"
#include "actions/CCEaseBounceOut.h"
#include "actions/CCEaseElasticIn.h"
#include "actions/CCEaseElasticInOut.h"
#include "actions/CCEaseElasticOut.h"
#include "actions/CCEaseIn.h"
#include "actions/CCEaseInOut.h"
#include "actions/CCEaseOut.h"
#include "actions/CCFadeTo.h"
#include "actions/CCHide.h"
#include "actions/CCMoveTo.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSequence.h"
#include "actions/CCShow.h"
#include "actions/CCSkewTo.h"
#include "actions/CCTintTo.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccTimeCount.h"
#include "support/ccUTF8.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Returns an array the caller owns outright rather than an autoreleased one; init keeps these in
// fields that the destructor releases.
CCArray* newArray()
{
    CCArray* array = new CCArray();
    array->init();
    return array;
}

// getEaseAction compares each keyframe's easing type against these implicit values, 0 for Instant
// up to 13 for BackInOut, and logs any other value before playing it linear.
enum
{
    kCCBEasingInstant,
    kCCBEasingLinear,
    kCCBEasingCubicIn,
    kCCBEasingCubicOut,
    kCCBEasingCubicInOut,
    kCCBEasingElasticIn,
    kCCBEasingElasticOut,
    kCCBEasingElasticInOut,
    kCCBEasingBounceIn,
    kCCBEasingBounceOut,
    kCCBEasingBounceInOut,
    kCCBEasingBackIn,
    kCCBEasingBackOut,
    kCCBEasingBackInOut
};

// Times come from the document: one that is negative or not a number lasts nothing.
float lengthOf(float seconds)
{
    // For example, keyframes at 1.0 and 0.75 give -0.25, which becomes 0, so that segment happens
    // at once.
    return seconds > 0 ? seconds : 0;
}

// A value's (x, y) as the document stores positions, scales and skews; false for a value
// of any other shape, which a document may give a property of that name.
bool pairOf(CCObject* value, float& x, float& y)
{
    CCArray* pair = dynamic_cast<CCArray*>(value);
    // Elements after the second, such as the type a base value carries third, are ignored here.
    if (!pair || pair->count() < 2)
    {
        return false;
    }
    CCBValue* first = dynamic_cast<CCBValue*>(pair->objectAtIndex(0));
    CCBValue* second = dynamic_cast<CCBValue*>(pair->objectAtIndex(1));
    if (!first || !second)
    {
        return false;
    }
    x = first->getFloatValue();
    y = second->getFloatValue();
    return true;
}

// The position or scale type a base value carries as its third element; 0 without one.
int typeOf(CCObject* baseValue)
{
    CCArray* base = dynamic_cast<CCArray*>(baseValue);
    // A value that is not an array, or has only two elements, yields type 0, which
    // getAbsolutePosition and setRelativeScale then receive as is.
    if (!base || base->count() < 3)
    {
        return 0;
    }
    CCBValue* type = dynamic_cast<CCBValue*>(base->objectAtIndex(2));
    return type ? type->getIntValue() : 0;
}

// The nodes below the node, at every depth.
unsigned long long descendantsOf(CCNode* node)
{
    // Walks with an explicit stack rather than recursion, and does not count the node itself: a
    // root with two children that each have one child gives 4.
    unsigned long long count = 0;
    std::vector<CCNode*> pending{node};
    while (!pending.empty())
    {
        CCArray* children = pending.back()->getChildren();
        pending.pop_back();
        CCObject* child = nullptr;
        CCARRAY_FOREACH(children, child)
        {
            ++count;
            pending.push_back(static_cast<CCNode*>(child));
        }
    }
    return count;
}

// The sequence's end, moved to the end of an action that should end with it but comes out a
// rounding longer: its keyframe times are summed in floats. Completion then never comes a
// frame before the last keyframe. Actions that reach further keep being cut as before.
float endOfSequence(float sequenceEnd, float actionLength)
{
    // The result is never below sequenceEnd: an action that is not longer leaves the end
    // unchanged.
    return actionLength > sequenceEnd && ccTimeReached(sequenceEnd, actionLength) ? actionLength : sequenceEnd;
}

CCFiniteTimeAction* sequenceOf(CCArray* actions)
{
    // An empty list gives null rather than a sequence, so callers run nothing and report a length
    // of 0.
    return actions->count() > 0 ? CCSequence::create(actions) : nullptr;
}

CCString* stringAt(CCArray* values, unsigned int index)
{
    // Null for a null array, an index past the end, or an element that is not a CCString.
    return values && values->count() > index ? dynamic_cast<CCString*>(values->objectAtIndex(index)) : nullptr;
}

// One action sequence for a callback or sound channel: before each keyframe the time since
// the one before, then the action actionOf makes of its value, if any. Null when empty.
template <typename ActionOf>
CCFiniteTimeAction* channelSequence(CCBSequenceProperty* pChannel, ActionOf actionOf)
{
    if (!pChannel)
    {
        return nullptr;
    }
    CCArray* actions = CCArray::create();
    float lastKeyframeTime = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(pChannel->getKeyframes(), object)
    {
        CCBKeyframe* keyframe = static_cast<CCBKeyframe*>(object);
        // Delays are relative: keyframes at 0.5 and 1.5 give a 0.5 delay, the first action, a 1.0
        // delay, then the second action. A keyframe at the same time as, or earlier than, the one
        // before adds no delay.
        const float delay = keyframe->getTime() - lastKeyframeTime;
        if (delay > 0)
        {
            actions->addObject(CCDelayTime::create(delay));
        }
        // Updated even when the value below makes no action, so later delays are still measured
        // from this keyframe's time.
        lastKeyframeTime = keyframe->getTime();
        if (CCFiniteTimeAction* action = actionOf(dynamic_cast<CCArray*>(keyframe->getValue())))
        {
            actions->addObject(action);
        }
    }
    return sequenceOf(actions);
}

// A call of the manager that also holds the document's root until the call is gone: a
// completion waiting on a target of its own may outlive the root's own actions.
class RootHoldingCall : public CCCallFunc
{
public:
    // The manager is the call's target, as with a plain CCCallFunc. m_pRoot starts null, so
    // nothing is released when it is first set, and the destructor releases whatever it holds.
    static RootHoldingCall* create(CCObject* manager, SEL_CallFunc selector, CCNode* root)
    {
        return createAutoreleased(new RootHoldingCall(), [&](RootHoldingCall* p) {
            p->initWithTarget(manager);
            p->m_pCallFunc = selector;
            ccReplaceRetained(p->m_pRoot, root);
            return true;
        });
    }

    ~RootHoldingCall() override { CC_SAFE_RELEASE(m_pRoot); }

private:
    CCNode* m_pRoot = nullptr;
};

// Clears the node's actions for a sequence's start. Not the game's stop: another document's
// completion waiting on this node (a sub-document's root the sequence animates) still starts
// its chained sequence.
void clearForStart(CCNode* node)
{
    // A node without an action manager is left as it is.
    if (CCActionManager* actions = node->getActionManager())
    {
        actions->removeAllActionsFromTargetToRestart(node);
    }
}

}

// Every pointer starts null, so that the destructor's releases of them hold. init then creates the
// containers, so they exist from construction on.
CCBAnimationManager::CCBAnimationManager()
    : m_pSequences(nullptr), m_nAutoPlaySequenceId(-1), m_pRootNode(nullptr),
      m_pDocumentOutletNames(nullptr), m_pDocumentCallbackNames(nullptr),
      m_pDocumentCallbackControlEvents(nullptr), m_pKeyframeCallbacks(nullptr),
      m_pKeyframeCallFuncs(nullptr), m_pDelegate(nullptr), m_pRunningSequence(nullptr), m_bJSControlled(false),
      m_pOwner(nullptr), m_pCompletionNode(nullptr), m_pEndedSequence(nullptr), m_bEndedSuperseded(false),
      m_uRootStopsAtEnd(0)
{
    init();
}

CCBAnimationManager::~CCBAnimationManager()
{
    if (m_pCompletionNode)
    {
        // Stopping the completion node's actions drops any pending RootHoldingCall, so it cannot
        // call into this manager once it is gone. Dropping it also lets go of the root that call
        // holds.
        m_pCompletionNode->stopAllActions();
        m_pCompletionNode->release();
    }
    // Releases the current delegate's CCObject, if it has one.
    setDelegate(nullptr);
    CC_SAFE_RELEASE(m_pKeyframeCallFuncs);
    releaseEntries(m_nodeSequences);
    releaseEntries(m_baseValues);
    // The root was never retained (see putEntry and addDocumentNode), so it is only forgotten
    // here.
    m_pRootNode = nullptr;
    CC_SAFE_RELEASE(m_pSequences);
    CC_SAFE_RELEASE(m_pDocumentOutletNames);
    releaseDocumentNodes(m_documentOutletNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackNames);
    releaseDocumentNodes(m_documentCallbackNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackControlEvents);
    CC_SAFE_RELEASE(m_pKeyframeCallbacks);
}

bool CCBAnimationManager::init()
{
    m_pSequences = newArray();
    m_pDocumentOutletNames = newArray();
    m_pDocumentCallbackNames = newArray();
    m_pDocumentCallbackControlEvents = newArray();
    m_pKeyframeCallbacks = newArray();
    m_pKeyframeCallFuncs = new CCDictionary();
    // Handed to every CCBSoundEffect that actionForSoundChannel makes, so all sounds from this
    // document draw on one shared budget.
    m_soundBudget = std::make_shared<LanternAudio::CDSoundBudget>("a layout");
    return true;
}

CCSize CCBAnimationManager::getContainerSize(CCNode* pNode)
{
    // A null node, such as the parent of a node that has none, falls back to the root's container
    // size.
    return pNode ? pNode->getContentSize() : m_rootContainerSize;
}

CCBAnimationManager::NodeEntry* CCBAnimationManager::findEntry(NodeEntries& entries, CCNode* pNode)
{
    // Linear scan over one entry per node. The pointer returned lives in the vector, so a later
    // push_back on that list may invalidate it.
    for (NodeEntry& entry : entries)
    {
        if (entry.node == pNode)
        {
            return &entry;
        }
    }
    return nullptr;
}

void CCBAnimationManager::putEntry(NodeEntries& entries, CCNode* pNode, CCDictionary* values)
{
    // The new values are retained before the old ones are released, so passing the dictionary a
    // node already has does not free it.
    values->retain();
    NodeEntry* existing = findEntry(entries, pNode);
    if (existing)
    {
        existing->values->release();
        existing->values = values;
        return;
    }
    // The root is left unretained: it holds this manager, so retaining it here would keep both
    // alive.
    const bool retainsNode = pNode != m_pRootNode;
    if (retainsNode)
    {
        pNode->retain();
    }
    // The node's cleanup count is recorded now; letGoOfUnreachedNodes checks a node again only
    // when that count has moved.
    entries.push_back(NodeEntry{pNode, values, retainsNode, pNode->cleanupCount()});
}

void CCBAnimationManager::releaseEntries(NodeEntries& entries)
{
    for (NodeEntry& entry : entries)
    {
        entry.values->release();
        if (entry.retainsNode)
        {
            entry.node->release();
        }
    }
    entries.clear();
}

bool CCBAnimationManager::isReached(CCNode* pNode)
{
    // A running node is part of a shown scene, so it counts as reached without walking up.
    if (pNode->isRunning())
    {
        return true;
    }
    CCNode* top = pNode;
    // Reaching the root means the node still hangs from the document. Otherwise top ends as the
    // highest ancestor, and the node counts as reached only when that ancestor is a scene.
    for (CCNode* up = pNode; up; up = up->getParent())
    {
        if (up == m_pRootNode)
        {
            return true;
        }
        top = up;
    }
    // A scene not shown yet (built for a transition, or pushed below) still holds what it has.
    return dynamic_cast<CCScene*>(top) != nullptr;
}

void CCBAnimationManager::letGoOfUnreachedNodes()
{
    std::vector<CCNode*> dropped;
    for (NodeEntry& entry : m_nodeSequences)
    {
        // Only retained nodes that have been cleaned up since their last check are looked at. Each
        // count is then brought up to date, so one cleanup is checked once.
        if (!entry.retainsNode || entry.node->cleanupCount() == entry.cleanupsAtStart)
        {
            continue;
        }
        entry.cleanupsAtStart = entry.node->cleanupCount();
        if (!isReached(entry.node))
        {
            dropped.push_back(entry.node);
        }
    }
    if (dropped.empty())
    {
        return;
    }
    // Sorted by address so that binary_search below can find each node in the partition.
    std::sort(dropped.begin(), dropped.end());
    // Released only once both lists are settled: a node's end may end others.
    NodeEntries released;
    for (NodeEntries* entries : {&m_nodeSequences, &m_baseValues})
    {
        // stable_partition keeps the order of the entries that stay and moves dropped entries to
        // the tail; they are copied into released and then erased from the list.
        const auto kept = std::stable_partition(entries->begin(), entries->end(), [&dropped](const NodeEntry& entry) {
            return !std::binary_search(dropped.begin(), dropped.end(), entry.node);
        });
        released.insert(released.end(), kept, entries->end());
        entries->erase(kept, entries->end());
    }
    releaseEntries(released);
}

void CCBAnimationManager::addNode(CCNode* pNode, CCDictionary* pSeq)
{
    // A node that already has an entry gets its timelines replaced; a node is never listed twice.
    putEntry(m_nodeSequences, pNode, pSeq);
}

CCDictionary* CCBAnimationManager::getNodeSequences(CCNode* pNode)
{
    NodeEntry* entry = findEntry(m_nodeSequences, pNode);
    return entry ? entry->values : nullptr;
}

void CCBAnimationManager::setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName)
{
    NodeEntry* entry = findEntry(m_baseValues, pNode);
    if (!entry)
    {
        // Autoreleased; putEntry takes the lasting reference.
        CCDictionary* values = CCDictionary::create();
        putEntry(m_baseValues, pNode, values);
        // putEntry returns nothing, so the new entry is looked up again instead of reusing an
        // earlier pointer that its push_back may have made stale.
        entry = findEntry(m_baseValues, pNode);
    }
    // A value already stored under this property name is replaced.
    entry->values->setObject(pValue, pPropName);
}

CCObject* CCBAnimationManager::getBaseValue(CCNode* pNode, const char* pPropName)
{
    NodeEntry* entry = findEntry(m_baseValues, pNode);
    return entry ? entry->values->objectForKey(pPropName) : nullptr;
}

CCBSequence* CCBAnimationManager::getSequence(int nSequenceId)
{
    CCObject* object = nullptr;
    // Returns the first sequence with this id, or null if there is none.
    CCARRAY_FOREACH(m_pSequences, object)
    {
        CCBSequence* sequence = static_cast<CCBSequence*>(object);
        if (sequence->getSequenceId() == nSequenceId)
        {
            return sequence;
        }
    }
    return nullptr;
}

void CCBAnimationManager::moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode)
{
    // Moves fromNode's entry in each list to toNode. If toNode already has an entry, its values
    // are replaced by the moved ones.
    for (NodeEntries* entries : {&m_baseValues, &m_nodeSequences})
    {
        // Each node has at most one entry per list, so the loop stops at the first match.
        for (size_t i = 0; i < entries->size(); ++i)
        {
            if ((*entries)[i].node != fromNode)
            {
                continue;
            }
            NodeEntry moved = (*entries)[i];
            entries->erase(entries->begin() + i);
            // putEntry retains the values (and toNode, unless it is the root) before the copy's
            // own hold is released, so the dictionary lives through the move.
            putEntry(*entries, toNode, moved.values);
            moved.values->release();
            if (moved.retainsNode)
            {
                fromNode->release();
            }
            break;
        }
    }
}

std::vector<CCNode*> CCBAnimationManager::getAnimatedNodes() const
{
    std::vector<CCNode*> nodes;
    for (const NodeEntry& entry : m_nodeSequences)
    {
        // In the order the nodes were added; the root is included if it has timelines.
        nodes.push_back(entry.node);
    }
    return nodes;
}

// Adds what applying pPropName to pNode `applications` times would touch. Colour and opacity count
// nodesBelow per application, and only where the value cascades. For example, a cascading colour
// with 3 nodes below, applied 4 times, adds 12, while a non-cascading colour adds 0. A scale on a
// bitmap-font label counts glyph layouts, and other properties add nothing.
void CCBAnimationManager::addWorkOf(CCNode* pNode, const char* pPropName, unsigned long long nodesBelow,
                                    unsigned long long applications, KeyframeWork& work)
{
    const std::string name = pPropName;
    if (name == "color" || name == "opacity")
    {
        // The setter passes the value on only where the node cascades it (a layer that does
        // not leaves the nodes below as they were); a bitmap-font label passes it to its
        // glyphs whatever its flags say.
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pNode);
        const bool cascades =
            rgba && (dynamic_cast<CCLabelBMFont*>(pNode) ||
                     (name == "color" ? rgba->isCascadeColorEnabled() : rgba->isCascadeOpacityEnabled()));
        (name == "color" ? work.coloursTouched : work.opacitiesTouched) += cascades ? applications * nodesBelow : 0;
        return;
    }
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(pNode);
    if (name == "scale" && label)
    {
        // A layout hides every glyph, then places one for each character.
        const long characters = cc_utf8_strlen(label->getString(), -1);
        // For example, a label "abc" with 2 nodes below and 2 applications adds 2 × 2 × max(2, 3)
        // = 12. A negative character count is taken as 0.
        const unsigned long long laidOut = std::max(nodesBelow, static_cast<unsigned long long>(std::max(characters, 0L)));
        work.charactersLaidOut += applications * 2 * laidOut;
    }
}

CCBAnimationManager::KeyframeWork& CCBAnimationManager::KeyframeWork::operator+=(const KeyframeWork& other)
{
    coloursTouched += other.coloursTouched;
    opacitiesTouched += other.opacitiesTouched;
    charactersLaidOut += other.charactersLaidOut;
    keyframesPlayed += other.keyframesPlayed;
    return *this;
}

CCBAnimationManager::KeyframeWork& CCBAnimationManager::KeyframeWork::operator-=(const KeyframeWork& other)
{
    // Only used to take a sequence's own animated base values off the total of all base values;
    // those are counted from the same nodes and properties, so each field stays within the total
    // it is taken from.
    coloursTouched -= other.coloursTouched;
    opacitiesTouched -= other.opacitiesTouched;
    charactersLaidOut -= other.charactersLaidOut;
    keyframesPlayed -= other.keyframesPlayed;
    return *this;
}

namespace {

unsigned long long keyframesOf(CCBSequenceProperty* channel)
{
    // A null channel counts as no keyframes.
    return channel ? channel->getKeyframes()->count() : 0;
}

}

std::map<int, CCBAnimationManager::KeyframeWork> CCBAnimationManager::keyframeWorkOfSequences()
{
    // Indexes the base values by node so that each lookup below is a map find rather than a scan.
    std::map<const CCNode*, CCDictionary*> baseValues;
    for (const NodeEntry& entry : m_baseValues)
    {
        baseValues[entry.node] = entry.values;
    }
    // Each start puts back every document value but those the sequence animates itself: all
    // of them, less what each sequence's own timelines leave out.
    KeyframeWork allBaseValues;
    std::map<int, KeyframeWork> keyframes;
    std::map<int, KeyframeWork> baseValuesAnimated;
    for (const NodeEntry& entry : m_nodeSequences)
    {
        // Counted once per node and shared by every property and sequence of that node.
        const unsigned long long below = descendantsOf(entry.node);
        const auto found = baseValues.find(entry.node);
        CCDictionary* base = found == baseValues.end() ? nullptr : found->second;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(base, element)
        {
            addWorkOf(entry.node, element->getStrKey(), below, 1, allBaseValues);
        }
        CCDictElement* sequence = nullptr;
        CCDICT_FOREACH(entry.values, sequence)
        {
            CCDictionary* properties = dynamic_cast<CCDictionary*>(sequence->getObject());
            CCDICT_FOREACH(properties, element)
            {
                CCBSequenceProperty* property = dynamic_cast<CCBSequenceProperty*>(element->getObject());
                // A property with no keyframes still gets its base value applied once by
                // setFirstFrame, so it counts as one application. For example, 0 keyframes gives
                // 1, and 5 gives 5.
                const unsigned long long applications = property ? std::max(1u, property->getKeyframes()->count()) : 1;
                KeyframeWork& played = keyframes[sequence->getIntKey()];
                addWorkOf(entry.node, element->getStrKey(), below, applications, played);
                played.keyframesPlayed += keyframesOf(property);
                // This base value is included in allBaseValues, but playNode does not put it back
                // when this sequence animates it, so it is set aside to be subtracted.
                if (base && base->objectForKey(element->getStrKey()))
                {
                    addWorkOf(entry.node, element->getStrKey(), below, 1, baseValuesAnimated[sequence->getIntKey()]);
                }
            }
        }
    }
    std::map<int, KeyframeWork> work;
    CCObject* object = nullptr;
    // Only ids of sequences the document lists get an entry; timelines under any other id are left
    // out.
    CCARRAY_FOREACH(m_pSequences, object)
    {
        CCBSequence* sequence = static_cast<CCBSequence*>(object);
        const int id = sequence->getSequenceId();
        KeyframeWork& one = work[id];
        one = allBaseValues;
        one -= baseValuesAnimated[id];
        one += keyframes[id];
        // Callback and sound keyframes count as played keyframes but add no colour, opacity or
        // glyph work.
        one.keyframesPlayed += keyframesOf(sequence->getCallbackChannel()) + keyframesOf(sequence->getSoundChannel());
    }
    return work;
}

// Adds to each sequence the work of the sequences it chains to while each is shorter than a frame,
// since those start in quick succession. For example, take A and B of 0 s and C of 2 s, with A
// chaining to B and B to C. C counts alone, B counts B+C, and A counts A+B+C. If A and B of 0 s
// chain to each other, both get A+B.
std::map<int, CCBAnimationManager::KeyframeWork> CCBAnimationManager::keyframeWorkOfChains()
{
    const std::map<int, KeyframeWork> sequences = keyframeWorkOfSequences();
    std::map<int, int> next;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pSequences, object)
    {
        CCBSequence* sequence = static_cast<CCBSequence*>(object);
        // One of a frame or more plays out before the one it chains to starts: that one
        // counts on its own. Not a number plays as no length.
        next[sequence->getSequenceId()] =
            sequence->getDuration() >= kOneFrameSeconds ? -1 : sequence->getChainedSequenceId();
    }
    // Each sequence leads to one other at most: walk each run of short sequences once, from
    // its first sequence not yet summed; a loop's sequences all share the loop's sum.
    std::map<int, KeyframeWork> chains;
    for (const auto& start : sequences)
    {
        std::vector<int> path;
        std::map<int, size_t> onPath;
        int id = start.first;
        // The walk stops at an id that is not a listed sequence (including -1), at one already
        // summed, or at one already on this path, which means a loop.
        while (sequences.count(id) && !chains.count(id) && !onPath.count(id))
        {
            onPath[id] = path.size();
            path.push_back(id);
            id = next[id];
        }
        size_t unsummed = path.size();
        if (onPath.count(id))
        {
            KeyframeWork loop;
            for (size_t i = onPath[id]; i < path.size(); ++i)
            {
                loop += sequences.at(path[i]);
            }
            for (size_t i = onPath[id]; i < path.size(); ++i)
            {
                chains[path[i]] = loop;
            }
            // The loop's members are done, so only the sequences before the loop remain to be
            // summed.
            unsummed = onPath[id];
        }
        // Walks backwards so each sequence's successor is already in chains when it is summed;
        // `i-- > 0` counts an unsigned index down to 0.
        for (size_t i = unsummed; i-- > 0;)
        {
            const auto after = chains.find(next[path[i]]);
            chains[path[i]] = sequences.at(path[i]);
            if (after != chains.end())
            {
                chains[path[i]] += after->second;
            }
        }
    }
    return chains;
}

void CCBAnimationManager::addDocumentOutletName(const std::string& name)
{
    // Names are kept in the order they are added, for callers to pair with the matching outlet
    // nodes.
    m_pDocumentOutletNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentNode(DocumentNodes& nodes, CCNode* node)
{
    // Null nodes are skipped, so the node lists can be shorter than the name lists.
    if (!node)
    {
        return;
    }
    // The root holds this manager as its user object: holding the root back would keep both.
    const bool retained = node != m_pRootNode;
    if (retained)
    {
        node->retain();
    }
    // The flag records whether this entry holds a reference, which releaseDocumentNodes and
    // dropUnheldNodes check.
    nodes.emplace_back(node, retained);
}

CCArray* CCBAnimationManager::arrayOf(const DocumentNodes& nodes)
{
    // A fresh autoreleased array on each call; changing it does not change the manager's lists.
    CCArray* array = CCArray::create();
    for (const auto& entry : nodes)
    {
        array->addObject(entry.first);
    }
    return array;
}

void CCBAnimationManager::releaseDocumentNodes(DocumentNodes& nodes)
{
    for (const auto& entry : nodes)
    {
        if (entry.second)
        {
            entry.first->release();
        }
    }
    nodes.clear();
}

void CCBAnimationManager::dropUnheldNodes(DocumentNodes& nodes)
{
    // Drops only unretained entries, which addDocumentNode makes for the root alone. Nothing is
    // released, because nothing was retained.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const std::pair<CCNode*, bool>& entry) {
                    return !entry.second;
                }),
                nodes.end());
}

void CCBAnimationManager::setRootNode(CCNode* pRootNode)
{
    // A root being replaced would otherwise stay listed without a reference keeping it alive.
    if (m_pRootNode && pRootNode != m_pRootNode)
    {
        dropUnheldNodes(m_documentOutletNodes);
        dropUnheldNodes(m_documentCallbackNodes);
    }
    m_pRootNode = pRootNode;
}

void CCBAnimationManager::addDocumentOutletNode(CCNode* node)
{
    addDocumentNode(m_documentOutletNodes, node);
}

CCArray* CCBAnimationManager::getDocumentOutletNodes()
{
    return arrayOf(m_documentOutletNodes);
}

CCArray* CCBAnimationManager::getDocumentCallbackNodes()
{
    return arrayOf(m_documentCallbackNodes);
}

void CCBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentCallbackNode(CCNode* node)
{
    addDocumentNode(m_documentCallbackNodes, node);
}

void CCBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType)
{
    // Stored as an int, in step with the callback names added through addDocumentCallbackName.
    m_pDocumentCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(eventType)));
}

// ---- playing

void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* pDelegate)
{
    // The new delegate is retained before the old one is released, so setting the same delegate
    // again does not free it. A delegate that is not a CCObject is neither retained nor released.
    CCObject* newObject = dynamic_cast<CCObject*>(pDelegate);
    CC_SAFE_RETAIN(newObject);
    CCObject* oldObject = dynamic_cast<CCObject*>(m_pDelegate);
    m_pDelegate = pDelegate;
    CC_SAFE_RELEASE(oldObject);
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration)
{
    CCBSequence* seq = getSequence(nSeqId);
    if (!seq)
    {
        // An unknown id only logs: the running sequence and every node's actions stay as they
        // were.
        CCLog("CCBAnimationManager: no sequence %d to play", nSeqId);
        return;
    }
    // Done first, so that nodes cleaned up and cut off from the document are neither cleared nor
    // animated.
    letGoOfUnreachedNodes();
    if (m_pRootNode)
    {
        // Removes the previous sequence's channels and delayed completion from the root, whether
        // or not the root has timelines of its own.
        clearForStart(m_pRootNode);
    }
    // For example, a 2 s sequence with a 0.5 s tween starts from 2.5. Node actions and channels
    // can then only stretch it by a rounding.
    float sequenceEnd = lengthOf(seq->getDuration() + fTweenDuration);
    // By index: the entries do not change while a sequence starts.
    for (size_t i = 0; i < m_nodeSequences.size(); ++i)
    {
        sequenceEnd =
            playNode(m_nodeSequences[i].node, m_nodeSequences[i].values, nSeqId, fTweenDuration, sequenceEnd);
    }
    if (m_pRootNode)
    {
        // The channels go first, so that keyframes at the very end fire before the completion
        // in the frame they share, and before a chained sequence stops them.
        for (CCObject* channel : {actionForCallbackChannel(seq->getCallbackChannel()),
                                  actionForSoundChannel(seq->getSoundChannel())})
        {
            if (channel)
            {
                sequenceEnd = endOfSequence(sequenceEnd, static_cast<CCFiniteTimeAction*>(channel)->getDuration());
                m_pRootNode->runAction(static_cast<CCAction*>(channel));
            }
        }
        // Without a root no completion is scheduled, so this start never reaches sequenceEnded.
        CCFiniteTimeAction* completion = CCSequence::createWithTwoActions(
            CCDelayTime::create(sequenceEnd),
            CCCallFunc::create(this, callfunc_selector(CCBAnimationManager::sequenceEnded)));
        m_pRootNode->runAction(completion);
    }
    m_pRunningSequence = seq;
    // A sequence whose time was up before this start still completes, but this one stands.
    m_bEndedSuperseded = m_pEndedSequence != nullptr;
}

float CCBAnimationManager::playNode(CCNode* node, CCDictionary* timelines, int nSeqId, float fTweenDuration,
                                    float sequenceEnd)
{
    // Every node with an entry is cleared, including those without a timeline in this sequence.
    clearForStart(node);
    CCDictionary* seqNodeProps = dynamic_cast<CCDictionary*>(timelines->objectForKey(nSeqId));
    std::set<std::string> animated;
    CCDictElement* element = nullptr;
    // CCDICT_FOREACH does nothing on a null dictionary, so a node with no timelines for this
    // sequence only gets its base values back. The base-value loop below relies on the same
    // behaviour.
    CCDICT_FOREACH(seqNodeProps, element)
    {
        // The timelines are assumed to hold only CCBSequenceProperty values here, while
        // keyframeWorkOfSequences checks each one with dynamic_cast.
        CCBSequenceProperty* seqProp = static_cast<CCBSequenceProperty*>(element->getObject());
        animated.insert(element->getStrKey());
        setFirstFrame(node, seqProp, fTweenDuration);
        sequenceEnd = endOfSequence(sequenceEnd, runAction(node, seqProp, fTweenDuration));
    }
    // Properties other sequences animate go back to the document's values.
    NodeEntry* base = findEntry(m_baseValues, node);
    CCDICT_FOREACH(base ? base->values : nullptr, element)
    {
        if (!animated.count(element->getStrKey()))
        {
            // With a tween duration the base value is tweened to rather than set at once, like a
            // first frame.
            setAnimatedProperty(element->getStrKey(), node, element->getObject(), fTweenDuration);
        }
    }
    return sequenceEnd;
}

void CCBAnimationManager::sequenceEnded()
{
    // Records the ended sequence for sequenceCompleted, which runs after the nodes' own actions in
    // the frame. The root's stop count is taken now, so that a stop in between can be detected.
    m_pEndedSequence = m_pRunningSequence;
    m_bEndedSuperseded = false;
    m_uRootStopsAtEnd = rootStops();
    if (!m_pRootNode)
    {
        // Without a root the completion runs at once, within this call.
        sequenceCompleted();
        return;
    }
    // The root may come before the nodes in the frame's walk of the actions (a sequence
    // started in the root's own turn keeps it there), so their last keyframes may still be
    // due: the completion waits on a target of its own, which the walk reaches after them.
    if (!m_pCompletionNode)
    {
        // Created once and kept for the manager's lifetime; the destructor stops and releases it.
        m_pCompletionNode = CCNode::create();
        m_pCompletionNode->retain();
    }
    CCActionManager* actions = m_pRootNode->getActionManager();
    // Sharing the root's action manager puts the completion in the same walk as the document's
    // actions. It is added unpaused, whatever state the root is in.
    m_pCompletionNode->setActionManager(actions);
    actions->addAction(
        RootHoldingCall::create(this, callfunc_selector(CCBAnimationManager::sequenceCompleted), m_pRootNode),
        m_pCompletionNode, false);
}

void CCBAnimationManager::sequenceCompleted()
{
    CCBSequence* ended = m_pEndedSequence;
    m_pEndedSequence = nullptr;
    // A completion with nothing recorded, for instance a second one after the first already ran,
    // does nothing.
    if (!ended)
    {
        return;
    }
    // The delegate may drop the last outside reference to this manager.
    retain();
    const std::string name = ended->getName();
    // One started meanwhile would have stopped the chained sequence: it stays the running one.
    const int nextSeqId = m_bEndedSuperseded ? -1 : ended->getChainedSequenceId();
    if (!m_bEndedSuperseded)
    {
        m_pRunningSequence = nullptr;
    }
    // Had the chained sequence started in the root's own turn, a stop or a clean-up of the root
    // by the frame since would have removed it: it stays removed.
    const bool stoppedSinceEnd = m_pRootNode && rootStops() != m_uRootStopsAtEnd;
    // The root lives through the call: the completion's call holds it.
    CCNode* root = m_pRootNode;
    // Taken before the delegate runs, so that a cleanup the delegate causes can be detected
    // afterwards.
    const unsigned int cleanUps = root ? root->cleanupCount() : 0;
    if (m_pDelegate)
    {
        m_pDelegate->completedAnimationSequenceNamed(name.c_str());
    }
    // After the delegate, as scripts expect: the chained sequence stops what it started, and a
    // stop of the root the delegate made counts for nothing. A root it cleaned up (itself or a
    // node above it) gets nothing, which would keep it, paused, and its document for good.
    const bool cleanedUp = root && root->cleanupCount() != cleanUps;
    if (nextSeqId != -1 && !stoppedSinceEnd && !cleanedUp)
    {
        // A chained sequence starts with no tween: first frames are set at once.
        runAnimationsForSequenceIdTweenDuration(nextSeqId, 0);
    }
    release();
}

unsigned long long CCBAnimationManager::rootStops()
{
    CCActionManager* actions = m_pRootNode ? m_pRootNode->getActionManager() : nullptr;
    // 0 without a root or an action manager. Only changes in this count are used, never its value.
    return actions ? actions->stopsOf(m_pRootNode) : 0;
}

void CCBAnimationManager::setFirstFrame(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration)
{
    CCArray* keyframes = pSeqProp->getKeyframes();
    // A timeline with no keyframes puts the node's base value back, if it has one; otherwise the
    // property is left unchanged.
    if (keyframes->count() == 0)
    {
        CCObject* baseValue = getBaseValue(pNode, pSeqProp->getName());
        if (baseValue)
        {
            setAnimatedProperty(pSeqProp->getName(), pNode, baseValue, fTweenDuration);
        }
        return;
    }
    CCBKeyframe* keyframe = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0));
    setAnimatedProperty(pSeqProp->getName(), pNode, keyframe->getValue(), fTweenDuration);
}

float CCBAnimationManager::runAction(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration)
{
    CCArray* keyframes = pSeqProp->getKeyframes();
    const unsigned int numKeyframes = keyframes->count();
    // With fewer than two keyframes there is nothing to tween: setFirstFrame has already set the
    // only value, and the length is 0.
    if (numKeyframes < 2)
    {
        return 0;
    }
    CCArray* actions = CCArray::create();
    CCBKeyframe* first = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(0));
    // For example, keyframes at 0.5, 1.0 and 2.0 with a 0.25 tween give a 0.75 delay, then
    // segments of 0.5 and 1.0, so the duration returned is 2.25.
    const float timeFirst = first->getTime() + fTweenDuration;
    if (timeFirst > 0)
    {
        actions->addObject(CCDelayTime::create(timeFirst));
    }
    for (unsigned int i = 0; i + 1 < numKeyframes; ++i)
    {
        CCBKeyframe* kf0 = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i));
        CCBKeyframe* kf1 = static_cast<CCBKeyframe*>(keyframes->objectAtIndex(i + 1));
        CCActionInterval* action = getAction(kf0, kf1, pSeqProp->getName(), pNode);
        if (action)
        {
            // Each segment eases as its starting keyframe says.
            actions->addObject(getEaseAction(action, kf0->getEasingType(), kf0->getEasingOpt()));
        }
    }
    CCFiniteTimeAction* seq = sequenceOf(actions);
    if (!seq)
    {
        return 0;
    }
    pNode->runAction(seq);
    return seq->getDuration();
}

CCActionInterval* CCBAnimationManager::getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1,
                                                 const char* pPropName, CCNode* pNode)
{
    // A null first keyframe means a tween from the present value: the duration is then the second
    // keyframe's own time, which setAnimatedProperty sets to the tween length.
    const float duration = lengthOf(pKeyframe1->getTime() - (pKeyframe0 ? pKeyframe0->getTime() : 0));
    CCObject* value = pKeyframe1->getValue();
    const std::string name = pPropName;
    CCBValue* scalar = dynamic_cast<CCBValue*>(value);
    float x = 0;
    float y = 0;
    if (name == "rotationX" || name == "rotationY" || name == "rotation")
    {
        if (!scalar)
        {
            return nullptr;
        }
        if (name == "rotationX")
        {
            return CCBRotateXTo::create(duration, scalar->getFloatValue());
        }
        if (name == "rotationY")
        {
            return CCBRotateYTo::create(duration, scalar->getFloatValue());
        }
        return CCBRotateTo::create(duration, scalar->getFloatValue());
    }
    if (name == "opacity" || name == "color")
    {
        // Only nodes with colour and opacity take them.
        if (!dynamic_cast<CCRGBAProtocol*>(pNode))
        {
            return nullptr;
        }
        if (name == "opacity")
        {
            // Opacity takes the scalar as a byte; a value that is not a CCBValue gives no action.
            return scalar ? CCFadeTo::create(duration, scalar->getByteValue()) : nullptr;
        }
        ccColor3BWapper* color = dynamic_cast<ccColor3BWapper*>(value);
        return color ? CCTintTo::create(duration, color->getColor().r, color->getColor().g, color->getColor().b)
                     : nullptr;
    }
    if (name == "visible")
    {
        // Visibility is not interpolated: it changes at the end of the segment, and a value that
        // is not a CCBValue hides the node.
        CCFiniteTimeAction* change = scalar && scalar->getBoolValue() ? static_cast<CCFiniteTimeAction*>(CCShow::create())
                                                                     : CCHide::create();
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration), change);
    }
    if (name == "displayFrame")
    {
        return CCSequence::createWithTwoActions(CCDelayTime::create(duration),
                                                CCBSetSpriteFrame::create(dynamic_cast<CCSpriteFrame*>(value)));
    }
    if (name == "position")
    {
        // The pair is converted, as in setAnimatedProperty, using the position type of the node's
        // base value and the size of its parent.
        return pairOf(value, x, y) ? CCMoveTo::create(duration, absolutePositionOf(pNode, value)) : nullptr;
    }
    if (name == "scale")
    {
        if (!pairOf(value, x, y))
        {
            return nullptr;
        }
        // The type comes from the node's base scale. Only the tweened scale is multiplied here;
        // the instant path leaves it to setRelativeScale.
        if (typeOf(getBaseValue(pNode, pPropName)) == kCCBScaleTypeMultiplyResolution)
        {
            x *= CCBReader::getResolutionScale();
            y *= CCBReader::getResolutionScale();
        }
        return CCScaleTo::create(duration, x, y);
    }
    if (name == "skew")
    {
        return pairOf(value, x, y) ? CCSkewTo::create(duration, x, y) : nullptr;
    }
    CCLog("CCBReader: Failed to create animation for property: %s", pPropName);
    return nullptr;
}

CCPoint CCBAnimationManager::absolutePositionOf(CCNode* pNode, CCObject* pValue)
{
    float x = 0;
    float y = 0;
    // A value that is not a pair leaves (0, 0); both callers check with pairOf before calling.
    pairOf(pValue, x, y);
    const int type = typeOf(getBaseValue(pNode, "position"));
    // A node with no parent is placed against the root's container size.
    return getAbsolutePosition(CCPoint(x, y), type, getContainerSize(pNode->getParent()));
}

CCActionInterval* CCBAnimationManager::getEaseAction(CCActionInterval* pAction, int nEasingType, float fEasingOpt)
{
    // "visible" and "displayFrame" change at the end of their segment whatever the easing.
    if (dynamic_cast<CCSequence*>(pAction))
    {
        return pAction;
    }
    switch (nEasingType)
    {
    case kCCBEasingInstant:
        return CCBEaseInstant::create(pAction);
    case kCCBEasingLinear:
        return pAction;
    case kCCBEasingCubicIn:
        return CCEaseIn::create(pAction, fEasingOpt);
    case kCCBEasingCubicOut:
        return CCEaseOut::create(pAction, fEasingOpt);
    case kCCBEasingCubicInOut:
        return CCEaseInOut::create(pAction, fEasingOpt);
    case kCCBEasingElasticIn:
        return CCEaseElasticIn::create(pAction, fEasingOpt);
    case kCCBEasingElasticOut:
        return CCEaseElasticOut::create(pAction, fEasingOpt);
    case kCCBEasingElasticInOut:
        return CCEaseElasticInOut::create(pAction, fEasingOpt);
    case kCCBEasingBounceIn:
        return CCEaseBounceIn::create(pAction);
    case kCCBEasingBounceOut:
        return CCEaseBounceOut::create(pAction);
    case kCCBEasingBounceInOut:
        return CCEaseBounceInOut::create(pAction);
    case kCCBEasingBackIn:
        return CCEaseBackIn::create(pAction);
    case kCCBEasingBackOut:
        return CCEaseBackOut::create(pAction);
    case kCCBEasingBackInOut:
        return CCEaseBackInOut::create(pAction);
    default:
        CCLog("CCBReader: Unkown easing type %d", nEasingType);
        // Unknown types play linear after the log.
        return pAction;
    }
}

void CCBAnimationManager::setAnimatedProperty(const char* pPropName, CCNode* pNode, CCObject* pValue,
                                              float fTweenDuration)
{
    // A positive tween builds a single linear keyframe at time fTweenDuration and runs the tween
    // getAction makes from it. The value is then reached at the end of the tween, not set now.
    if (fTweenDuration > 0)
    {
        CCBKeyframe* keyframe = new CCBKeyframe();
        // Autoreleased; only the value and time are read, by getAction within this call.
        keyframe->autorelease();
        keyframe->setValue(pValue);
        keyframe->setTime(fTweenDuration);
        keyframe->setEasingType(kCCBEasingLinear);
        if (CCActionInterval* tween = getAction(nullptr, keyframe, pPropName, pNode))
        {
            pNode->runAction(tween);
        }
        return;
    }
    const std::string name = pPropName;
    CCBValue* scalar = dynamic_cast<CCBValue*>(pValue);
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(pNode);
    float x = 0;
    float y = 0;
    // Each branch checks that the value has the right shape and the node the right type, and
    // changes nothing otherwise.
    if (name == "position")
    {
        if (pairOf(pValue, x, y))
        {
            pNode->setPosition(absolutePositionOf(pNode, pValue));
        }
    }
    else if (name == "scale")
    {
        if (pairOf(pValue, x, y))
        {
            setRelativeScale(pNode, x, y, typeOf(getBaseValue(pNode, pPropName)));
        }
    }
    else if (name == "skew")
    {
        if (pairOf(pValue, x, y))
        {
            pNode->setSkewX(x);
            pNode->setSkewY(y);
        }
    }
    else if (name == "rotation" || name == "rotationX" || name == "rotationY")
    {
        if (!scalar)
        {
            return;
        }
        if (name == "rotation")
        {
            pNode->setRotation(scalar->getFloatValue());
        }
        else if (name == "rotationX")
        {
            pNode->setRotationX(scalar->getFloatValue());
        }
        else
        {
            pNode->setRotationY(scalar->getFloatValue());
        }
    }
    else if (name == "opacity")
    {
        if (scalar && rgba)
        {
            rgba->setOpacity(scalar->getByteValue());
        }
    }
    else if (name == "displayFrame")
    {
        CCSprite* sprite = dynamic_cast<CCSprite*>(pNode);
        CCSpriteFrame* frame = dynamic_cast<CCSpriteFrame*>(pValue);
        if (sprite && frame)
        {
            sprite->setDisplayFrame(frame);
        }
    }
    else if (name == "color")
    {
        ccColor3BWapper* color = dynamic_cast<ccColor3BWapper*>(pValue);
        if (color && rgba)
        {
            rgba->setColor(color->getColor());
        }
    }
    else if (name == "visible")
    {
        if (scalar)
        {
            pNode->setVisible(scalar->getBoolValue());
        }
    }
    else
    {
        CCLog("unsupported property name is %s", pPropName);
    }
}

CCObject* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* pChannel)
{
    return channelSequence(pChannel, [this](CCArray* keyVal) -> CCFiniteTimeAction* {
        // A callback keyframe's value holds the selector name, then its target type as a decimal
        // string.
        CCString* selectorName = stringAt(keyVal, 0);
        CCString* targetType = stringAt(keyVal, 1);
        if (!selectorName || !targetType)
        {
            return nullptr;
        }
        const int selectorTarget = std::atoi(targetType->getCString());
        if (m_bJSControlled)
        {
            // For example, target type 1 and selector onDone give the key "1:onDone".
            CCString* key = CCString::createWithFormat("%d:%s", selectorTarget, selectorName->getCString());
            CCObject* callback = m_pKeyframeCallFuncs->objectForKey(key->getCString());
            // Each keyframe gets its own copy of the stored action. copy returns a reference the
            // caller owns, which autorelease balances.
            return callback ? static_cast<CCFiniteTimeAction*>(callback->copy()->autorelease()) : nullptr;
        }
        CCObject* target = nullptr;
        // Target types other than document root and owner leave no target, so no action is made.
        if (selectorTarget == kCCBTargetTypeDocumentRoot)
        {
            target = m_pRootNode;
        }
        else if (selectorTarget == kCCBTargetTypeOwner)
        {
            target = m_pOwner;
        }
        CCBSelectorResolver* resolver = dynamic_cast<CCBSelectorResolver*>(target);
        if (!resolver || selectorName->length() == 0)
        {
            return nullptr;
        }
        // A resolver that finds no selector for the name gives null, and the keyframe then plays
        // nothing.
        SEL_CallFuncN selCallFunc = resolver->onResolveCCBCCCallFuncSelector(target, selectorName->getCString());
        return selCallFunc ? CCCallFuncN::create(target, selCallFunc) : nullptr;
    });
}

CCObject* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* pChannel)
{
    return channelSequence(pChannel, [this](CCArray* keyVal) -> CCFiniteTimeAction* {
        // A sound keyframe's value holds the file, then pitch, pan and gain as strings; any that
        // are missing become 0.
        CCString* soundFile = stringAt(keyVal, 0);
        if (!soundFile)
        {
            return nullptr;
        }
        CCString* pitch = stringAt(keyVal, 1);
        CCString* pan = stringAt(keyVal, 2);
        CCString* gain = stringAt(keyVal, 3);
        CCBSoundEffect* effect = CCBSoundEffect::actionWithSoundFile(
            soundFile->getCString(), pitch ? pitch->floatValue() : 0, pan ? pan->floatValue() : 0,
            gain ? gain->floatValue() : 0);
        // Every effect shares the manager's budget made in init.
        effect->setSoundBudget(m_soundBudget);
        return effect;
    });
}

NS_CC_EXT_END
