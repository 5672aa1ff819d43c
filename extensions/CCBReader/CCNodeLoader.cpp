/*
 * Reads a node's property records from the reader's stream and dispatches each one by type code
 * through a table of readers. A reader parses the whole value, then calls the matching virtual
 * handler only when the record applies and the reader has not failed. Subclass loaders override
 * handlers to claim their names and pass the rest down to the handlers here, which set common node
 * fields, keep unclaimed float, integer, check and string values in m_pCustomProperties, or log
 * the name. Position and scale parsers also act on the node directly, and several parsers record
 * raw base values for animated properties. A caller makes the node with loadCCNode, then calls
 * parseProperties.
 */
#include "CCNodeLoader.h"

#include <cstring>
#include <memory>

#include "CCBAnimationManager.h"
#include "CCBFile.h"
#include "CCBRelativePositioning.h"
#include "CCBValue.h"
#include "ccColor3BWapper.h"
#include "cocoa/CCString.h"
#include "menu_nodes/CCMenu.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTextureCache.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

// Stores the value as the animation manager's base value for this node and name. It does so only
// when the reader lists the name among its animated properties; with no set, nothing is stored.
void recordBaseValue(CCBReader* pCCBReader, CCNode* pNode, const char* pPropertyName, CCObject* value)
{
    std::set<std::string>* animated = pCCBReader->getAnimatedProperties();
    if (animated && animated->count(pPropertyName))
    {
        pCCBReader->getAnimationManager()->setBaseValue(value, pNode, pPropertyName);
    }
}

// Packs x, y and the unit type as three CCBValues, in that order, so the base value keeps the raw
// numbers rather than the converted ones. For example, a position read as (50, 25) with type t is
// stored as [50, 25, t].
CCArray* typedPair(float x, float y, int type)
{
    CCArray* base = CCArray::create();
    base->addObject(CCBValue::create(x));
    base->addObject(CCBValue::create(y));
    base->addObject(CCBValue::create(type));
    return base;
}

// The names a placeholder's sub-document lets its parent document override.
bool isOverridable(CCNode* embedded, const char* pPropertyName)
{
    // The names are kept as CCStrings in an array set as the node's user object; a node whose user
    // object is not an array accepts no override.
    CCArray* names = dynamic_cast<CCArray*>(embedded->getUserObject());
    if (!names)
    {
        return false;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(names, object)
    {
        // A linear, case-sensitive, exact match against each listed name.
        if (std::strcmp(static_cast<CCString*>(object)->getCString(), pPropertyName) == 0)
        {
            return true;
        }
    }
    return false;
}

void rememberExtraName(CCNode* root, const char* pPropertyName)
{
    // Adds to the same user-object array that isOverridable searches, creating it on first use and
    // replacing any user object that is not an array. A repeated name is appended again.
    CCArray* names = dynamic_cast<CCArray*>(root->getUserObject());
    if (!names)
    {
        names = CCArray::create();
        root->setUserObject(names);
    }
    names->addObject(CCString::create(pPropertyName));
}

// The object a selector property binds to, or null when there is none to resolve on: a
// controlled document records the binding for its caller instead, and target type 0, a
// missing target or an empty name bind nothing.
CCObject* selectorTargetOf(CCNode* pNode, CCBReader* pCCBReader, const std::string& selectorName, int selectorTarget,
                           unsigned int controlEvents)
{
    // A failed reader or target type none binds nothing, and in that case nothing is queued
    // either.
    if (pCCBReader->hasFailed() || selectorTarget == kCCBTargetTypeNone)
    {
        return nullptr;
    }
    if (pCCBReader->isJSControlled())
    {
        // A controlled document queues the binding instead of resolving it. One node, one name and
        // one event mask are appended to the document-root lists, or to the owner lists for any
        // other target type.
        if (selectorTarget == kCCBTargetTypeDocumentRoot)
        {
            pCCBReader->addDocumentCallbackNode(pNode);
            pCCBReader->addDocumentCallbackName(selectorName);
            pCCBReader->addDocumentCallbackControlEvents(controlEvents);
        }
        else
        {
            pCCBReader->addOwnerCallbackNode(pNode);
            pCCBReader->addOwnerCallbackName(selectorName);
            pCCBReader->addOwnerCallbackControlEvents(controlEvents);
        }
        // Returning null here means resolveSelector makes no lookup, so the parsers produce no
        // binding data.
        return nullptr;
    }
    // A target type other than document root or owner leaves the target null.
    CCObject* target = nullptr;
    if (selectorTarget == kCCBTargetTypeDocumentRoot)
    {
        target = pCCBReader->getAnimationManager()->getRootNode();
    }
    else if (selectorTarget == kCCBTargetTypeOwner)
    {
        target = pCCBReader->getOwner();
    }
    // An empty name yields null even when a target was found.
    return selectorName.empty() ? nullptr : target;
}

// The target's own resolver is asked first, then the reader's.
template <typename Handler>
Handler resolveSelector(CCObject* target, CCBReader* pCCBReader, const std::string& selectorName,
                        Handler (CCBSelectorResolver::*resolve)(CCObject*, const char*))
{
    // With no target, the resolvers are never asked and the result is null.
    if (!target)
    {
        return nullptr;
    }
    Handler handler = nullptr;
    // A target that is itself a resolver is asked first, through the given member pointer, which
    // selects the menu lookup or the control lookup.
    if (CCBSelectorResolver* targetResolver = dynamic_cast<CCBSelectorResolver*>(target))
    {
        handler = (targetResolver->*resolve)(target, selectorName.c_str());
    }
    // The reader's resolver is asked only when the target gave nothing; both receive the same
    // target and name.
    if (!handler && pCCBReader->getCCBSelectorResolver())
    {
        handler = (pCCBReader->getCCBSelectorResolver()->*resolve)(target, selectorName.c_str());
    }
    return handler;
}

}

// The dictionary is created here and released in the destructor. The float, integer, check and
// string handlers fill it by property name, and nothing here clears it between nodes.
CCNodeLoader::CCNodeLoader() : m_pCustomProperties(new CCDictionary())
{
}

CCNodeLoader::~CCNodeLoader()
{
    CC_SAFE_RELEASE(m_pCustomProperties);
}

// Exact, case-sensitive comparison; both strings must be non-null.
bool CCNodeLoader::named(const char* pPropertyName, const char* name)
{
    return std::strcmp(pPropertyName, name) == 0;
}

// Only creates the node, through the virtual factory; its properties are read by a separate
// parseProperties call.
CCNode* CCNodeLoader::loadCCNode(CCNode* pParent, CCBReader* pCCBReader)
{
    return createCCNode(pParent, pCCBReader);
}

// The base factory, used when no subclass replaces it.
CCNode* CCNodeLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCNode::create();
}

void CCNodeLoader::unexpectedProperty(const char* pPropertyName)
{
    // Logs the name and drops the value; reading goes on.
    CCLog("Unexpected property: '%s'!\n", pPropertyName);
}

void CCNodeLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    // Two counts precede the records: regular ones first, then extras, which the loop below treats
    // differently.
    const int numRegularProps = pCCBReader->readCount();
    const int numExtraProps = pCCBReader->readCount();
    // The sum is taken in 64 bits so that the int addition below cannot overflow. For example,
    // counts of 2,000,000,000 and 200,000,000 exceed 0x7fffffff and fail here.
    if (pCCBReader->hasFailed() || static_cast<long long>(numRegularProps) + numExtraProps > 0x7fffffff)
    {
        pCCBReader->fail("too many properties");
        return;
    }
    const int propertyCount = numRegularProps + numExtraProps;
    bool overriding = false;
    // The loop stops at the first failed read, wherever it happens.
    for (int i = 0; i < propertyCount && !pCCBReader->hasFailed(); ++i)
    {
        const bool isExtraProp = i >= numRegularProps;
        // Each record starts with its type code, then its name from the string cache, then a
        // platform byte, read in that order.
        const int type = pCCBReader->readInt(false);
        const std::string propertyName = pCCBReader->readCachedString();
        const int platform = pCCBReader->readByte();
        // A failed header read ends parsing at once, before any reader runs.
        if (pCCBReader->hasFailed())
        {
            return;
        }
        // A record for another platform is still read in full below, only not applied, so the
        // stream stays aligned.
        bool setProp = platform == kCCBPlatformAll || platform == kCCBPlatformIOS;

        if (isExtraProp)
        {
            // The first extra record on a placeholder whose sub-document is loaded switches pNode
            // to that sub-document's node for the rest of the loop.
            CCBFile* placeholder = dynamic_cast<CCBFile*>(pNode);
            if (placeholder && placeholder->getCCBFileNode())
            {
                // The rest of the records override the sub-document's own values.
                pNode = placeholder->getCCBFileNode();
                overriding = true;
            }
            if (overriding)
            {
                // While overriding, only names that the sub-document listed as overridable are
                // applied; the rest are read and dropped.
                setProp = setProp && isOverridable(pNode, propertyName.c_str());
            }
            else if (pNode == pCCBReader->getAnimationManager()->getRootNode())
            {
                rememberExtraName(pNode, propertyName.c_str());
            }
        }
        // Called even when setProp is false, because only the type's reader knows how many bytes
        // the value takes.
        parseProperty(type, pNode, pParent, propertyName.c_str(), setProp, pCCBReader);
        // A label renders its text, or lays out its glyphs again, as each property changes it.
        pCCBReader->takeRenderBudget(pNode);
    }
}

// One table entry per type code, in code order. Every value is read in full whether or not
// it applies; a failed read applies nothing.
struct CCNodeLoader::PropertyTable
{
    // The arguments of one record, passed by reference to whichever reader its type code selects.
    struct Record
    {
        CCNode* node;
        CCNode* parent;
        const char* name;
        bool apply;
        CCBReader* reader;

        // Checked after parsing, so a value whose own read failed is dropped even if the record
        // was meant to apply.
        bool applies() const { return apply && !reader->hasFailed(); }
    };
    // Every table entry has this one signature, whatever value type it reads.
    typedef void (*Reader)(CCNodeLoader& loader, const Record& r);

    template <typename V, V (CCNodeLoader::*Parse)(CCNode*, CCNode*, CCBReader*),
              void (CCNodeLoader::*Handle)(CCNode*, CCNode*, const char*, V, CCBReader*)>
    static void value(CCNodeLoader& loader, const Record& r)
    {
        // The parse always runs, even when the record does not apply, because its bytes must be
        // consumed.
        V v = (loader.*Parse)(r.node, r.parent, r.reader);
        if (r.applies()) (loader.*Handle)(r.node, r.parent, r.name, v, r.reader);
    }

    // The readers that record the value as the node's base value take its name.
    template <typename V, V (CCNodeLoader::*Parse)(CCNode*, CCNode*, CCBReader*, const char*),
              void (CCNodeLoader::*Handle)(CCNode*, CCNode*, const char*, V, CCBReader*)>
    static void namedValue(CCNodeLoader& loader, const Record& r)
    {
        // Works like value, except that the parser also receives the name to record a base value
        // under.
        V v = (loader.*Parse)(r.node, r.parent, r.reader, r.name);
        if (r.applies()) (loader.*Handle)(r.node, r.parent, r.name, v, r.reader);
    }

    template <std::string (CCNodeLoader::*Parse)(CCNode*, CCNode*, CCBReader*),
              void (CCNodeLoader::*Handle)(CCNode*, CCNode*, const char*, const char*, CCBReader*)>
    static void text(CCNodeLoader& loader, const Record& r)
    {
        // The text is held in a local string, so the pointer the handler gets is valid only for
        // the call.
        const std::string v = (loader.*Parse)(r.node, r.parent, r.reader);
        if (r.applies()) (loader.*Handle)(r.node, r.parent, r.name, v.c_str(), r.reader);
    }

    template <typename T, void (CCNodeLoader::*Parse)(CCNode*, CCNode*, CCBReader*, T*),
              void (CCNodeLoader::*Handle)(CCNode*, CCNode*, const char*, T*, CCBReader*)>
    static void pair(CCNodeLoader& loader, const Record& r)
    {
        // Both elements start at zero before the parser writes them.
        T v[2] = {};
        (loader.*Parse)(r.node, r.parent, r.reader, v);
        if (r.applies()) (loader.*Handle)(r.node, r.parent, r.name, v, r.reader);
    }

    static void scaleLock(CCNodeLoader& loader, const Record& r)
    {
        // Unlike pair, the scale parser takes the name for its base value and may return before
        // writing anything, which leaves the zeros.
        float v[2] = {0, 0};
        loader.parsePropTypeScaleLock(r.node, r.parent, r.reader, r.name, v);
        if (r.applies()) loader.onHandlePropTypeScaleLock(r.node, r.parent, r.name, v, r.reader);
    }

    // A binding value belongs to the loader, which frees it after its handler. A Block
    // handler hears of a selector that did not resolve; a BlockCCControl one does not.
    template <typename Data, Data* (CCNodeLoader::*Parse)(CCNode*, CCNode*, CCBReader*),
              void (CCNodeLoader::*Handle)(CCNode*, CCNode*, const char*, Data*, CCBReader*), bool kHandsNull>
    static void binding(CCNodeLoader& loader, const Record& r)
    {
        // The unique_ptr deletes the data when this function returns, so a handler must not keep
        // the pointer.
        std::unique_ptr<Data> v((loader.*Parse)(r.node, r.parent, r.reader));
        if ((kHandsNull || v) && r.applies()) (loader.*Handle)(r.node, r.parent, r.name, v.get(), r.reader);
    }

    // Indexed directly by the record's type code.
    static const Reader kReaders[];
};

// Entry n handles type code n, from position at 0 to FloatXY last. The static_assert in
// parseProperty checks only the count, so moving an entry changes which reader every later code
// reaches.
const CCNodeLoader::PropertyTable::Reader CCNodeLoader::PropertyTable::kReaders[] = {
    &namedValue<CCPoint, &CCNodeLoader::parsePropTypePosition, &CCNodeLoader::onHandlePropTypePosition>,
    &value<CCSize, &CCNodeLoader::parsePropTypeSize, &CCNodeLoader::onHandlePropTypeSize>,
    &value<CCPoint, &CCNodeLoader::parsePropTypePoint, &CCNodeLoader::onHandlePropTypePoint>,
    &value<CCPoint, &CCNodeLoader::parsePropTypePointLock, &CCNodeLoader::onHandlePropTypePointLock>,
    &scaleLock,
    &namedValue<float, &CCNodeLoader::parsePropTypeDegrees, &CCNodeLoader::onHandlePropTypeDegrees>,
    &value<int, &CCNodeLoader::parsePropTypeInteger, &CCNodeLoader::onHandlePropTypeInteger>,
    &value<float, &CCNodeLoader::parsePropTypeFloat, &CCNodeLoader::onHandlePropTypeFloat>,
    &pair<float, &CCNodeLoader::parsePropTypeFloatVar, &CCNodeLoader::onHandlePropTypeFloatVar>,
    &namedValue<bool, &CCNodeLoader::parsePropTypeCheck, &CCNodeLoader::onHandlePropTypeCheck>,
    &namedValue<CCSpriteFrame*, &CCNodeLoader::parsePropTypeSpriteFrame, &CCNodeLoader::onHandlePropTypeSpriteFrame>,
    &value<CCTexture2D*, &CCNodeLoader::parsePropTypeTexture, &CCNodeLoader::onHandlePropTypeTexture>,
    &namedValue<unsigned char, &CCNodeLoader::parsePropTypeByte, &CCNodeLoader::onHandlePropTypeByte>,
    &namedValue<ccColor3B, &CCNodeLoader::parsePropTypeColor3, &CCNodeLoader::onHandlePropTypeColor3>,
    &pair<ccColor4F, &CCNodeLoader::parsePropTypeColor4FVar, &CCNodeLoader::onHandlePropTypeColor4FVar>,
    &pair<bool, &CCNodeLoader::parsePropTypeFlip, &CCNodeLoader::onHandlePropTypeFlip>,
    &value<ccBlendFunc, &CCNodeLoader::parsePropTypeBlendFunc, &CCNodeLoader::onHandlePropTypeBlendFunc>,
    &text<&CCNodeLoader::parsePropTypeFntFile, &CCNodeLoader::onHandlePropTypeFntFile>,
    &text<&CCNodeLoader::parsePropTypeText, &CCNodeLoader::onHandlePropTypeText>,
    &text<&CCNodeLoader::parsePropTypeFontTTF, &CCNodeLoader::onHandlePropTypeFontTTF>,
    &value<int, &CCNodeLoader::parsePropTypeIntegerLabeled, &CCNodeLoader::onHandlePropTypeIntegerLabeled>,
    &binding<BlockData, &CCNodeLoader::parsePropTypeBlock, &CCNodeLoader::onHandlePropTypeBlock, true>,
    &value<CCAnimation*, &CCNodeLoader::parsePropTypeAnimation, &CCNodeLoader::onHandlePropTypeAnimation>,
    &value<CCNode*, &CCNodeLoader::parsePropTypeCCBFile, &CCNodeLoader::onHandlePropTypeCCBFile>,
    &text<&CCNodeLoader::parsePropTypeString, &CCNodeLoader::onHandlePropTypeString>,
    &binding<BlockCCControlData, &CCNodeLoader::parsePropTypeBlockCCControl,
             &CCNodeLoader::onHandlePropTypeBlockCCControl, false>,
    &value<float, &CCNodeLoader::parsePropTypeFloatScale, &CCNodeLoader::onHandlePropTypeFloatScale>,
    &pair<float, &CCNodeLoader::parsePropTypeFloatXY, &CCNodeLoader::onHandlePropTypeFloatXY>,
};

void CCNodeLoader::parseProperty(int type, CCNode* pNode, CCNode* pParent, const char* name, bool apply,
                                 CCBReader* reader)
{
    // Ties the table length to the highest type code plus one at compile time.
    static_assert(sizeof(PropertyTable::kReaders) / sizeof(PropertyTable::kReaders[0]) == kCCBPropTypeFloatXY + 1,
                  "one reader per type code");
    // A code outside 0 to kCCBPropTypeFloatXY would index past the table.
    if (type < 0 || type > kCCBPropTypeFloatXY)
    {
        CCLog("Unexpected property type: '%d'!\n", type);
        // Nothing says how long the value is: the rest of the document cannot be read.
        reader->fail("a property of an unknown type cannot be passed over");
        return;
    }
    // Passing *this lets the table's member pointers reach a subclass's overridden parsers and
    // handlers through virtual dispatch.
    PropertyTable::kReaders[type](*this, PropertyTable::Record{pNode, pParent, name, apply, reader});
}

// ---- value readers

CCPoint CCNodeLoader::parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName)
{
    // The unit type follows the two coordinates; one check after all three reads covers a failure
    // in any of them.
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    if (pCCBReader->hasFailed())
    {
        return CCPointZero;
    }
    // Items of a menu are placed from the menu's origin whatever its size.
    CCSize containerSize = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    if (dynamic_cast<CCMenu*>(pParent))
    {
        containerSize = CCSizeZero;
    }
    // The type selects how x and y are converted against the container size.
    const CCPoint pt = getAbsolutePosition(CCPoint(x, y), type, containerSize);
    // The node is positioned here, during parsing, before the table decides whether the record
    // applies; for the name position, the handler sets the same point again.
    pNode->setPosition(pt);
    // The base value keeps the raw x, y and type, not the converted point.
    recordBaseValue(pCCBReader, pNode, pPropertyName, typedPair(x, y, type));
    return pt;
}

// Two raw floats with no conversion and no base value; PointLock reads the same layout.
CCPoint CCNodeLoader::parsePropTypePoint(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    return CCPoint(x, y);
}

CCPoint CCNodeLoader::parsePropTypePointLock(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    const float x = pCCBReader->readFloat();
    const float y = pCCBReader->readFloat();
    return CCPoint(x, y);
}

CCSize CCNodeLoader::parsePropTypeSize(CCNode*, CCNode* pParent, CCBReader* pCCBReader)
{
    const float width = pCCBReader->readFloat();
    const float height = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    if (pCCBReader->hasFailed())
    {
        return CCSizeZero;
    }
    // Unlike position, size is converted against the parent's container size even under a menu.
    const CCSize containerSize = pCCBReader->getAnimationManager()->getContainerSize(pParent);
    return getAbsoluteSize(CCSize(width, height), type, containerSize);
}

void CCNodeLoader::parsePropTypeScaleLock(CCNode* pNode, CCNode*, CCBReader* pCCBReader, const char* pPropertyName,
                                          float* scaleLock)
{
    float x = pCCBReader->readFloat();
    float y = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    if (pCCBReader->hasFailed())
    {
        return;
    }
    // The scale is set on the node during parsing, and the base value keeps the raw numbers.
    setRelativeScale(pNode, x, y, type);
    recordBaseValue(pCCBReader, pNode, pPropertyName, typedPair(x, y, type));
    // Only the returned pair is multiplied by the resolution scale. For example, with x of 2 and a
    // resolution scale of 1.5, the handler receives 3.
    if (type == kCCBScaleTypeMultiplyResolution)
    {
        x *= CCBReader::getResolutionScale();
        y *= CCBReader::getResolutionScale();
    }
    scaleLock[0] = x;
    scaleLock[1] = y;
}

float CCNodeLoader::parsePropTypeFloat(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    return pCCBReader->readFloat();
}

float CCNodeLoader::parsePropTypeDegrees(CCNode* pNode, CCNode*, CCBReader* pCCBReader, const char* pPropertyName)
{
    const float degrees = pCCBReader->readFloat();
    // The base value is recorded only after a good read.
    if (!pCCBReader->hasFailed())
    {
        recordBaseValue(pCCBReader, pNode, pPropertyName, CCBValue::create(degrees));
    }
    return degrees;
}

float CCNodeLoader::parsePropTypeFloatScale(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    float f = pCCBReader->readFloat();
    const int type = pCCBReader->readInt(false);
    // The type is read even after a failed float read. With kCCBScaleTypeMultiplyResolution, 10 at
    // a resolution scale of 2 becomes 20.
    if (type == kCCBScaleTypeMultiplyResolution)
    {
        f *= CCBReader::getResolutionScale();
    }
    return f;
}

int CCNodeLoader::parsePropTypeInteger(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    // Integer and labeled integer are read alike and differ only in their handlers.
    return pCCBReader->readInt(true);
}

int CCNodeLoader::parsePropTypeIntegerLabeled(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    return pCCBReader->readInt(true);
}

void CCNodeLoader::parsePropTypeFloatVar(CCNode*, CCNode*, CCBReader* pCCBReader, float* floatVar)
{
    floatVar[0] = pCCBReader->readFloat();
    floatVar[1] = pCCBReader->readFloat();
}

bool CCNodeLoader::parsePropTypeCheck(CCNode* pNode, CCNode*, CCBReader* pCCBReader, const char* pPropertyName)
{
    const bool check = pCCBReader->readBool();
    if (!pCCBReader->hasFailed())
    {
        recordBaseValue(pCCBReader, pNode, pPropertyName, CCBValue::create(check));
    }
    return check;
}

CCSpriteFrame* CCNodeLoader::parsePropTypeSpriteFrame(CCNode* pNode, CCNode*, CCBReader* pCCBReader,
                                                      const char* pPropertyName)
{
    const std::string spriteSheet = pCCBReader->readCachedString();
    const std::string spriteFile = pCCBReader->readCachedString();
    // The sheet name is always read so the stream stays aligned; an empty file name means no
    // frame.
    if (pCCBReader->hasFailed() || spriteFile.empty())
    {
        return nullptr;
    }
    CCSpriteFrame* frame = pCCBReader->readSpriteFrame(spriteSheet, spriteFile);
    // A base value is recorded only for a frame the reader found.
    if (frame)
    {
        recordBaseValue(pCCBReader, pNode, pPropertyName, frame);
    }
    return frame;
}

CCAnimation* CCNodeLoader::parsePropTypeAnimation(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    // Only the last path component of each string is kept.
    const std::string animationFile = CCBReader::lastPathComponent(pCCBReader->readCachedString().c_str());
    const std::string animationName = CCBReader::lastPathComponent(pCCBReader->readCachedString().c_str());
    if (pCCBReader->hasFailed() || animationName.empty())
    {
        return nullptr;
    }
    CCAnimationCache* animationCache = CCAnimationCache::sharedAnimationCache();
    // The animation file is loaded into the shared cache before the name is looked up there.
    animationCache->addAnimationsWithFile(animationFile.c_str());
    return animationCache->animationByName(animationName.c_str());
}

CCTexture2D* CCNodeLoader::parsePropTypeTexture(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    const std::string spriteFile = pCCBReader->readCachedString();
    // An empty name means no texture; otherwise the shared texture cache supplies the image.
    if (pCCBReader->hasFailed() || spriteFile.empty())
    {
        return nullptr;
    }
    return CCTextureCache::sharedTextureCache()->addImage(spriteFile.c_str());
}

unsigned char CCNodeLoader::parsePropTypeByte(CCNode* pNode, CCNode*, CCBReader* pCCBReader,
                                              const char* pPropertyName)
{
    const unsigned char byte = pCCBReader->readByte();
    if (!pCCBReader->hasFailed())
    {
        recordBaseValue(pCCBReader, pNode, pPropertyName, CCBValue::create(byte));
    }
    return byte;
}

ccColor3B CCNodeLoader::parsePropTypeColor3(CCNode* pNode, CCNode*, CCBReader* pCCBReader, const char* pPropertyName)
{
    const unsigned char r = pCCBReader->readByte();
    const unsigned char g = pCCBReader->readByte();
    const unsigned char b = pCCBReader->readByte();
    const ccColor3B color = ccc3(r, g, b);
    if (!pCCBReader->hasFailed())
    {
        // The color is wrapped in a ccColor3BWapper so that it can be stored as an object.
        recordBaseValue(pCCBReader, pNode, pPropertyName, ccColor3BWapper::create(color));
    }
    return color;
}

void CCNodeLoader::parsePropTypeColor4FVar(CCNode*, CCNode*, CCBReader* pCCBReader, ccColor4F* colorVar)
{
    // Two colors of four floats each, in r, g, b, a order.
    for (int i = 0; i < 2; ++i)
    {
        colorVar[i].r = pCCBReader->readFloat();
        colorVar[i].g = pCCBReader->readFloat();
        colorVar[i].b = pCCBReader->readFloat();
        colorVar[i].a = pCCBReader->readFloat();
    }
}

void CCNodeLoader::parsePropTypeFlip(CCNode*, CCNode*, CCBReader* pCCBReader, bool* flip)
{
    flip[0] = pCCBReader->readBool();
    flip[1] = pCCBReader->readBool();
}

ccBlendFunc CCNodeLoader::parsePropTypeBlendFunc(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    ccBlendFunc blendFunc;
    // Source first, then destination, each read as an int. There is no failure check here, because
    // the table drops the value when the reader has failed.
    blendFunc.src = static_cast<GLenum>(pCCBReader->readInt(false));
    blendFunc.dst = static_cast<GLenum>(pCCBReader->readInt(false));
    return blendFunc;
}

std::string CCNodeLoader::parsePropTypeFntFile(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    // The four text kinds read the same cached string and differ only in their handlers.
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeString(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeText(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

std::string CCNodeLoader::parsePropTypeFontTTF(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    return pCCBReader->readCachedString();
}

BlockData* CCNodeLoader::parsePropTypeBlock(CCNode* pNode, CCNode*, CCBReader* pCCBReader)
{
    const std::string selectorName = pCCBReader->readCachedString();
    const int selectorTarget = pCCBReader->readInt(false);
    // A controlled document records a menu callback with control events 1.
    CCObject* target = selectorTargetOf(pNode, pCCBReader, selectorName, selectorTarget, 1);
    SEL_MenuHandler selMenuHandler =
        resolveSelector(target, pCCBReader, selectorName, &CCBSelectorResolver::onResolveCCBCCMenuItemSelector);
    // Null when the selector did not resolve; the table's binding reader owns and frees whatever
    // is returned.
    return selMenuHandler ? new BlockData{selMenuHandler, target} : nullptr;
}

BlockCCControlData* CCNodeLoader::parsePropTypeBlockCCControl(CCNode* pNode, CCNode*, CCBReader* pCCBReader)
{
    const std::string selectorName = pCCBReader->readCachedString();
    const int selectorTarget = pCCBReader->readInt(false);
    // The control-event mask is read before resolving; it is queued in a controlled document and
    // otherwise stored in the data.
    const int controlEvents = pCCBReader->readInt(false);
    CCObject* target = selectorTargetOf(pNode, pCCBReader, selectorName, selectorTarget,
                                        static_cast<unsigned int>(controlEvents));
    SEL_CCControlHandler selCCControlHandler =
        resolveSelector(target, pCCBReader, selectorName, &CCBSelectorResolver::onResolveCCBCCControlSelector);
    // The table drops a null result without calling the handler.
    return selCCControlHandler ? new BlockCCControlData{selCCControlHandler, target, controlEvents} : nullptr;
}

CCNode* CCNodeLoader::parsePropTypeCCBFile(CCNode*, CCNode* pParent, CCBReader* pCCBReader)
{
    const std::string fileName = pCCBReader->readCachedString();
    if (pCCBReader->hasFailed())
    {
        return nullptr;
    }
    return pCCBReader->readSubDocument(fileName, pParent);
}

void CCNodeLoader::parsePropTypeFloatXY(CCNode*, CCNode*, CCBReader* pCCBReader, float* xy)
{
    xy[0] = pCCBReader->readFloat();
    xy[1] = pCCBReader->readFloat();
}

// ---- handlers: the end of every loader's chain

void CCNodeLoader::onHandlePropTypePosition(CCNode* pNode, CCNode*, const char* pPropertyName, CCPoint pPosition,
                                            CCBReader*)
{
    // The position was already set while parsing; this sets the same converted point again.
    if (named(pPropertyName, "position"))
    {
        pNode->setPosition(pPosition);
        return;
    }
    // Names that no loader in the chain claimed end here and are only logged.
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypePoint(CCNode* pNode, CCNode*, const char* pPropertyName, CCPoint pPoint,
                                         CCBReader*)
{
    if (named(pPropertyName, "anchorPoint"))
    {
        pNode->setAnchorPoint(pPoint);
        return;
    }
    unexpectedProperty(pPropertyName);
}

// No point-lock name is handled at this level; a subclass must claim it.
void CCNodeLoader::onHandlePropTypePointLock(CCNode*, CCNode*, const char* pPropertyName, CCPoint, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeSize(CCNode* pNode, CCNode*, const char* pPropertyName, CCSize pSize, CCBReader*)
{
    if (named(pPropertyName, "contentSize"))
    {
        pNode->setContentSize(pSize);
        return;
    }
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeScaleLock(CCNode* pNode, CCNode*, const char* pPropertyName, float* pScaleLock,
                                             CCBReader*)
{
    // The values arrive already multiplied by the resolution scale when their type asked for it.
    if (named(pPropertyName, "scale"))
    {
        pNode->setScaleX(pScaleLock[0]);
        pNode->setScaleY(pScaleLock[1]);
        return;
    }
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFloat(CCNode*, CCNode*, const char* pPropertyName, float pFloat, CCBReader*)
{
    // Every float name that reaches this level is kept as a custom value under its name; none is
    // logged.
    m_pCustomProperties->setObject(CCBValue::create(pFloat), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeDegrees(CCNode* pNode, CCNode*, const char* pPropertyName, float pDegrees,
                                           CCBReader*)
{
    // The three rotation names map to separate setters, and any other degrees name is logged.
    if (named(pPropertyName, "rotation"))
    {
        pNode->setRotation(pDegrees);
    }
    else if (named(pPropertyName, "rotationX"))
    {
        pNode->setRotationX(pDegrees);
    }
    else if (named(pPropertyName, "rotationY"))
    {
        pNode->setRotationY(pDegrees);
    }
    else
    {
        unexpectedProperty(pPropertyName);
    }
}

// The value arrives with the resolution scale applied, but no name is handled at this level.
void CCNodeLoader::onHandlePropTypeFloatScale(CCNode*, CCNode*, const char* pPropertyName, float, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode*, const char* pPropertyName, int pInteger,
                                           CCBReader*)
{
    if (named(pPropertyName, "tag"))
    {
        pNode->setTag(pInteger);
        return;
    }
    // Any integer name other than tag is kept as a custom value.
    m_pCustomProperties->setObject(CCBValue::create(pInteger), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeIntegerLabeled(CCNode*, CCNode*, const char* pPropertyName, int, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFloatVar(CCNode*, CCNode*, const char* pPropertyName, float*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFloatXY(CCNode* pNode, CCNode*, const char* pPropertyName, float* pFloatXY,
                                           CCBReader*)
{
    if (named(pPropertyName, "skew"))
    {
        pNode->setSkewX(pFloatXY[0]);
        pNode->setSkewY(pFloatXY[1]);
        return;
    }
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode*, const char* pPropertyName, bool pCheck, CCBReader*)
{
    if (named(pPropertyName, "visible"))
    {
        pNode->setVisible(pCheck);
    }
    else if (named(pPropertyName, "ignoreAnchorPointForPosition"))
    {
        pNode->ignoreAnchorPointForPosition(pCheck);
    }
    else
    {
        // Check names that no loader claimed are kept as custom values rather than logged.
        m_pCustomProperties->setObject(CCBValue::create(pCheck), pPropertyName);
    }
}

void CCNodeLoader::onHandlePropTypeSpriteFrame(CCNode*, CCNode*, const char* pPropertyName, CCSpriteFrame*,
                                               CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeAnimation(CCNode*, CCNode*, const char* pPropertyName, CCAnimation*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeTexture(CCNode*, CCNode*, const char* pPropertyName, CCTexture2D*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeByte(CCNode*, CCNode*, const char* pPropertyName, unsigned char, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeColor3(CCNode*, CCNode*, const char* pPropertyName, ccColor3B, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeColor4FVar(CCNode*, CCNode*, const char* pPropertyName, ccColor4F*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFlip(CCNode*, CCNode*, const char* pPropertyName, bool*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeBlendFunc(CCNode*, CCNode*, const char* pPropertyName, ccBlendFunc, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFntFile(CCNode*, CCNode*, const char* pPropertyName, const char*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeString(CCNode*, CCNode*, const char* pPropertyName, const char* pString,
                                          CCBReader*)
{
    // String records are kept as custom values under their name, whatever that name is.
    m_pCustomProperties->setObject(CCBValue::create(pString), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeText(CCNode*, CCNode*, const char* pPropertyName, const char*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeFontTTF(CCNode*, CCNode*, const char* pPropertyName, const char*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

// Also reached with null data, when a selector did not resolve.
void CCNodeLoader::onHandlePropTypeBlock(CCNode*, CCNode*, const char* pPropertyName, BlockData*, CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeBlockCCControl(CCNode*, CCNode*, const char* pPropertyName, BlockCCControlData*,
                                                  CCBReader*)
{
    unexpectedProperty(pPropertyName);
}

void CCNodeLoader::onHandlePropTypeCCBFile(CCNode*, CCNode*, const char* pPropertyName, CCNode*, CCBReader*)
{
    // The sub-document was already read while parsing; with no loader claiming the name, it is
    // only logged here.
    unexpectedProperty(pPropertyName);
}

NS_CC_EXT_END
