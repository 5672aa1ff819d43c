/*
 * Reads one compiled layout document, and the sub-documents its placeholders name, into a tree of
 * nodes with their timelines and bindings. A document is a header, a string table and the
 * sequences, then one record per node read depth first. Every read goes through bytesLeft, so
 * running out of data sets the failed flag instead of reading past the end. Child readers read the
 * sub-documents and charge one set of budgets kept on the outermost reader. After the whole tree
 * is read, keyframe work is charged again, the auto-play sequence starts and each document root
 * gets its manager as user object.
 */
#include "CCBReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "CCBAnimationManager.h"
#include "CCBAnimationManagerList.h"
#include "CCBFile.h"
#include "CCBKeyframe.h"
#include "CCBMemberVariableAssigner.h"
#include "CCBSequence.h"
#include "CCBValue.h"
#include "CCData.h"
#include "CCDirector.h"
#include "CCNodeLoader.h"
#include "CCNodeLoaderLibrary.h"
#include "CCNodeLoaderListener.h"
#include "ccColor3BWapper.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "LanternAudio/CDSoundBudget.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "menu_nodes/CCMenuItemSprite.h"
#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "platform/CCImage.h"
#include "platform/CCImageTextRenderer.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// The four bytes every document must open with; readHeader compares them before reading anything
// else.
const unsigned char kMagic[4] = {'i', 'b', 'c', 'c'};

// The caller owns the array's one reference; it is not autoreleased. The reader's owner lists are
// made this way and released in its destructor.
CCArray* newArray()
{
    CCArray* array = new CCArray();
    array->init();
    return array;
}

// Each call builds a new autoreleased array of CCString copies in vector order, so a caller can't
// change the reader's own name lists through it.
CCArray* stringsOf(const std::vector<std::string>& names)
{
    CCArray* array = CCArray::create();
    for (const std::string& name : names)
    {
        array->addObject(CCString::create(name));
    }
    return array;
}

// What a process-wide counter gained since it was last seen at seen, which it becomes.
unsigned long long gainOf(unsigned long long now, unsigned long long& seen)
{
    // Unsigned subtraction, e.g. seen 120 and now 150 gives a gain of 30 and seen becomes 150, so
    // the next call counts only what came after.
    const unsigned long long gain = now - seen;
    seen = now;
    return gain;
}

// Bytes of a whole file read through the file utilities, freed with delete[].
struct FileBytes
{
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    ~FileBytes() { delete[] bytes; }
};

}

// Both positions start at -1, so bytesLeft refuses every read until a document sets them to 0. The
// library is retained here and released in the destructor; the assigner, resolver and listener are
// only pointed to.
CCBReader::CCBReader(CCNodeLoaderLibrary* pCCNodeLoaderLibrary,
                     CCBMemberVariableAssigner* pCCBMemberVariableAssigner,
                     CCBSelectorResolver* pCCBSelectorResolver, CCNodeLoaderListener* pCCNodeLoaderListener)
    : m_pData(nullptr), m_pBytes(nullptr), m_nSize(0), m_nCurrentByte(-1), m_nCurrentBit(-1),
      m_bFailed(false), m_nDepth(0), m_pParentReader(nullptr), m_nSubDocuments(0), m_nSubDocumentBytes(0),
      m_nNodes(0), m_nCostBytes(0), m_nTextBytesSeen(0), m_nGlyphsSeen(0), m_nTextLaidOutSeen(0),
      m_nWideTextLaidOutSeen(0), m_nCharactersSeen(0), m_nFacesSeen(0), m_nGlyphLoadsSeen(0), m_pOwner(nullptr),
      m_pAnimationManager(nullptr), m_pAnimationManagers(nullptr), m_pAnimatedProps(nullptr),
      m_pCCNodeLoaderLibrary(pCCNodeLoaderLibrary), m_pCCNodeLoaderListener(pCCNodeLoaderListener),
      m_pCCBMemberVariableAssigner(pCCBMemberVariableAssigner), m_pCCBSelectorResolver(pCCBSelectorResolver),
      m_pOwnerOutletNodes(nullptr), m_pOwnerCallbackNodes(nullptr), m_pOwnerCallbackControlEvents(nullptr),
      m_bJSControlled(false)
{
    CC_SAFE_RETAIN(m_pCCNodeLoaderLibrary);
    init();
}

// A sub-document reader shares the parent's loaders, assigner, resolver and listener and starts
// from its record of loaded sprite sheets. It sits one level deeper, so records and documents
// count against the same depth limit.
CCBReader::CCBReader(CCBReader* pCCBReader)
    : CCBReader(pCCBReader->m_pCCNodeLoaderLibrary, pCCBReader->m_pCCBMemberVariableAssigner,
                pCCBReader->m_pCCBSelectorResolver, pCCBReader->m_pCCNodeLoaderListener)
{
    m_loadedSpriteSheets = pCCBReader->m_loadedSpriteSheets;
    m_pParentReader = pCCBReader;
    m_nDepth = pCCBReader->m_nDepth + 1;
}

CCBReader::~CCBReader()
{
    CC_SAFE_RELEASE(m_pOwner);
    CC_SAFE_RELEASE(m_pData);
    CC_SAFE_RELEASE(m_pCCNodeLoaderLibrary);
    CC_SAFE_RELEASE(m_pOwnerOutletNodes);
    CC_SAFE_RELEASE(m_pOwnerCallbackNodes);
    CC_SAFE_RELEASE(m_pOwnerCallbackControlEvents);
    CC_SAFE_RELEASE(m_pAnimationManagers);
    // Releases the manager through the same setter that took it.
    setAnimationManager(nullptr);
}

bool CCBReader::init()
{
    m_pOwnerOutletNodes = newArray();
    m_pOwnerCallbackNodes = newArray();
    m_pOwnerCallbackControlEvents = newArray();
    // Once the setter holds the manager, its creation reference is dropped, leaving the reader's.
    // Its container size starts as the window size until readDocument or readSubDocument sets it.
    CCBAnimationManager* manager = new CCBAnimationManager();
    setAnimationManager(manager);
    manager->release();
    manager->setRootContainerSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

void CCBReader::setAnimationManager(CCBAnimationManager* pAnimationManager)
{
    ccReplaceRetained(m_pAnimationManager, pAnimationManager);
}

float CCBReader::getResolutionScale()
{
    return 1.0f;
}

void CCBReader::fail(const char* pReason)
{
    // Only the first reason is logged. Later failures in the same read follow from it and stay
    // silent.
    if (m_bFailed)
    {
        return;
    }
    m_bFailed = true;
    CCLog("CCBReader: %s", pReason);
}

// ---- primitives

bool CCBReader::bytesLeft(uint64_t count)
{
    if (m_bFailed)
    {
        return false;
    }
    // A negative position means no document is set. Comparing count with the bytes left, rather
    // than adding count to the position, keeps a huge count from wrapping round; e.g. size 10 at
    // byte 8 allows counts up to 2.
    if (m_nCurrentByte < 0 || count > m_nSize - static_cast<unsigned long>(m_nCurrentByte))
    {
        fail("read past the end of the data");
        return false;
    }
    return true;
}

bool CCBReader::readBit()
{
    if (!bytesLeft(1))
    {
        return false;
    }
    // Bits come from the low end of each byte upward; after bit 7 the read moves on to the next
    // byte.
    const bool bit = (m_pBytes[m_nCurrentByte] >> m_nCurrentBit) & 1;
    if (++m_nCurrentBit >= 8)
    {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
    return bit;
}

void CCBReader::alignBits()
{
    if (m_nCurrentBit != 0)
    {
        m_nCurrentBit = 0;
        ++m_nCurrentByte;
    }
}

// v = 2^n + b over n leading zeros and n further bits; the stored number is v.
uint64_t CCBReader::readUnsigned()
{
    int numBits = 0;
    while (!readBit())
    {
        if (m_bFailed)
        {
            return 0;
        }
        // Bounds how many value bits one integer may carry, so a long run of zero bits fails
        // instead of building an oversized number.
        if (++numBits > kMaxIntegerLeadingZeros)
        {
            fail("integer with too many leading zero bits");
            return 0;
        }
    }
    // The first value bit read is the highest. E.g. bits 0,0,1 then 1,0 give n = 2 and b = 2, so v
    // = 4 + 2 = 6.
    uint64_t current = 0;
    for (int a = numBits - 1; a >= 0; --a)
    {
        if (readBit())
        {
            current |= uint64_t(1) << a;
        }
    }
    // Every integer ends on a byte boundary, so the next read of any kind starts at a fresh byte.
    alignBits();
    if (m_bFailed)
    {
        return 0;
    }
    return current | (uint64_t(1) << numBits);
}

int CCBReader::readInt(bool pSigned)
{
    const uint64_t v = readUnsigned();
    if (m_bFailed)
    {
        return 0;
    }
    int64_t num = 0;
    // Signed values zigzag: v = 1, 2, 3, 4, 5 give 0, -1, 1, -2, 2. Unsigned ones are v - 1, so 0
    // is stored as the single bit 1.
    if (pSigned)
    {
        num = (v & 1) ? static_cast<int64_t>((v - 1) / 2) : -static_cast<int64_t>(v / 2);
    }
    else
    {
        num = static_cast<int64_t>(v - 1);
    }
    // A value beyond int fails the read rather than being cut down to fit.
    if (num < std::numeric_limits<int>::min() || num > std::numeric_limits<int>::max())
    {
        fail("integer outside the int range");
        return 0;
    }
    return static_cast<int>(num);
}

int CCBReader::readCount()
{
    // A count larger than the bytes left fails the read before any loop runs on it; e.g. a count
    // of 1000 with 20 bytes left returns 0 and marks the read failed.
    const int count = readInt(false);
    // Every record takes at least one byte.
    if (!m_bFailed && !bytesLeft(static_cast<uint64_t>(count)))
    {
        return 0;
    }
    return count;
}

unsigned char CCBReader::readByte()
{
    if (!bytesLeft(1))
    {
        return 0;
    }
    return m_pBytes[m_nCurrentByte++];
}

bool CCBReader::readBool()
{
    return readByte() != 0;
}

float CCBReader::readFloat()
{
    // The type byte picks one of four constants or a signed integer. Any other byte means four raw
    // bytes of a float follow.
    const unsigned char type = readByte();
    switch (type)
    {
    case kCCBFloat0:
        return 0;
    case kCCBFloat1:
        return 1;
    case kCCBFloatMinus1:
        return -1;
    case kCCBFloat05:
        return 0.5f;
    case kCCBFloatInteger:
        return static_cast<float>(readInt(true));
    default:
        break;
    }
    if (!bytesLeft(4))
    {
        return 0;
    }
    // Stored little-endian, as the machine keeps it.
    uint32_t bits = uint32_t(m_pBytes[m_nCurrentByte]) | uint32_t(m_pBytes[m_nCurrentByte + 1]) << 8 |
                    uint32_t(m_pBytes[m_nCurrentByte + 2]) << 16 | uint32_t(m_pBytes[m_nCurrentByte + 3]) << 24;
    m_nCurrentByte += 4;
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string CCBReader::readUTF8()
{
    if (!bytesLeft(2))
    {
        return std::string();
    }
    // A two-byte big-endian length comes first, e.g. 0x00 0x05 and then five bytes. The string
    // stops at the first NUL among them, but the position moves past all of them.
    const int numBytes = m_pBytes[m_nCurrentByte] << 8 | m_pBytes[m_nCurrentByte + 1];
    m_nCurrentByte += 2;
    if (!bytesLeft(static_cast<uint64_t>(numBytes)))
    {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m_pBytes + m_nCurrentByte);
    m_nCurrentByte += numBytes;
    return std::string(text, strnlen(text, numBytes));
}

std::string CCBReader::readCachedString()
{
    const int n = readInt(false);
    if (m_bFailed)
    {
        return std::string();
    }
    // Indexes count from 0 into the table readStringCache filled; an index equal to the table's
    // size or larger fails the read.
    if (n < 0 || static_cast<size_t>(n) >= m_stringCache.size())
    {
        fail("string index outside the string table");
        return std::string();
    }
    return m_stringCache[n];
}

// ---- files and documents

CCNode* CCBReader::readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner)
{
    return readNodeGraphFromFile(pCCBFileName, pOwner, CCDirector::sharedDirector()->getWinSize());
}

// A reader reads one document only. The name gains .ccbi when it lacks it, and the full path kept
// here names the document in logs and lets isBeingRead spot a document that includes itself.
CCNode* CCBReader::readNodeGraphFromFile(const char* pCCBFileName, CCObject* pOwner, const CCSize& parentSize)
{
    if (!pCCBFileName || !*pCCBFileName || hasRead())
    {
        return nullptr;
    }
    std::string fileName = pCCBFileName;
    if (!endsWith(pCCBFileName, ".ccbi"))
    {
        fileName += ".ccbi";
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    m_sFullPath = fileUtils->fullPathForFilename(fileName.c_str());
    FileBytes file;
    file.bytes = fileUtils->getFileData(m_sFullPath.c_str(), "rb", &file.size, true);
    if (!file.bytes)
    {
        return nullptr;
    }
    // readDocument keeps its own hold on the data for the reader's lifetime, so this reference is
    // dropped once the read returns.
    CCData* data = new CCData(file.bytes, file.size);
    CCNode* node = readNodeGraphFromData(data, pOwner, parentSize);
    data->release();
    return node;
}

CCNode* CCBReader::readNodeGraphFromData(CCData* pData, CCObject* pOwner, const CCSize& parentSize)
{
    // A throw from any loader or deeper read ends the whole read as a failure with a log line;
    // nothing is thrown on to the caller.
    try
    {
        return readDocument(pData, pOwner, parentSize);
    }
    catch (const std::exception& e)
    {
        CCLog("CCBReader: %s can not be read: %s", documentName(), e.what());
        m_bFailed = true;
        return nullptr;
    }
}

CCNode* CCBReader::readDocument(CCData* pData, CCObject* pOwner, const CCSize& parentSize)
{
    if (!pData || hasRead())
    {
        return nullptr;
    }
    // The pictures of the layout and of everything read for it share one budget.
    CCDecodeBudget::Scope imageBudget(documentName());
    ccReplaceRetained(m_pData, pData);
    m_pBytes = pData->getBytes();
    m_nSize = pData->getSize();
    m_nCurrentByte = 0;
    m_nCurrentBit = 0;
    // Snapshots of process-wide counters. takeRenderBudget charges only what they gain after this
    // point, so work done before the read is not billed to it.
    m_nTextBytesSeen = CCImage::textBytesRendered();
    m_nGlyphsSeen = CCLabelBMFont::glyphsMade();
    m_nTextLaidOutSeen = CCLabelTTF::textLaidOut().characters;
    m_nWideTextLaidOutSeen = CCLabelTTF::textLaidOut().wide;
    m_nCharactersSeen = CCLabelBMFont::charactersLaidOut();
    m_nFacesSeen = CCImageTextRenderer::facesOpened();
    m_nGlyphLoadsSeen = CCImageTextRenderer::glyphsLoaded();
    ccReplaceRetained(m_pOwner, pOwner);
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->setOwner(pOwner);
    // The sound budget is named after the document and handed to every sub-document reader, so all
    // their sound keyframes share it.
    m_pAnimationManager->setSoundBudget(std::make_shared<LanternAudio::CDSoundBudget>(documentName()));

    // One list serves this document and all its sub-documents. readFileWithCleanUp keeps it in
    // m_pAnimationManagers, and each successful read adds its root and manager.
    CCBAnimationManagerList* managers = CCBAnimationManagerList::create();
    CCNode* root = readFileWithCleanUp(true, managers);
    // The nodes a placeholder's record adds below its sub-document's root are touched by
    // that sub-document's keyframes too.
    if (!root || !takeKeyframeBudgets(managers))
    {
        // Whichever step failed, the manager forgets its root before null is returned.
        m_pAnimationManager->setRootNode(nullptr);
        return nullptr;
    }
    // A controlled document's caller starts its timelines itself.
    const int autoPlayId = m_pAnimationManager->getAutoPlaySequenceId();
    if (autoPlayId != -1 && !m_bJSControlled)
    {
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(autoPlayId, 0);
    }
    // User objects are set only now, after cleanUpNodeGraph cleared every node's. This way each
    // document root, sub-document roots included, ends up holding its own manager.
    for (const CCBAnimationManagerList::Entry& entry : managers->entries())
    {
        entry.first->setUserObject(entry.second);
    }
    return root;
}

CCNode* CCBReader::readFileWithCleanUp(bool bCleanUp, CCBAnimationManagerList* am)
{
    // The order is fixed: node records name strings by index and timelines by sequence id, so the
    // table and the sequences must be read first.
    if (!readHeader() || !readStringCache() || !readSequences())
    {
        return nullptr;
    }
    ccReplaceRetained(m_pAnimationManagers, am);

    CCNode* root = readNodeGraph(nullptr);
    if (!root || m_bFailed || !takeKeyframeBudget(m_pAnimationManager))
    {
        // The manager does not hold its root: forget the node the failed read dropped.
        m_pAnimationManager->setRootNode(nullptr);
        return nullptr;
    }
    // The root is registered only after this document's keyframe work has been charged.
    m_pAnimationManagers->setObject(m_pAnimationManager, root);
    // Only the outermost read clears user objects. Sub-document reads pass false, and their roots
    // get their managers afterwards in readDocument.
    if (bCleanUp)
    {
        cleanUpNodeGraph(root);
    }
    return root;
}

bool CCBReader::readHeader()
{
    // Data shorter than the magic, or not starting with it, is refused without a log line and
    // without setting the failed flag.
    if (!m_pBytes || m_nSize < sizeof(kMagic) || std::memcmp(m_pBytes, kMagic, sizeof(kMagic)) != 0)
    {
        return false;
    }
    m_nCurrentByte += sizeof(kMagic);
    const int version = readInt(false);
    if (m_bFailed)
    {
        return false;
    }
    // Only the exact version the reader knows is accepted.
    if (version != kCCBVersion)
    {
        CCLog("WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kCCBVersion);
        return false;
    }
    // This flag shapes the rest of the read: controlled documents carry an extra name per record
    // and keep bindings as lists instead of assigning them.
    m_bJSControlled = readBool();
    m_pAnimationManager->setJSControlled(m_bJSControlled);
    return !m_bFailed;
}

bool CCBReader::readStringCache()
{
    const int numStrings = readCount();
    for (int i = 0; i < numStrings && !m_bFailed; ++i)
    {
        m_stringCache.push_back(readUTF8());
    }
    return !m_bFailed;
}

bool CCBReader::readSequences()
{
    CCArray* sequences = m_pAnimationManager->getSequences();
    const int numSeqs = readCount();
    // Each sequence is charged as one record before it is read. A failed charge ends the loop with
    // the failed flag set, so false is returned.
    for (int i = 0; i < numSeqs && !m_bFailed && chargeCost(1, kTimelineReadBytes); ++i)
    {
        CCBSequence* seq = new CCBSequence();
        seq->autorelease();
        seq->setDuration(readFloat());
        seq->setName(readCachedString().c_str());
        seq->setSequenceId(readInt(false));
        // The chained id is signed so it can hold -1. The auto-play id after the loop is read the
        // same way, and readDocument and readSubDocument treat -1 as none.
        seq->setChainedSequenceId(readInt(true));
        if (!readCallbackKeyframes(seq) || !readSoundKeyframes(seq))
        {
            return false;
        }
        sequences->addObject(seq);
    }
    m_pAnimationManager->setAutoPlaySequenceId(readInt(true));
    return !m_bFailed;
}

bool CCBReader::readCallbackKeyframes(CCBSequence* seq)
{
    const int numKeyframes = readCount();
    // A count of 0 leaves the sequence without a callback channel.
    if (m_bFailed || numKeyframes == 0)
    {
        return !m_bFailed;
    }
    CCBSequenceProperty* channel = new CCBSequenceProperty();
    channel->autorelease();
    for (int i = 0; i < numKeyframes && !m_bFailed && chargeCost(1, kChannelKeyframeReadBytes); ++i)
    {
        const float time = readFloat();
        const std::string callbackName = readCachedString();
        const int callbackType = readInt(false);
        // The keyframe's value is an array of the callback name and its target type as text, e.g.
        // ["onDone", "1"].
        CCArray* value = CCArray::create();
        value->addObject(CCString::create(callbackName));
        value->addObject(CCString::createWithFormat("%d", callbackType));
        CCBKeyframe* keyframe = new CCBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        // Controlled documents also list each callback in the manager's keyframe callbacks as
        // "type:name", e.g. "1:onDone".
        if (m_bJSControlled)
        {
            m_pAnimationManager->getKeyframeCallbacks()->addObject(
                CCString::createWithFormat("%d:%s", callbackType, callbackName.c_str()));
        }
        channel->getKeyframes()->addObject(keyframe);
    }
    seq->setCallbackChannel(channel);
    return !m_bFailed;
}

bool CCBReader::readSoundKeyframes(CCBSequence* seq)
{
    const int numKeyframes = readCount();
    if (m_bFailed || numKeyframes == 0)
    {
        return !m_bFailed;
    }
    CCBSequenceProperty* channel = new CCBSequenceProperty();
    channel->autorelease();
    for (int i = 0; i < numKeyframes && !m_bFailed && chargeCost(1, kChannelKeyframeReadBytes); ++i)
    {
        const float time = readFloat();
        const std::string soundFile = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        // Pitch, pan and gain follow the file name as %f text, e.g. 1.0 becomes "1.000000".
        CCArray* value = CCArray::create();
        value->addObject(CCString::create(soundFile));
        value->addObject(CCString::createWithFormat("%f", pitch));
        value->addObject(CCString::createWithFormat("%f", pan));
        value->addObject(CCString::createWithFormat("%f", gain));
        CCBKeyframe* keyframe = new CCBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        channel->getKeyframes()->addObject(keyframe);
    }
    seq->setSoundChannel(channel);
    return !m_bFailed;
}

CCSpriteFrame* CCBReader::readSpriteFrame(const std::string& spriteSheet, const std::string& spriteFile)
{
    // Without a sheet, the file is a whole texture and the frame covers all of it; null when the
    // image can't be loaded.
    if (spriteSheet.empty())
    {
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(spriteFile.c_str());
        if (!texture)
        {
            return nullptr;
        }
        CCRect bounds(0, 0, texture->getContentSize().width, texture->getContentSize().height);
        return CCSpriteFrame::createWithTexture(texture, bounds);
    }
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // A sheet is added to the frame cache only the first time this reader meets it, and frames
    // then come from the cache. An unknown frame name gives null.
    if (m_loadedSpriteSheets.insert(spriteSheet).second)
    {
        frameCache->addSpriteFramesWithFile(spriteSheet.c_str());
    }
    return frameCache->spriteFrameByName(spriteFile.c_str());
}

CCBKeyframe* CCBReader::readKeyframe(int type)
{
    // Each keyframe is charged before it is made. When the charge fails, null comes back with the
    // read failed.
    if (!chargeCost(1, kKeyframeReadBytes))
    {
        return nullptr;
    }
    CCBKeyframe* keyframe = new CCBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    float easingOpt = 0;
    // Only easing types 2 to 7 store an option value; the others get 0.
    if (easingType >= 2 && easingType <= 7)
    {
        easingOpt = readFloat();
    }
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    CCObject* value = nullptr;
    // Property types not listed here leave the value null, and the keyframe is still returned.
    switch (type)
    {
    case kCCBPropTypeCheck:
        value = CCBValue::create(readBool());
        break;
    case kCCBPropTypeByte:
        value = CCBValue::create(readByte());
        break;
    case kCCBPropTypeColor3:
    {
        const unsigned char r = readByte();
        const unsigned char g = readByte();
        const unsigned char b = readByte();
        value = ccColor3BWapper::create(ccc3(r, g, b));
        break;
    }
    case kCCBPropTypeDegrees:
        value = CCBValue::create(readFloat());
        break;
    case kCCBPropTypeScaleLock:
    // Scale lock, position and float pairs all store two floats, kept as a two-element array.
    case kCCBPropTypePosition:
    case kCCBPropTypeFloatXY:
    {
        const float a = readFloat();
        const float b = readFloat();
        CCArray* pair = CCArray::create();
        pair->addObject(CCBValue::create(a));
        pair->addObject(CCBValue::create(b));
        value = pair;
        break;
    }
    case kCCBPropTypeSpriteFrame:
    {
        const std::string spriteSheet = readCachedString();
        const std::string spriteFile = readCachedString();
        if (!m_bFailed)
        {
            value = readSpriteFrame(spriteSheet, spriteFile);
        }
        break;
    }
    default:
        break;
    }
    if (m_bFailed)
    {
        return nullptr;
    }
    keyframe->setValue(value);
    return keyframe;
}

// ---- node records

bool CCBReader::readNodeTimelines(CCNode* node)
{
    // Builds sequence id -> (property name -> timeline) for the node. A node with no sequences is
    // not given to the manager at all.
    CCDictionary* seqs = CCDictionary::create();
    const int numSequences = readCount();
    // Each sequence, node timeline and property timeline read is charged as a record, whatever
    // keyframes it holds (kTimelineReadBytes).
    for (int i = 0; i < numSequences && !m_bFailed && chargeCost(1, kTimelineReadBytes); ++i)
    {
        const int seqId = readInt(false);
        CCDictionary* seqNodeProps = CCDictionary::create();
        const int numProps = readCount();
        for (int j = 0; j < numProps && !m_bFailed && chargeCost(1, kTimelineReadBytes); ++j)
        {
            CCBSequenceProperty* seqProp = new CCBSequenceProperty();
            seqProp->autorelease();
            seqProp->setName(readCachedString().c_str());
            seqProp->setType(readInt(false));
            // Records each animated property name in the set readNodeGraph points m_pAnimatedProps
            // at while this record is read.
            m_pAnimatedProps->insert(seqProp->getName());
            const int numKeyframes = readCount();
            for (int k = 0; k < numKeyframes && !m_bFailed; ++k)
            {
                CCBKeyframe* keyframe = readKeyframe(seqProp->getType());
                if (keyframe)
                {
                    seqProp->getKeyframes()->addObject(keyframe);
                }
            }
            seqNodeProps->setObject(seqProp, seqProp->getName());
        }
        seqs->setObject(seqNodeProps, seqId);
    }
    if (!m_bFailed && numSequences > 0)
    {
        m_pAnimationManager->addNode(node, seqs);
    }
    return !m_bFailed;
}

CCNode* CCBReader::readNodeGraph(CCNode* pParent)
{
    // Records and the documents around this one count alike: one budget bounds recursion.
    struct DepthGuard
    {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nDepth);
    // The guard lowers the depth on every return, early ones included, so only the current chain
    // of records and documents counts.
    if (m_nDepth > kMaxNestingDepth)
    {
        fail("records nested too deeply");
        return nullptr;
    }
    // Each record is charged as a node before any of it is read.
    if (!takeNodeBudget())
    {
        return nullptr;
    }

    const std::string className = readCachedString();
    std::string jsControlledName;
    // Controlled documents store one extra string per record; it is used only when the record is
    // the root.
    if (m_bJSControlled)
    {
        jsControlledName = readCachedString();
    }
    const int memberVarAssignmentType = readInt(false);
    std::string memberVarAssignmentName;
    if (memberVarAssignmentType != kCCBTargetTypeNone)
    {
        memberVarAssignmentName = readCachedString();
    }
    if (m_bFailed)
    {
        return nullptr;
    }

    // The class name picks the loader.
    CCNodeLoader* ccNodeLoader = m_pCCNodeLoaderLibrary->getCCNodeLoader(className.c_str());
    if (!ccNodeLoader)
    {
        CCLog("no corresponding node loader for %s", className.c_str());
        // Nothing says how long the record is: the rest of the document cannot be read.
        fail("a record without a loader cannot be passed over");
        return nullptr;
    }
    CCNode* node = ccNodeLoader->loadCCNode(pParent, this);
    if (!node)
    {
        fail("a loader made no node");
        return nullptr;
    }
    // The node lives through the read even if a later record fails.
    node->retain();
    // The unique_ptr releases this extra reference on any early return below.
    std::unique_ptr<CCNode, void (*)(CCNode*)> hold(node, [](CCNode* n) { n->release(); });

    // The first record this reader reads becomes the root; later records find the root already
    // set.
    if (!m_pAnimationManager->getRootNode())
    {
        if (dynamic_cast<CCBFile*>(node))
        {
            // A placeholder has no parent to size its sub-document against.
            fail("the root record of a document cannot be a sub-document");
            return nullptr;
        }
        m_pAnimationManager->setRootNode(node);
    }
    if (m_bJSControlled && node == m_pAnimationManager->getRootNode())
    {
        m_pAnimationManager->setDocumentControllerName(jsControlledName);
    }

    // The set lives for this record only, and the pointer is cleared right after parsing so no
    // later record reaches a dead local.
    std::set<std::string> animatedProps;
    m_pAnimatedProps = &animatedProps;
    // A loader's table collects the custom properties of one node only.
    ccNodeLoader->getCustomProperties()->removeAllObjects();
    // Timelines are read before properties. The comma operator also makes the result false when
    // parsing set the failed flag.
    const bool propertiesRead = readNodeTimelines(node) && (ccNodeLoader->parseProperties(node, pParent, this), !m_bFailed);
    m_pAnimatedProps = nullptr;
    if (!propertiesRead || !takeHeldBudget(node))
    {
        return nullptr;
    }

    // From here on, a placeholder with an embedded node is replaced by that node: bindings,
    // children and the return value all use it, and hold now keeps it instead of the placeholder.
    bool swapped = false;
    if (CCBFile* placeholder = dynamic_cast<CCBFile*>(node))
    {
        if (placeholder->getCCBFileNode())
        {
            node = swapInEmbeddedNode(node);
            hold.reset(node);
            swapped = true;
        }
    }

    if (memberVarAssignmentType != kCCBTargetTypeNone)
    {
        bindMember(node, memberVarAssignmentType, memberVarAssignmentName);
    }
    offerCustomProperties(node, ccNodeLoader);

    // Children of a placeholder's record go below the embedded root.
    const int numChildren = readCount();
    for (int i = 0; i < numChildren && !m_bFailed; ++i)
    {
        CCNode* child = readNodeGraph(node);
        if (!child)
        {
            return nullptr;
        }
        node->addChild(child);
    }
    if (m_bFailed)
    {
        return nullptr;
    }

    // An embedded node is not reported again, since the sub-document's reader already reported it
    // as its root. A node that is itself a listener hears of its own load; otherwise the reader's
    // listener does.
    if (!swapped)
    {
        if (CCNodeLoaderListener* listener = dynamic_cast<CCNodeLoaderListener*>(node))
        {
            listener->onNodeLoaded(node, ccNodeLoader);
        }
        else if (m_pCCNodeLoaderListener)
        {
            m_pCCNodeLoaderListener->onNodeLoaded(node, ccNodeLoader);
        }
    }
    // The caller adds the node to its parent, or takes it as the document's root.
    node->autorelease();
    // The hold gives up its pointer without releasing it, since autorelease now accounts for that
    // reference.
    hold.release();
    return node;
}

CCNode* CCBReader::swapInEmbeddedNode(CCNode* node)
{
    CCBFile* placeholder = static_cast<CCBFile*>(node);
    CCNode* embedded = placeholder->getCCBFileNode();
    // Retained here for the caller's hold, which takes over from its hold on the placeholder.
    embedded->retain();
    embedded->setPosition(placeholder->getPosition());
    embedded->setRotation(placeholder->getRotation());
    embedded->setScaleX(placeholder->getScaleX());
    embedded->setScaleY(placeholder->getScaleY());
    embedded->setTag(placeholder->getTag());
    // The embedded node takes the placeholder's position, rotation, scale and tag, but is always
    // made visible.
    embedded->setVisible(true);
    // Timelines read for the placeholder now animate the embedded node.
    m_pAnimationManager->moveAnimationsFromNode(placeholder, embedded);
    placeholder->setCCBFileNode(nullptr);
    // The caller's hold on the placeholder is swapped for this one on the embedded node.
    return embedded;
}

void CCBReader::bindMember(CCNode* node, int memberVarAssignmentType, const std::string& name)
{
    // Controlled documents only record names and nodes, document-root ones in the manager and
    // owner ones in this reader; nothing is assigned.
    if (m_bJSControlled)
    {
        if (memberVarAssignmentType == kCCBTargetTypeDocumentRoot)
        {
            m_pAnimationManager->addDocumentOutletName(name);
            m_pAnimationManager->addDocumentOutletNode(node);
        }
        else
        {
            addOwnerOutletName(name);
            addOwnerOutletNode(node);
        }
        return;
    }
    CCObject* target = nullptr;
    // Other target types bind nothing, and neither does a missing root or owner.
    if (memberVarAssignmentType == kCCBTargetTypeDocumentRoot)
    {
        target = m_pAnimationManager->getRootNode();
    }
    else if (memberVarAssignmentType == kCCBTargetTypeOwner)
    {
        target = m_pOwner;
    }
    if (!target)
    {
        return;
    }
    bool assigned = false;
    // The target may take the member itself; the reader's assigner gets it only when the target
    // declines.
    if (CCBMemberVariableAssigner* targetAssigner = dynamic_cast<CCBMemberVariableAssigner*>(target))
    {
        assigned = targetAssigner->onAssignCCBMemberVariable(target, name.c_str(), node);
    }
    if (!assigned && m_pCCBMemberVariableAssigner)
    {
        m_pCCBMemberVariableAssigner->onAssignCCBMemberVariable(target, name.c_str(), node);
    }
}

void CCBReader::offerCustomProperties(CCNode* node, CCNodeLoader* loader)
{
    CCDictionary* customProperties = loader->getCustomProperties();
    CCBMemberVariableAssigner* nodeAssigner = dynamic_cast<CCBMemberVariableAssigner*>(node);
    // Only a document that isn't controlled, and only for a node that is itself an assigner,
    // offers custom properties. Each goes first to the node and, when refused, to the reader's
    // assigner.
    if (customProperties->count() == 0 || m_bJSControlled || !nodeAssigner)
    {
        return;
    }
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(customProperties, element)
    {
        CCBValue* value = static_cast<CCBValue*>(element->getObject());
        const char* name = element->getStrKey();
        if (!nodeAssigner->onAssignCCBCustomProperty(node, name, value) && m_pCCBMemberVariableAssigner)
        {
            m_pCCBMemberVariableAssigner->onAssignCCBCustomProperty(node, name, value);
        }
    }
}

// A data pointer that is set means a document was already begun with this reader, even if that
// read failed.
bool CCBReader::hasRead() const
{
    // The string table, the manager's root and its sequences belong to the first document.
    if (m_pData)
    {
        CCLog("CCBReader: a reader reads one document; a second one needs a new reader");
        return true;
    }
    return false;
}

// Follows parent links up to the reader of the top document, where every shared budget and the
// read's overall failed flag live.
CCBReader* CCBReader::outermostReader()
{
    CCBReader* outermost = this;
    while (outermost->m_pParentReader)
    {
        outermost = outermost->m_pParentReader;
    }
    return outermost;
}

const char* CCBReader::documentName()
{
    const std::string& path = outermostReader()->m_sFullPath;
    // A read from data with no file has no path, so logs name it generically.
    return path.empty() ? "the layout data" : path.c_str();
}

void CCBReader::failWhole(const std::string& reason)
{
    CCBReader* outermost = outermostReader();
    // One line for the whole read: the readers between fail silently as the budget stays spent.
    if (!outermost->m_bFailed)
    {
        CCLog("CCBReader: %s %s", documentName(), reason.c_str());
    }
    // Marking the outermost reader failed keeps any reader of this read from logging the same
    // exhaustion again.
    outermost->m_bFailed = true;
    m_bFailed = true;
}

bool CCBReader::takeNodeBudget(unsigned long long nodes)
{
    if (!hasNodesLeftFor(nodes))
    {
        return false;
    }
    // Counted on the outermost reader, so sub-documents draw on the same node budget.
    outermostReader()->m_nNodes += static_cast<int>(nodes);
    return true;
}

bool CCBReader::hasNodesLeftFor(unsigned long long nodes)
{
    CCBReader* outermost = outermostReader();
    // Subtracting first keeps the check from overflowing; e.g. with 10 nodes left, a request for
    // 11 fails. A failure marks the budget used up, so later requests anywhere in the read fail
    // too.
    if (nodes <= static_cast<unsigned long long>(kMaxNodes - outermost->m_nNodes))
    {
        return true;
    }
    outermost->m_nNodes = kMaxNodes;
    failWhole("makes more than " + std::to_string(kMaxNodes) +
              " nodes with its sub-documents and its labels' glyphs and segments");
    return false;
}

bool CCBReader::hasCostLeftFor(unsigned long long units, unsigned long long bytesPerUnit)
{
    CCBReader* outermost = outermostReader();
    // Dividing the room left by the unit price avoids multiplying a count that could overflow;
    // e.g. 1000 left at 30 per unit allows 33 units.
    if (units <= (kMaxNodeCostBytes - outermost->m_nCostBytes) / bytesPerUnit)
    {
        return true;
    }
    outermost->m_nCostBytes = kMaxNodeCostBytes;
    failWhole("costs more than " + std::to_string(kMaxNodeCostBytes) +
              " units (a byte held or a nanosecond of work) of text, particles, glyphs and keyframes");
    return false;
}

bool CCBReader::chargeCost(unsigned long long units, unsigned long long bytesPerUnit)
{
    if (!hasCostLeftFor(units, bytesPerUnit))
    {
        return false;
    }
    // The product stays within the room checked above, so it can't overflow.
    outermostReader()->m_nCostBytes += units * bytesPerUnit;
    return true;
}

// Only checks, charging nothing. E.g. 10 characters of which 3 are wide cost 7 narrow prices plus
// 3 times the wide and glyph-load prices together.
bool CCBReader::hasCostLeftForText(unsigned long long characters, unsigned long long wide)
{
    // A text of a document is at most a few million characters: far from overflowing.
    wide = std::min(wide, characters);
    // Each wide character may be a glyph the render loads for the first time.
    return hasCostLeftFor((characters - wide) * kRenderBytesPerCharacter +
                          wide * (kRenderBytesPerWideCharacter + kRenderBytesPerGlyphLoaded));
}

bool CCBReader::takeRenderBudget(CCNode* node)
{
    CCBReader* outermost = outermostReader();
    // Each gain is how far a process-wide counter rose since the outermost reader last looked, so
    // each bit of work is charged to the read once.
    const unsigned long long bitmaps = gainOf(CCImage::textBytesRendered(), outermost->m_nTextBytesSeen);
    const unsigned long long glyphs = gainOf(CCLabelBMFont::glyphsMade(), outermost->m_nGlyphsSeen);
    const CCLabelTTF::TextCount laidOut = CCLabelTTF::textLaidOut();
    const unsigned long long text = gainOf(laidOut.characters, outermost->m_nTextLaidOutSeen);
    // Wide characters are a share of the laid-out text, so their gain is capped at it. They are
    // charged at the wide price and the rest at the narrow one.
    const unsigned long long wide = std::min(text, gainOf(laidOut.wide, outermost->m_nWideTextLaidOutSeen));
    const unsigned long long characters = gainOf(CCLabelBMFont::charactersLaidOut(), outermost->m_nCharactersSeen);
    const unsigned long long faces = gainOf(CCImageTextRenderer::facesOpened(), outermost->m_nFacesSeen);
    const unsigned long long loads = gainOf(CCImageTextRenderer::glyphsLoaded(), outermost->m_nGlyphLoadsSeen);
    // Each child of the node is charged as well.
    const unsigned long long children = node ? node->getChildrenCount() : 0;
    // Charging stops at the first charge that fails. Glyphs made are counted against the node
    // budget rather than the cost budget.
    return chargeCost(bitmaps, kRenderBytesPerBitmapByte) && chargeCost(text - wide, kRenderBytesPerCharacter) &&
           chargeCost(wide, kRenderBytesPerWideCharacter) &&
           chargeCost(faces, kRenderBytesPerFaceOpened) && chargeCost(loads, kRenderBytesPerGlyphLoaded) &&
           chargeCost(characters, kLayoutBytesPerCharacter) &&
           chargeCost(children, kPropertyBytesPerChild) && takeNodeBudget(glyphs);
}

// A particle's buffers hold its state, its quad and its six indices; the driver holds its own
// copy of the quad and indices.
const unsigned long long CCBReader::kParticleHeldBytes =
    sizeof(tCCParticle) + 2 * (sizeof(ccV3F_C4B_T2F_Quad) + 6 * sizeof(GLushort));
// The price of one particle is the larger of its held bytes and its work.
const unsigned long long CCBReader::kParticleCostBytes = std::max(kParticleHeldBytes, kParticleWorkBytes);

bool CCBReader::takeParticleBudget(unsigned long long particles)
{
    return chargeCost(particles, kParticleCostBytes);
}

bool CCBReader::takeMadeLabelsBudget(unsigned long long labels)
{
    // Each label made counts as a node and costs what making a TTF label costs.
    return takeNodeBudget(labels) && chargeCost(labels, kTTFLabelMadeBytes);
}

bool CCBReader::takeSlicingBudget(unsigned long long nodes)
{
    // Each node counts against the node budget, while the slicing itself is charged once.
    return takeNodeBudget(nodes) && chargeCost(1, kSlicingCostBytes);
}

namespace {

// What making a node of that kind costs besides its text and children (0: nothing more).
unsigned long long madeCostOf(CCNode* node)
{
    // The first kind matched wins, so the order of these tests sets the price of a node that is
    // several kinds at once.
    if (dynamic_cast<CCParticleSystem*>(node))
    {
        return CCBReader::kParticleSystemMadeBytes;
    }
    if (dynamic_cast<CCLabelBMFont*>(node))
    {
        return CCBReader::kBitmapFontLabelMadeBytes;
    }
    if (dynamic_cast<CCLabelTTF*>(node))
    {
        return CCBReader::kTTFLabelMadeBytes;
    }
    if (dynamic_cast<CCControlButton*>(node))
    {
        return CCBReader::kControlButtonMadeBytes;
    }
    if (dynamic_cast<CCMenuItemSprite*>(node))
    {
        return CCBReader::kMenuItemMadeBytes;
    }
    // After the TTF label, which is a sprite too.
    if (dynamic_cast<CCSprite*>(node))
    {
        return CCBReader::kSpriteMadeBytes;
    }
    return 0;
}

}

bool CCBReader::takeHeldBudget(CCNode* node)
{
    // A price of 0 would divide by zero in hasCostLeftFor.
    const unsigned long long made = madeCostOf(node);
    if (made != 0 && !chargeCost(made))
    {
        return false;
    }
    CCParticleSystem* system = dynamic_cast<CCParticleSystem*>(node);
    // A particle system is also charged per particle, for the larger of its total and allocated
    // counts; other nodes pass.
    return !system || takeParticleBudget(std::max(system->getTotalParticles(), system->getAllocatedParticles()));
}

namespace {

// Prices each kind of work at its own rate and sums them.
unsigned long long keyframeCostOf(const CCBAnimationManager::KeyframeWork& work)
{
    // Each count is at most the keyframes of a document times the node budget: far from
    // overflowing.
    return work.coloursTouched * CCBReader::kColourBytesPerChild +
           work.opacitiesTouched * CCBReader::kPropertyBytesPerChild +
           work.charactersLaidOut * CCBReader::kScaleBytesPerCharacter +
           work.keyframesPlayed * CCBReader::kKeyframePlayedBytes;
}

}

bool CCBReader::takeKeyframeBudget(CCBAnimationManager* manager)
{
    // What was already charged for each manager is kept on the outermost reader, so a later charge
    // adds only the growth. E.g. with 500 charged when its document was read, a worst chain of 800
    // now charges 300 more, and one of 700 charges nothing.
    unsigned long long& charged = outermostReader()->m_keyframeCostCharged[manager];
    // One sequence of a manager plays at a time, and a chain's one after another but for
    // those shorter than a frame: the run of them that costs most is what it may do at once.
    unsigned long long cost = 0;
    for (const auto& chain : manager->keyframeWorkOfChains())
    {
        cost = std::max(cost, keyframeCostOf(chain.second));
    }
    if (cost <= charged)
    {
        return true;
    }
    const unsigned long long more = cost - charged;
    charged = cost;
    return chargeCost(more);
}

bool CCBReader::takeKeyframeBudgets(CCBAnimationManagerList* managers)
{
    // Called after the whole tree is read, once placeholder records have added children below
    // sub-document roots.
    for (const CCBAnimationManagerList::Entry& entry : managers->entries())
    {
        if (!takeKeyframeBudget(entry.second))
        {
            return false;
        }
    }
    return true;
}

bool CCBReader::takeSubDocumentBudget(unsigned long size)
{
    CCBReader* outermost = outermostReader();
    // Caps how many sub-documents one read may take and how many bytes they may total, both
    // counted on the outermost reader; subtracting keeps the size check from overflowing.
    if (outermost->m_nSubDocuments >= kMaxSubDocuments ||
        size > kMaxSubDocumentBytes - outermost->m_nSubDocumentBytes)
    {
        return false;
    }
    ++outermost->m_nSubDocuments;
    outermost->m_nSubDocumentBytes += size;
    return true;
}

bool CCBReader::isBeingRead(const std::string& fullPath) const
{
    // Walks this reader and its parents. A matching path means the document includes itself,
    // directly or through others; readers without a path never match.
    for (const CCBReader* reader = this; reader; reader = reader->m_pParentReader)
    {
        if (!reader->m_sFullPath.empty() && reader->m_sFullPath == fullPath)
        {
            return true;
        }
    }
    return false;
}

CCNode* CCBReader::readSubDocument(const std::string& fileName, CCNode* pParent)
{
    // The name's extension, if any, is replaced with .ccbi, e.g. "hud.ccb" becomes "hud.ccbi".
    const std::string ccbFileName = deletePathExtension(fileName.c_str()) + ".ccbi";
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(ccbFileName.c_str());
    // Each refusal below logs why and leaves the placeholder empty without failing the outer read.
    if (isBeingRead(fullPath))
    {
        CCLog("CCBReader: %s includes itself; its placeholder stays empty", ccbFileName.c_str());
        return nullptr;
    }
    if (m_nDepth >= kMaxNestingDepth)
    {
        CCLog("CCBReader: %s nests too deeply; its placeholder stays empty", ccbFileName.c_str());
        return nullptr;
    }
    FileBytes file;
    file.bytes = fileUtils->getFileData(fullPath.c_str(), "rb", &file.size, true);
    if (!file.bytes)
    {
        CCLog("CCBReader: can not read %s; its placeholder stays empty", ccbFileName.c_str());
        return nullptr;
    }
    if (!takeSubDocumentBudget(file.size))
    {
        CCLog("CCBReader: %s is past the sub-documents one read may take; its placeholder stays empty",
              ccbFileName.c_str());
        return nullptr;
    }

    // The child reader is autoreleased. It reads with its own string table and manager but uses
    // this read's shared list and budgets.
    CCBReader* reader = new CCBReader(this);
    reader->autorelease();
    reader->m_sFullPath = fullPath;
    // Its root container is the parent node's content size, or zero without a parent.
    reader->getAnimationManager()->setRootContainerSize(pParent ? pParent->getContentSize() : CCSizeZero);
    CCData* data = new CCData(file.bytes, file.size);
    // The new data's one reference goes to the child reader, which releases it in its destructor.
    reader->m_pData = data;
    reader->m_pBytes = data->getBytes();
    reader->m_nSize = data->getSize();
    reader->m_nCurrentByte = 0;
    reader->m_nCurrentBit = 0;
    // The owner is shared; this retain is the child's own reference, released in its destructor.
    CC_SAFE_RETAIN(m_pOwner);
    reader->m_pOwner = m_pOwner;
    reader->getAnimationManager()->setOwner(m_pOwner);
    reader->getAnimationManager()->setSoundBudget(m_pAnimationManager->getSoundBudget());

    // Passing false leaves user objects alone; the outermost read clears them once for the whole
    // tree.
    CCNode* ccbFileNode = reader->readFileWithCleanUp(false, m_pAnimationManagers);
    if (!ccbFileNode)
    {
        // A failure that used up the shared budgets was already logged, so only other failures get
        // a line here.
        if (!outermostReader()->m_bFailed)
        {
            CCLog("CCBReader: %s could not be read; its placeholder stays empty", ccbFileName.c_str());
        }
        return nullptr;
    }
    // A sub-document starts its own timeline whether or not it is controlled.
    CCBAnimationManager* subManager = reader->getAnimationManager();
    if (subManager->getAutoPlaySequenceId() != -1)
    {
        subManager->runAnimationsForSequenceIdTweenDuration(subManager->getAutoPlaySequenceId(), 0);
    }
    // When both documents are controlled and no owner is set, the sub-document's owner callbacks
    // and outlets join this reader's lists. Names and nodes are paired by index, up to the shorter
    // list.
    if (reader->isJSControlled() && isJSControlled() && !reader->m_pOwner)
    {
        CCArray* callbackNodes = reader->getOwnerCallbackNodes();
        if (!reader->m_ownerCallbackNames.empty() && callbackNodes->count() > 0)
        {
            for (size_t i = 0; i < reader->m_ownerCallbackNames.size() && i < callbackNodes->count(); ++i)
            {
                addOwnerCallbackName(reader->m_ownerCallbackNames[i]);
                addOwnerCallbackNode(static_cast<CCNode*>(callbackNodes->objectAtIndex(i)));
            }
        }
        CCArray* outletNodes = reader->getOwnerOutletNodes();
        if (!reader->m_ownerOutletNames.empty() && outletNodes->count() > 0)
        {
            for (size_t i = 0; i < reader->m_ownerOutletNames.size() && i < outletNodes->count(); ++i)
            {
                addOwnerOutletName(reader->m_ownerOutletNames[i]);
                addOwnerOutletNode(static_cast<CCNode*>(outletNodes->objectAtIndex(i)));
            }
        }
    }
    return ccbFileNode;
}

void CCBReader::cleanUpNodeGraph(CCNode* pNode)
{
    // Clears the user object of the node and of every descendant; readDocument gives the roots
    // their managers afterwards.
    pNode->setUserObject(nullptr);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(pNode->getChildren(), child)
    {
        cleanUpNodeGraph(static_cast<CCNode*>(child));
    }
}

// ---- binding lists

void CCBReader::addOwnerOutletNode(CCNode* node)
{
    // A null outlet node is skipped.
    if (node)
    {
        m_pOwnerOutletNodes->addObject(node);
    }
}

void CCBReader::addOwnerCallbackNode(CCNode* node)
{
    m_pOwnerCallbackNodes->addObject(node);
}

void CCBReader::addOwnerCallbackControlEvents(unsigned int type)
{
    // Events are kept as CCInteger values, in the order added.
    m_pOwnerCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(type)));
}

// Document callbacks are kept by the manager, not by this reader.
void CCBReader::addDocumentCallbackName(const std::string& name)
{
    m_pAnimationManager->addDocumentCallbackName(name);
}

void CCBReader::addDocumentCallbackNode(CCNode* node)
{
    m_pAnimationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(unsigned int eventType)
{
    m_pAnimationManager->addDocumentCallbackControlEvents(eventType);
}

// Each call returns a new autoreleased array.
CCArray* CCBReader::getOwnerOutletNames()
{
    return stringsOf(m_ownerOutletNames);
}

CCArray* CCBReader::getOwnerCallbackNames()
{
    return stringsOf(m_ownerCallbackNames);
}

// ---- paths

std::string CCBReader::lastPathComponent(const char* pPath)
{
    // Returns everything after the last '/', or the whole path when there is none; e.g. "a/b.png"
    // gives "b.png".
    const std::string path = pPath;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CCBReader::deletePathExtension(const char* pPath)
{
    const std::string path = pPath;
    // Returns everything before the last '.', or the whole path when there is none; e.g.
    // "ui/menu.ccb" gives "ui/menu".
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool CCBReader::endsWith(const char* pString, const char* pEnding)
{
    const size_t length = std::strlen(pString);
    const size_t endingLength = std::strlen(pEnding);
    // True when the string ends with the ending byte for byte; an empty ending always matches.
    return length >= endingLength && std::memcmp(pString + length - endingLength, pEnding, endingLength) == 0;
}

NS_CC_EXT_END
