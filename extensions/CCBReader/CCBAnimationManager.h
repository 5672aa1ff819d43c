#ifndef LANTERN_EXT_CCBANIMATIONMANAGER_H
#define LANTERN_EXT_CCBANIMATIONMANAGER_H

// The timeline player of one layout document: its sequences, each animated node's keyframes
// and the base values the document gives the animated properties, with the binding lists of
// controlled documents. A sequence plays as ordinary actions on the animated nodes; when it
// ends the delegate hears of it, then the chained sequence starts.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CCBAnimationManagerDelegate.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"

namespace lantern {
class CCActionInterval;
class CCNode;
}

namespace LanternAudio {
class CDSoundBudget;
}

NS_CC_EXT_BEGIN

class CCBKeyframe;
class CCBSequence;
class CCBSequenceProperty;

class CC_DLL CCBAnimationManager : public lantern::CCObject
{
public:
    CCBAnimationManager();
    ~CCBAnimationManager() override;
    virtual bool init();

    lantern::CCArray* getSequences() { return m_pSequences; }
    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int nId) { m_nAutoPlaySequenceId = nId; }
    lantern::CCNode* getRootNode() { return m_pRootNode; }
    // Not retained: the root holds its manager as its user object.
    // A root let go of (a failed read drops it) leaves the document lists too.
    void setRootNode(lantern::CCNode* pRootNode);
    const lantern::CCSize& getRootContainerSize() const { return m_rootContainerSize; }
    void setRootContainerSize(const lantern::CCSize& size) { m_rootContainerSize = size; }
    lantern::CCSize getContainerSize(lantern::CCNode* pNode);
    lantern::CCObject* getOwner() { return m_pOwner; }
    void setOwner(lantern::CCObject* pOwner) { m_pOwner = pOwner; }
    bool isJSControlled() const { return m_bJSControlled; }
    void setJSControlled(bool bControlled) { m_bJSControlled = bControlled; }

    // The node's timelines: sequence id -> (property name -> CCBSequenceProperty).
    void addNode(lantern::CCNode* pNode, lantern::CCDictionary* pSeq);
    lantern::CCDictionary* getNodeSequences(lantern::CCNode* pNode);
    void setBaseValue(lantern::CCObject* pValue, lantern::CCNode* pNode, const char* pPropName);
    lantern::CCObject* getBaseValue(lantern::CCNode* pNode, const char* pPropName);
    CCBSequence* getSequence(int nSequenceId);
    void moveAnimationsFromNode(lantern::CCNode* fromNode, lantern::CCNode* toNode);
    // The animated nodes in the order they were added.
    std::vector<lantern::CCNode*> getAnimatedNodes() const;
    // What playing a sequence once makes of the nodes below the animated ones: each of its
    // keyframes (or the document value of a property another sequence animates and it leaves
    // alone, put back at its start) is applied once; a colour or an opacity may cascade to
    // every node below (coloursTouched, opacitiesTouched) where the node cascades it, a scale
    // lays a bitmap-font label out again along each axis, its characters or, when it holds
    // more, its glyphs (charactersLaidOut). Each of its keyframes, those of its callback and
    // sound channels included, is made into an action when it starts (keyframesPlayed). A
    // reader charges it before any sequence plays.
    struct KeyframeWork
    {
        unsigned long long coloursTouched = 0;
        unsigned long long opacitiesTouched = 0;
        unsigned long long charactersLaidOut = 0;
        unsigned long long keyframesPlayed = 0;
        KeyframeWork& operator+=(const KeyframeWork& other);
        KeyframeWork& operator-=(const KeyframeWork& other);
    };
    // The work of one play of each sequence (by id) and, while it is shorter than a frame, of
    // the sequences it chains to after it, each once: a manager plays one sequence at a time,
    // one after another along a chain, but a short one's keyframes all play in the frames
    // beside the next one's start.
    std::map<int, KeyframeWork> keyframeWorkOfChains();
    static constexpr float kOneFrameSeconds = 1.0f / 60;

    void setDocumentControllerName(const std::string& name) { m_sDocumentControllerName = name; }
    const std::string& getDocumentControllerName() const { return m_sDocumentControllerName; }
    void addDocumentOutletName(const std::string& name);
    void addDocumentOutletNode(lantern::CCNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(lantern::CCNode* node);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    lantern::CCArray* getDocumentOutletNames() { return m_pDocumentOutletNames; }
    // New arrays, in order. The root is listed but not held by the manager, which it holds.
    lantern::CCArray* getDocumentOutletNodes();
    lantern::CCArray* getDocumentCallbackNames() { return m_pDocumentCallbackNames; }
    lantern::CCArray* getDocumentCallbackNodes();
    lantern::CCArray* getDocumentCallbackControlEvents() { return m_pDocumentCallbackControlEvents; }
    lantern::CCArray* getKeyframeCallbacks() { return m_pKeyframeCallbacks; }

    // Plays a sequence: every animated node starts from its first keyframes, tweened over
    // fTweenDuration, and properties the sequence leaves alone return to the document's
    // values. An id naming no sequence plays nothing.
    void runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration);
    CCBAnimationManagerDelegate* getDelegate() { return m_pDelegate; }
    // Retained when it is also a CCObject.
    void setDelegate(CCBAnimationManagerDelegate* pDelegate);
    // The sequence started last, until it completes; null when none is playing.
    CCBSequence* getRunningSequence() { return m_pRunningSequence; }
    // What the effects its sound keyframes play may decode to, shared with the documents read
    // for it: the reader names it after the document.
    const std::shared_ptr<LanternAudio::CDSoundBudget>& getSoundBudget() const { return m_soundBudget; }
    void setSoundBudget(const std::shared_ptr<LanternAudio::CDSoundBudget>& budget) { m_soundBudget = budget; }

private:
    // Per node, in the order added. Nodes other than the root are retained, so a node a
    // script removed from the tree is still there when a timeline plays; the root is not,
    // since it holds this manager.
    struct NodeEntry
    {
        lantern::CCNode* node;
        lantern::CCDictionary* values;
        bool retainsNode;
        // The node's clean-ups when the entry was made or a sequence last started.
        unsigned int cleanupsAtStart;
    };
    typedef std::vector<NodeEntry> NodeEntries;

    // The running sequence's time is up, in the root's turn of the frame: hands its completion
    // to a target of its own, so that it comes after every node's step in that frame.
    void sequenceEnded();
    // The end of the sequence whose time is up: the delegate, then the chained sequence,
    // unless another sequence started meanwhile, the root was stopped or cleaned up since its
    // end (the delegate's own stops aside), or the delegate cleaned it up.
    void sequenceCompleted();
    // The root's action manager's count of its stops; 0 without a root.
    unsigned long long rootStops();
    // Starts the node's keyframe actions of the sequence and returns its other properties to
    // the document's values; the sequence's end, moved to keyframe actions a rounding longer.
    float playNode(lantern::CCNode* node, lantern::CCDictionary* timelines, int nSeqId, float fTweenDuration,
                   float sequenceEnd);
    void setFirstFrame(lantern::CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    // The length of the keyframe actions it runs; 0 when it runs none.
    float runAction(lantern::CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    lantern::CCActionInterval* getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1, const char* pPropName,
                                         lantern::CCNode* pNode);
    lantern::CCActionInterval* getEaseAction(lantern::CCActionInterval* pAction, int nEasingType, float fEasingOpt);
    void setAnimatedProperty(const char* pPropName, lantern::CCNode* pNode, lantern::CCObject* pValue,
                             float fTweenDuration);
    lantern::CCPoint absolutePositionOf(lantern::CCNode* pNode, lantern::CCObject* pValue);
    // What applying the property's value that many times does to the nodes other than pNode,
    // given the nodes below pNode, added to work.
    static void addWorkOf(lantern::CCNode* pNode, const char* pPropName, unsigned long long nodesBelow,
                          unsigned long long applications, KeyframeWork& work);
    // One play of each sequence (by id), the document's values it puts back included.
    std::map<int, KeyframeWork> keyframeWorkOfSequences();
    lantern::CCObject* actionForCallbackChannel(CCBSequenceProperty* pChannel);
    lantern::CCObject* actionForSoundChannel(CCBSequenceProperty* pChannel);

    NodeEntry* findEntry(NodeEntries& entries, lantern::CCNode* pNode);
    void putEntry(NodeEntries& entries, lantern::CCNode* pNode, lantern::CCDictionary* values);
    void releaseEntries(NodeEntries& entries);
    // Before a start: drops the nodes cleaned up since the last one that are neither on stage, in
    // a scene, nor in the root's tree, so that no loop keeps them with a paused action. Standing
    // in one of these is all that says the game still uses a node it cleaned up.
    void letGoOfUnreachedNodes();
    bool isReached(lantern::CCNode* pNode);

    // A node of a document list, and whether the list holds a reference to it.
    typedef std::vector<std::pair<lantern::CCNode*, bool>> DocumentNodes;
    void addDocumentNode(DocumentNodes& nodes, lantern::CCNode* node);
    static lantern::CCArray* arrayOf(const DocumentNodes& nodes);
    static void releaseDocumentNodes(DocumentNodes& nodes);
    static void dropUnheldNodes(DocumentNodes& nodes);

    lantern::CCArray* m_pSequences;
    NodeEntries m_nodeSequences;
    NodeEntries m_baseValues;
    int m_nAutoPlaySequenceId;
    lantern::CCNode* m_pRootNode;
    lantern::CCSize m_rootContainerSize;
    lantern::CCArray* m_pDocumentOutletNames;
    DocumentNodes m_documentOutletNodes;
    lantern::CCArray* m_pDocumentCallbackNames;
    DocumentNodes m_documentCallbackNodes;
    lantern::CCArray* m_pDocumentCallbackControlEvents;
    lantern::CCArray* m_pKeyframeCallbacks;
    // "%d:%s" (target type, callback name) -> the action a controlled document's callback
    // keyframe runs.
    lantern::CCDictionary* m_pKeyframeCallFuncs;
    std::shared_ptr<LanternAudio::CDSoundBudget> m_soundBudget;
    CCBAnimationManagerDelegate* m_pDelegate;
    CCBSequence* m_pRunningSequence;
    std::string m_sDocumentControllerName;
    bool m_bJSControlled;
    lantern::CCObject* m_pOwner;
    // Never in a scene; made at the first completion. The completion's call waits on it.
    lantern::CCNode* m_pCompletionNode;
    // The sequence whose time is up while its completion waits, and whether another sequence
    // started meanwhile.
    CCBSequence* m_pEndedSequence;
    bool m_bEndedSuperseded;
    // rootStops() when the last sequence's time was up.
    unsigned long long m_uRootStopsAtEnd;
};

NS_CC_EXT_END

#endif
