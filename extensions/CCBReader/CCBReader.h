#ifndef LANTERN_EXT_CCBREADER_H
#define LANTERN_EXT_CCBREADER_H

// Reads a binary layout document (.ccbi) into a tree of engine nodes, through the loaders
// of a node-loader library, binding members and callbacks to an owner and handing the
// document's timelines to its CCBAnimationManager.
//
// Documents come in downloaded patches, so every length, index and count is checked: a
// document that is cut short, refers outside its string table, nests deeper than
// kMaxNestingDepth, or holds a record that cannot be passed over reads as null, and so does
// one whose sub-documents would make more than kMaxNodes nodes, or whose labels, buttons,
// particle systems and timelines would cost more than kMaxNodeCostBytes. A read that throws (memory)
// is caught where it starts and reads as null too.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCGeometry.h"

namespace lantern {
class CCNode;
class CCSpriteFrame;
}

NS_CC_EXT_BEGIN

class CCBAnimationManager;
class CCBAnimationManagerList;
class CCBKeyframe;
class CCBMemberVariableAssigner;
class CCBSelectorResolver;
class CCData;
class CCNodeLoader;
class CCNodeLoaderLibrary;
class CCNodeLoaderListener;

enum
{
    kCCBPropTypePosition = 0,
    kCCBPropTypeSize,
    kCCBPropTypePoint,
    kCCBPropTypePointLock,
    kCCBPropTypeScaleLock,
    kCCBPropTypeDegrees,
    kCCBPropTypeInteger,
    kCCBPropTypeFloat,
    kCCBPropTypeFloatVar,
    kCCBPropTypeCheck,
    kCCBPropTypeSpriteFrame,
    kCCBPropTypeTexture,
    kCCBPropTypeByte,
    kCCBPropTypeColor3,
    kCCBPropTypeColor4FVar,
    kCCBPropTypeFlip,
    kCCBPropTypeBlendmode,
    kCCBPropTypeFntFile,
    kCCBPropTypeText,
    kCCBPropTypeFontTTF,
    kCCBPropTypeIntegerLabeled,
    kCCBPropTypeBlock,
    kCCBPropTypeAnimation,
    kCCBPropTypeCCBFile,
    kCCBPropTypeString,
    kCCBPropTypeBlockCCControl,
    kCCBPropTypeFloatScale,
    kCCBPropTypeFloatXY
};

enum
{
    kCCBFloat0 = 0,
    kCCBFloat1,
    kCCBFloatMinus1,
    kCCBFloat05,
    kCCBFloatInteger,
    kCCBFloatFull
};

enum
{
    kCCBPlatformAll = 0,
    kCCBPlatformIOS,
    kCCBPlatformMac
};

enum
{
    kCCBTargetTypeNone = 0,
    kCCBTargetTypeDocumentRoot = 1,
    kCCBTargetTypeOwner = 2
};

enum
{
    kCCBPositionTypeRelativeBottomLeft,
    kCCBPositionTypeRelativeTopLeft,
    kCCBPositionTypeRelativeTopRight,
    kCCBPositionTypeRelativeBottomRight,
    kCCBPositionTypePercent,
    kCCBPositionTypeMultiplyResolution
};

enum
{
    kCCBSizeTypeAbsolute,
    kCCBSizeTypePercent,
    kCCBSizeTypeRelativeContainer,
    kCCBSizeTypeHorizontalPercent,
    kCCBSizeTypeVerticalPercent,
    kCCBSizeTypeMultiplyResolution
};

enum
{
    kCCBScaleTypeAbsolute,
    kCCBScaleTypeMultiplyResolution
};

const int kCCBVersion = 5;

// How many times smaller than the client's a build's layout cost budget is (CCBReader::
// kMaxNodeCostBytes): the fuzz build sets it to how much slower it works.
#ifndef LANTERN_LAYOUT_COST_DIVISOR
#define LANTERN_LAYOUT_COST_DIVISOR 1
#endif
// And how many times fewer nodes a read of it makes (CCBReader::kMaxNodes).
#ifndef LANTERN_LAYOUT_NODE_DIVISOR
#define LANTERN_LAYOUT_NODE_DIVISOR 1
#endif

class CC_DLL CCBReader : public lantern::CCObject
{
public:
    // Records plus sub-documents deeper than this end the read.
    static const int kMaxNestingDepth = 256;
    // An integer with more leading zero bits than this is refused.
    static const int kMaxIntegerLeadingZeros = 32;
    // Sub-documents read for one document, and their bytes, at most: documents that each
    // include the next several times would otherwise multiply the reads at every level.
    static const int kMaxSubDocuments = 1024;
    static const unsigned long kMaxSubDocumentBytes = 32ul << 20;
    // Nodes one read makes, those of its sub-documents and the glyphs of its bitmap-font
    // labels included, at most: a small document naming a large sub-document many times, or
    // a long text in many labels, would otherwise make millions. Past it the whole read fails.
    // A node made by a read took 0.23 us and holds 0.3 KiB, a glyph 0.35 us and 1.2 KiB
    // (bench/layout_costs.cpp, BM_NodeMade, BM_GlyphNodeMade): the whole count of glyphs is
    // some 11 ms and 39 MiB. A shop of 200 items whose buy buttons have a nine-slice
    // background per state makes some 10,000 (8,192 refused it).
    static constexpr int kMaxNodes = 32768 / LANTERN_LAYOUT_NODE_DIVISOR;
    // What the nodes of one read cost besides themselves, at most, in units of a byte held or
    // a nanosecond of work: the bitmaps its labels render text into and the buffers of its
    // particle systems by their bytes, the work of making them, of rendering and laying out
    // its labels' text (each render, so a label set again and again pays again), of slicing
    // its nine-slice frames and of what its properties and keyframes touch by what it takes,
    // and the making of each node of a costly kind and of each keyframe read.
    // Each price below is the least thread CPU time bench/layout_costs.cpp measured for its
    // work over repetitions (Release, heap set as the client sets it, this 8-core machine at a
    // load of 24, which stretches the same work by up to twice) with a margin, plus the bytes
    // the work holds; the prices of making a node of a costly kind, of reading a keyframe or
    // a timeline and of the action a keyframe is made into are what the work took in a
    // process fresh to it (the client reads a document once), 1.4 to 25 times what the same
    // read takes again (BM_Fresh*, least of three runs at a load of 3-5), with a margin of
    // 1.35 to 1.75. The budget so
    // stands for 480 MiB held or some 0.5 s of work, or a share of each; honest documents
    // take at most four fifths of it (a label of
    // 8,000 glyphs with colour, opacity and scale timelines of 100 keyframes 61%, 82% when
    // a colour touch cost what an opacity does and a scale layout what a text's does; a TTF
    // label of 8,000 characters in a box 600 wide 16% at 12 px, 20% at 20 px; twenty of
    // 1,000 characters 39% at 12 px, 50% at 20 px, 78% at 32 px, of 1,000 ideographs 76% at
    // 20 px and of 1,000 Arabic letters 50%, refused and 81% when text was charged by its
    // UTF-8 bytes; a dialog of forty labels in five timelines 9%, 12% when every sequence
    // was charged as if all played; a menu of 100 three-state buttons titled in 40
    // characters, each title rendered once a state, not seven times; sequences chained in
    // a loop, one at a time. Since labels, buttons and keyframes pay for being made, the
    // dialog takes 45% (some 62,000 keyframes; 72% when each paid for its action), in eight
    // timelines 64% (refused), a cutscene of 36,000 position keyframes 29%, a shop of 300
    // items with three-state buttons 43% (31% before), a menu of 100 translated buttons
    // 26-45%). A few bytes of
    // a record may ask for megabytes or seconds; past this the whole read fails. The fuzz
    // build (ASan, UBSan and coverage at -O1) does the same work 4 (text) to 45 (bitmap-font
    // layouts) times slower: its reads take a budget LANTERN_LAYOUT_COST_DIVISOR (64) times
    // smaller, so an input at the budget costs it what one costs the client.
    static constexpr unsigned long long kMaxNodeCostBytes = (480ull << 20) / LANTERN_LAYOUT_COST_DIVISOR;
    // A property set on a node that already holds children (a bitmap-font label's glyphs,
    // the root of a sub-document a placeholder overrides) may touch each of them, as a
    // colour or an opacity passed on to a label's glyphs does in 62-102 ns a glyph (a
    // keyframe's colour 63, opacity 102; a property's colour 62): it costs this much a child.
    static constexpr unsigned long long kPropertyBytesPerChild = 160;
    // A keyframe applied touches nodes as a property set does: each node a sequence's
    // keyframes may touch when it plays (a colour or an opacity cascading to a label's
    // glyphs: 58 and 55 ns a glyph measured, BM_Keyframes) costs kColourBytesPerChild or
    // kPropertyBytesPerChild, and each character a scale lays out again (32 ns)
    // kScaleBytesPerCharacter, charged when the read ends, before anything plays. Keyframes
    // at one time are all applied in one frame (thousands at time 0 took seconds), so each
    // is charged; a manager plays one sequence at a time, and those of a chain one after
    // another, so a document is charged the sequence that costs most, with those it chains
    // on to while it is shorter than a frame (their keyframes all play in the frames beside
    // the next one's start), not all of its sequences nor all of a chain.
    static constexpr unsigned long long kColourBytesPerChild = 96;
    static constexpr unsigned long long kScaleBytesPerCharacter = 64;
    // Each character (code point) of text a TTF label renders costs this much: a render
    // measures, shapes and wraps its whole text, whatever its box shows, loading each
    // distinct glyph, and loads and rasterises each glyph its box shows, less its bitmap at
    // the price below (BM_TextRendered*): Latin 35 ns a character in an 8 x 8 box, 1.2-4.7
    // us at 4 to 12 px in a box that shows it all; Arabic words, shaped, 1.9-6.6 us at 12 and
    // 20 px. A wide character (ideographs, kana, Hangul) fills its em with many strokes:
    // 2.2 us in an 8 x 8 box, 11 us at 12 px shown whole, 18 us at 20 px (twenty labels of
    // 1,000 in the CJK font, 364 ms; 24 us through a fallback font), which its price and its
    // bitmap's cover. A glyph loaded for the first time costs more, at the price of a glyph
    // loaded below (a text of 8,000 distinct ideographs: four labels of it read in 1.0-1.1 s
    // of CPU in a fresh process at 90%, load 12; now refused at the third). A render is
    // refused before it is made when its text would pass the budget.
    static constexpr unsigned long long kRenderBytesPerCharacter = 8192;
    static constexpr unsigned long long kRenderBytesPerWideCharacter = 11264;
    // Each byte of the bitmap a render fills costs this much: the byte held, and allocating,
    // clearing, filling and uploading it, 1.5 ns a byte measured (the rows at 4 and 48 px
    // apart: 58 and 7,146 bitmap bytes a byte of text, 1.3 and 12.1 us). It is charged once
    // the render is made: one render, at most 2048 x 2048, may pass the budget by its bitmap.
    static constexpr unsigned long long kRenderBytesPerBitmapByte = 4;
    // Each character a bitmap-font label lays out costs this much: its whole text is walked
    // at each change, 4.1 ns a character without a glyph, 40 ns with its glyph placed again
    // by a scale, 73 ns a glyph for a text set again (touched, and laid out twice).
    static constexpr unsigned long long kLayoutBytesPerCharacter = 96;
    // A particle a system holds, or whose buffers a larger count replaces, costs the larger
    // of the bytes it holds and the time of making it (kParticleCostBytes). It holds
    // kParticleHeldBytes: its record, its quad and six indices, and the GL driver's copy of
    // the quad and indices (320 bytes). Making it is first touching them, in pages fresh to
    // the process: the indices as it is made, the quads when given a texture, the driver's
    // quads at its first frame, the records as they are emitted. On this machine a fresh page
    // costs 14-20 us to fault in, 3.4-4.9 ns a byte, the rest of the work a few ns a particle
    // (Release, fresh process, load 3-5; bench/hostile_files.cpp, BM_LayoutOfParticleSystems*
    // and their row_faults, a plain memset of fresh memory alike): some 1,570 ns a particle,
    // with a margin kParticleWorkBytes. As many textured systems of 16,384 as the budget holds
    // (14), read and played two frames, took 0.38-0.41 s and 72 MiB, 1.7 us a particle; at 228
    // a particle (110 systems) 5.1 s and 717 MiB, 2.1 s and 557 MiB before one more refused.
    // A level of 40 systems of 1,000 and 4 of 16,384 takes 53% of the budget (12% at 228). A
    // system holds the buffers it was made with (150 particles) whatever smaller count its
    // record sets.
    static constexpr unsigned long long kParticleWorkBytes = 2048;
    // Each particle system made costs this much besides its particles and its node: its
    // buffers, GL buffers and setup, some 53 KiB, take 6.5 us in a heap already grown
    // (BM_NodeOfAKindMade/ParticleSystem) but 0.5 ms in memory fresh to the process, whose
    // page faults its renderer's threads make costly (bench/hostile_files.cpp): the latter,
    // with a margin. Charged for the count its record set, 3,840 systems of no particles
    // took 2-3 s and 283 MiB (at rest, 400 of them 62 ms and 15 MiB, their 150 particles each
    // included).
    static constexpr unsigned long long kParticleSystemMadeBytes = 786432;
    // Each frame a nine-slice sprite (or a button's background) is given costs this much
    // besides its nodes: a batch node and nine parts made anew, their atlas allocated and
    // filled, 6.8-11.2 us a frame measured, and some 4 KiB held.
    static constexpr unsigned long long kSlicingCostBytes = 16384;
    // Each node of a costly kind made costs this much besides its text and children: what
    // making one took in a process fresh to the work, with a margin of 1.4 to 1.75, far above
    // the same read again in that process (bench/layout_costs.cpp, BM_FreshNodesOfAKind:
    // 1,024 in a child started anew, its CPU time, every thread's, less a child reading one;
    // Release, a load of 3-5). A bitmap-font label of "A" took 92 us and 25 KiB (9 us warm),
    // a TTF label of "A" at 12 px 29 us and 4 KiB beside its text (13 us warm), a control
    // button titled "A" 56 us and 10 KiB (24 us warm).
    static constexpr unsigned long long kBitmapFontLabelMadeBytes = 131072;
    static constexpr unsigned long long kTTFLabelMadeBytes = 49152;
    static constexpr unsigned long long kControlButtonMadeBytes = 98304;
    // A sprite with its frame took 9.9 us fresh, a menu item of three frames (its three
    // sprites) 20.7 us and 3 KiB: charged nothing, 32,000 such items took 0.54-0.60 s (load 6)
    // beside a budget spent on other work. Menus, layers, scroll views and plain nodes take
    // 1.7-6.1 us: as many as a read makes, 0.055-0.2 s.
    static constexpr unsigned long long kSpriteMadeBytes = 12288;
    static constexpr unsigned long long kMenuItemMadeBytes = 24576;
    // Each keyframe read costs kKeyframeReadBytes whatever it touches: its keyframe, value and
    // array held, 1.7 us and 433 bytes in a fresh process (BM_FreshKeyframes/ReadOnly: 32,768
    // position keyframes; 0.44 us warm). It is charged as it is read, so a million are
    // refused before they are all made. Those of the sequences that may play at once (the
    // costliest run, takeKeyframeBudget), callback and sound keyframes included, cost
    // kKeyframePlayedBytes besides: the action each is made into when its sequence starts,
    // 1.0 us and 255 bytes more (ReadAndPlayed; 0.23 us warm). A manager plays one sequence
    // at a time: the keyframes of the others pay their read only.
    static constexpr unsigned long long kKeyframeReadBytes = 2560;
    static constexpr unsigned long long kKeyframePlayedBytes = 1536;
    // A callback or sound keyframe read makes three to five strings besides its keyframe and
    // array, formatting its numbers: it costs twice a property's keyframe read. Read at the
    // same share of the budget in a fresh process at a load of 10, 121,024 sound keyframes
    // took 1.17 s where 121,000 position keyframes took 0.69 s.
    static constexpr unsigned long long kChannelKeyframeReadBytes = 2 * kKeyframeReadBytes;
    // Each sequence, each node's timeline in a sequence and each property's timeline read
    // costs this much whatever keyframes it holds: a sequence with a node's timeline of one
    // property took 9.1 us and 2 KiB fresh (BM_FreshTimelines: 4,096 of them; 2.4 us warm),
    // a third of it each. Charged nothing, a thousand sequences of one keyframe in a
    // sub-document placed 992 times took 1.6 s and 201 MiB before their keyframes' read
    // refused them (5.4 s and 979 MiB with a keyframe read at 1 Ki), and a thousand of
    // empty timelines were read whole.
    static constexpr unsigned long long kTimelineReadBytes = 4096;
    static const unsigned long long kParticleHeldBytes;
    static const unsigned long long kParticleCostBytes;

    // Each font face a TTF label's render opens costs this much: a render opens a face of
    // each font its text takes at each size no earlier render left open (a text of one
    // character from each of forty fallback fonts: forty, again at each new size). Opening
    // one and loading its first glyph at the size took some 60 us of CPU (the Latin font's
    // hinting programs; 31 for the CJK collection) and holds 16 KiB while it stays open
    // (bench_labels, BM_FaceOpenedAtANewSize): the time, the larger, with a margin.
    static constexpr unsigned long long kRenderBytesPerFaceOpened = 64ull << 10;
    // Each glyph a render loads from its font (one its text shows for the first time while
    // the face is open; again once the glyphs kept are full) costs this much beside its
    // character: loading and hinting it, keeping its outline and placing it, 9 us of CPU in a
    // fresh process (Release, getrusage, load 12: four labels of 8,000 distinct ideographs at
    // 12 px, 50,085 loads, against the same with 400 distinct, 1,600 loads: 1.10 and 0.65 s).
    // A render is refused before it is made unless each wide character of its text could
    // be one.
    static constexpr unsigned long long kRenderBytesPerGlyphLoaded = 9216;

    CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary,
              CCBMemberVariableAssigner* pCCBMemberVariableAssigner = nullptr,
              CCBSelectorResolver* pCCBSelectorResolver = nullptr,
              CCNodeLoaderListener* pCCNodeLoaderListener = nullptr);
    explicit CCBReader(CCBReader* pCCBReader);
    ~CCBReader() override;
    bool init();

    lantern::CCNode* readNodeGraphFromFile(const char* pCCBFileName, lantern::CCObject* pOwner = nullptr);
    lantern::CCNode* readNodeGraphFromFile(const char* pCCBFileName, lantern::CCObject* pOwner,
                                           const lantern::CCSize& parentSize);
    lantern::CCNode* readNodeGraphFromData(CCData* pData, lantern::CCObject* pOwner,
                                           const lantern::CCSize& parentSize);
    lantern::CCNode* readFileWithCleanUp(bool bCleanUp, CCBAnimationManagerList* am);

    CCBAnimationManager* getAnimationManager() { return m_pAnimationManager; }
    void setAnimationManager(CCBAnimationManager* pAnimationManager);
    CCBAnimationManagerList* getAnimationManagers() { return m_pAnimationManagers; }
    lantern::CCObject* getOwner() { return m_pOwner; }
    CCBSelectorResolver* getCCBSelectorResolver() { return m_pCCBSelectorResolver; }
    CCBMemberVariableAssigner* getCCBMemberVariableAssigner() { return m_pCCBMemberVariableAssigner; }
    std::set<std::string>* getAnimatedProperties() { return m_pAnimatedProps; }
    std::set<std::string>& getLoadedSpriteSheet() { return m_loadedSpriteSheets; }
    bool isJSControlled() const { return m_bJSControlled; }
    static float getResolutionScale();

    // The primitive readers. After a failure every read gives 0 or "" and hasFailed is true.
    int readInt(bool pSigned);
    float readFloat();
    unsigned char readByte();
    bool readBool();
    std::string readUTF8();
    std::string readCachedString();
    // A count of records that follow; one above the bytes left fails the read.
    int readCount();
    bool hasFailed() const { return m_bFailed; }
    // What the read has been charged against kMaxNodeCostBytes so far (an outermost reader's).
    unsigned long long getCostBytes() const { return m_nCostBytes; }
    // Charges the text rendered and laid out, the font faces opened, the glyphs made since the
    // last charge and the children of the node a property was just set on to the read's node
    // cost and node budget (a loader calls it after each property); false, the read failed
    // with one line, past either.
    bool takeRenderBudget(lantern::CCNode* node);
    // Whether the read's node cost has room for a TTF label to render that many characters
    // of text, wide ones among them; false, the read failed with one line, when not, so a
    // long text fails it before it is rendered.
    bool hasCostLeftForText(unsigned long long characters, unsigned long long wide);
    // Charges a particle system's buffers of that many particles to the read's node cost:
    // those it holds when its record ends (the larger of its count and its buffers), and
    // those a larger count replaces.
    bool takeParticleBudget(unsigned long long particles);
    // Takes the nodes a nine-slice frame makes from the node budget and its slicing from the
    // node cost; false, the read failed with one line, past either.
    bool takeSlicingBudget(unsigned long long nodes);
    // Whether the read has that many nodes left for a label's glyphs to come; false, the
    // read failed with one line, when not, so a long text fails it before its glyphs are made.
    bool hasNodesLeftFor(unsigned long long nodes);
    // Takes nodes from the outermost read's budget (a record's own, or those a loader makes
    // beside it, a label's colour segments); past it that read and this one fail.
    bool takeNodeBudget(unsigned long long nodes = 1);
    // Takes TTF labels a loader makes beside its record (a label's colour segments) from the
    // node budget, each charged what making a TTF label costs (kTTFLabelMadeBytes).
    bool takeMadeLabelsBudget(unsigned long long labels);
    // Ends the read with a log line; the document reads as null.
    void fail(const char* pReason);

    // Reads a sub-document for a placeholder under pParent; null when it cannot be read or
    // the read of the enclosing document has used up its sub-document budget.
    lantern::CCNode* readSubDocument(const std::string& fileName, lantern::CCNode* pParent);
    // Reads a sprite frame as a SpriteFrame property or keyframe stores it; null when absent.
    lantern::CCSpriteFrame* readSpriteFrame(const std::string& spriteSheet, const std::string& spriteFile);

    void addOwnerOutletName(const std::string& name) { m_ownerOutletNames.push_back(name); }
    void addOwnerOutletNode(lantern::CCNode* node);
    void addOwnerCallbackName(const std::string& name) { m_ownerCallbackNames.push_back(name); }
    void addOwnerCallbackNode(lantern::CCNode* node);
    void addOwnerCallbackControlEvents(unsigned int type);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(lantern::CCNode* node);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    lantern::CCArray* getOwnerOutletNames();
    lantern::CCArray* getOwnerOutletNodes() { return m_pOwnerOutletNodes; }
    lantern::CCArray* getOwnerCallbackNames();
    lantern::CCArray* getOwnerCallbackNodes() { return m_pOwnerCallbackNodes; }
    lantern::CCArray* getOwnerCallbackControlEvents() { return m_pOwnerCallbackControlEvents; }

    static std::string lastPathComponent(const char* pString);
    static std::string deletePathExtension(const char* pString);
    static bool endsWith(const char* pString, const char* pEnding);

private:
    uint64_t readUnsigned();
    bool readBit();
    void alignBits();
    bool bytesLeft(uint64_t count);
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    bool readCallbackKeyframes(class CCBSequence* seq);
    bool readSoundKeyframes(class CCBSequence* seq);
    CCBKeyframe* readKeyframe(int type);
    lantern::CCNode* readNodeGraph(lantern::CCNode* pParent);
    bool readNodeTimelines(lantern::CCNode* node);
    void bindMember(lantern::CCNode* node, int memberVarAssignmentType, const std::string& name);
    void offerCustomProperties(lantern::CCNode* node, CCNodeLoader* loader);
    lantern::CCNode* swapInEmbeddedNode(lantern::CCNode* node);
    // True, with a log line, once this reader has been given a document.
    bool hasRead() const;
    bool isBeingRead(const std::string& fullPath) const;
    lantern::CCNode* readDocument(CCData* pData, lantern::CCObject* pOwner, const lantern::CCSize& parentSize);
    CCBReader* outermostReader();
    // The outermost read's file for log lines, or a word for a document read from data.
    const char* documentName();
    // Takes a sub-document of that many bytes from the budget of the outermost read.
    bool takeSubDocumentBudget(unsigned long size);
    // Charges a made node of a costly kind (a particle system and the buffers it holds, a
    // label, a control button) to the read's node cost.
    bool takeHeldBudget(lantern::CCNode* node);
    // Charges what the manager's keyframes touch beyond what was charged for it before: a
    // sub-document's are charged when it is read and again, for what its nodes gained
    // since, when the whole read ends.
    bool takeKeyframeBudget(CCBAnimationManager* manager);
    bool takeKeyframeBudgets(CCBAnimationManagerList* managers);
    // Whether the outermost read's node cost has room for that many units of the price,
    // and adds them to it; past kMaxNodeCostBytes that read and this one fail, with one
    // line for the whole read.
    bool hasCostLeftFor(unsigned long long units, unsigned long long bytesPerUnit = 1);
    bool chargeCost(unsigned long long units, unsigned long long bytesPerUnit = 1);
    // Fails this read and the outermost one, with the line only once.
    void failWhole(const std::string& reason);
    void cleanUpNodeGraph(lantern::CCNode* pNode);

    CCData* m_pData;
    const unsigned char* m_pBytes;
    unsigned long m_nSize;
    long m_nCurrentByte;
    int m_nCurrentBit;
    bool m_bFailed;
    // Records plus enclosing documents above the record being read.
    int m_nDepth;
    // The file this reader reads ("" for bytes) and the reader of the enclosing document.
    std::string m_sFullPath;
    CCBReader* m_pParentReader;
    // What the sub-documents of this reader's read have taken (outermost reader only).
    int m_nSubDocuments;
    unsigned long m_nSubDocumentBytes;
    int m_nNodes;
    // The outermost read's node cost so far, and the process's rendered text bitmap bytes,
    // bitmap-font glyphs, characters laid out by TTF labels and characters laid out by
    // bitmap-font labels when they were last charged.
    unsigned long long m_nCostBytes;
    unsigned long long m_nTextBytesSeen;
    unsigned long long m_nGlyphsSeen;
    unsigned long long m_nTextLaidOutSeen;
    unsigned long long m_nWideTextLaidOutSeen;
    unsigned long long m_nCharactersSeen;
    // Font faces the process's text renderers had opened when last charged.
    unsigned long long m_nFacesSeen;
    // Glyphs they had loaded from their fonts when last charged.
    unsigned long long m_nGlyphLoadsSeen;
    // What each manager's keyframes cost, as last charged (outermost reader only).
    std::map<const CCBAnimationManager*, unsigned long long> m_keyframeCostCharged;

    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;
    lantern::CCObject* m_pOwner;
    CCBAnimationManager* m_pAnimationManager;
    CCBAnimationManagerList* m_pAnimationManagers;
    std::set<std::string>* m_pAnimatedProps;
    CCNodeLoaderLibrary* m_pCCNodeLoaderLibrary;
    CCNodeLoaderListener* m_pCCNodeLoaderListener;
    CCBMemberVariableAssigner* m_pCCBMemberVariableAssigner;
    CCBSelectorResolver* m_pCCBSelectorResolver;
    std::vector<std::string> m_ownerOutletNames;
    lantern::CCArray* m_pOwnerOutletNodes;
    std::vector<std::string> m_ownerCallbackNames;
    lantern::CCArray* m_pOwnerCallbackNodes;
    lantern::CCArray* m_pOwnerCallbackControlEvents;
    bool m_bJSControlled;
};

NS_CC_EXT_END

#endif
