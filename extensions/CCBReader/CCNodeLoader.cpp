#include "CCNodeLoader.h"

#include <cstring>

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

void recordBaseValue(CCBReader* pCCBReader, CCNode* pNode, const char* pPropertyName, CCObject* value)
{
    std::set<std::string>* animated = pCCBReader->getAnimatedProperties();
    if (animated && animated->count(pPropertyName))
    {
        pCCBReader->getAnimationManager()->setBaseValue(value, pNode, pPropertyName);
    }
}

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
    CCArray* names = dynamic_cast<CCArray*>(embedded->getUserObject());
    if (!names)
    {
        return false;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(names, object)
    {
        if (std::strcmp(static_cast<CCString*>(object)->getCString(), pPropertyName) == 0)
        {
            return true;
        }
    }
    return false;
}

void rememberExtraName(CCNode* root, const char* pPropertyName)
{
    CCArray* names = dynamic_cast<CCArray*>(root->getUserObject());
    if (!names)
    {
        names = CCArray::create();
        root->setUserObject(names);
    }
    names->addObject(CCString::create(pPropertyName));
}

}

CCNodeLoader::CCNodeLoader() : m_pCustomProperties(new CCDictionary())
{
}

CCNodeLoader::~CCNodeLoader()
{
    CC_SAFE_RELEASE(m_pCustomProperties);
}

bool CCNodeLoader::named(const char* pPropertyName, const char* name)
{
    return std::strcmp(pPropertyName, name) == 0;
}

CCNode* CCNodeLoader::loadCCNode(CCNode* pParent, CCBReader* pCCBReader)
{
    return createCCNode(pParent, pCCBReader);
}

CCNode* CCNodeLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCNode::create();
}

void CCNodeLoader::unexpectedProperty(const char* pPropertyName)
{
    CCLog("Unexpected property: '%s'!\n", pPropertyName);
}

void CCNodeLoader::parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader)
{
    const int numRegularProps = pCCBReader->readCount();
    const int numExtraProps = pCCBReader->readCount();
    if (pCCBReader->hasFailed() || static_cast<long long>(numRegularProps) + numExtraProps > 0x7fffffff)
    {
        pCCBReader->fail("too many properties");
        return;
    }
    const int propertyCount = numRegularProps + numExtraProps;
    bool overriding = false;
    for (int i = 0; i < propertyCount && !pCCBReader->hasFailed(); ++i)
    {
        const bool isExtraProp = i >= numRegularProps;
        const int type = pCCBReader->readInt(false);
        const std::string propertyName = pCCBReader->readCachedString();
        const int platform = pCCBReader->readByte();
        if (pCCBReader->hasFailed())
        {
            return;
        }
        bool setProp = platform == kCCBPlatformAll || platform == kCCBPlatformIOS;

        if (isExtraProp)
        {
            CCBFile* placeholder = dynamic_cast<CCBFile*>(pNode);
            if (placeholder && placeholder->getCCBFileNode())
            {
                // The rest of the records override the sub-document's own values.
                pNode = placeholder->getCCBFileNode();
                overriding = true;
            }
            if (overriding)
            {
                setProp = setProp && isOverridable(pNode, propertyName.c_str());
            }
            else if (pNode == pCCBReader->getAnimationManager()->getRootNode())
            {
                rememberExtraName(pNode, propertyName.c_str());
            }
        }
        parseProperty(type, pNode, pParent, propertyName.c_str(), setProp, pCCBReader);
    }
}

void CCNodeLoader::parseProperty(int type, CCNode* pNode, CCNode* pParent, const char* name, bool apply,
                                 CCBReader* reader)
{
    // Every value is read in full whether or not it applies; a failed read applies nothing.
    auto applies = [&]() { return apply && !reader->hasFailed(); };
    switch (type)
    {
    case kCCBPropTypePosition:
    {
        CCPoint value = parsePropTypePosition(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypePosition(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypePoint:
    {
        CCPoint value = parsePropTypePoint(pNode, pParent, reader);
        if (applies()) onHandlePropTypePoint(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypePointLock:
    {
        CCPoint value = parsePropTypePointLock(pNode, pParent, reader);
        if (applies()) onHandlePropTypePointLock(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeSize:
    {
        CCSize value = parsePropTypeSize(pNode, pParent, reader);
        if (applies()) onHandlePropTypeSize(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeScaleLock:
    {
        float value[2] = {0, 0};
        parsePropTypeScaleLock(pNode, pParent, reader, name, value);
        if (applies()) onHandlePropTypeScaleLock(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFloatXY:
    {
        float value[2] = {0, 0};
        parsePropTypeFloatXY(pNode, pParent, reader, value);
        if (applies()) onHandlePropTypeFloatXY(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFloat:
    {
        float value = parsePropTypeFloat(pNode, pParent, reader);
        if (applies()) onHandlePropTypeFloat(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeDegrees:
    {
        float value = parsePropTypeDegrees(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypeDegrees(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFloatScale:
    {
        float value = parsePropTypeFloatScale(pNode, pParent, reader);
        if (applies()) onHandlePropTypeFloatScale(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeInteger:
    {
        int value = parsePropTypeInteger(pNode, pParent, reader);
        if (applies()) onHandlePropTypeInteger(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeIntegerLabeled:
    {
        int value = parsePropTypeIntegerLabeled(pNode, pParent, reader);
        if (applies()) onHandlePropTypeIntegerLabeled(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFloatVar:
    {
        float value[2] = {0, 0};
        parsePropTypeFloatVar(pNode, pParent, reader, value);
        if (applies()) onHandlePropTypeFloatVar(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeCheck:
    {
        bool value = parsePropTypeCheck(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypeCheck(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeSpriteFrame:
    {
        CCSpriteFrame* value = parsePropTypeSpriteFrame(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypeSpriteFrame(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeAnimation:
    {
        CCAnimation* value = parsePropTypeAnimation(pNode, pParent, reader);
        if (applies()) onHandlePropTypeAnimation(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeTexture:
    {
        CCTexture2D* value = parsePropTypeTexture(pNode, pParent, reader);
        if (applies()) onHandlePropTypeTexture(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeByte:
    {
        unsigned char value = parsePropTypeByte(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypeByte(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeColor3:
    {
        ccColor3B value = parsePropTypeColor3(pNode, pParent, reader, name);
        if (applies()) onHandlePropTypeColor3(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeColor4FVar:
    {
        ccColor4F value[2] = {};
        parsePropTypeColor4FVar(pNode, pParent, reader, value);
        if (applies()) onHandlePropTypeColor4FVar(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFlip:
    {
        bool value[2] = {false, false};
        parsePropTypeFlip(pNode, pParent, reader, value);
        if (applies()) onHandlePropTypeFlip(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeBlendmode:
    {
        ccBlendFunc value = parsePropTypeBlendFunc(pNode, pParent, reader);
        if (applies()) onHandlePropTypeBlendFunc(pNode, pParent, name, value, reader);
        break;
    }
    case kCCBPropTypeFntFile:
    {
        std::string value = parsePropTypeFntFile(pNode, pParent, reader);
        if (applies()) onHandlePropTypeFntFile(pNode, pParent, name, value.c_str(), reader);
        break;
    }
    case kCCBPropTypeFontTTF:
    {
        std::string value = parsePropTypeFontTTF(pNode, pParent, reader);
        if (applies()) onHandlePropTypeFontTTF(pNode, pParent, name, value.c_str(), reader);
        break;
    }
    case kCCBPropTypeString:
    {
        std::string value = parsePropTypeString(pNode, pParent, reader);
        if (applies()) onHandlePropTypeString(pNode, pParent, name, value.c_str(), reader);
        break;
    }
    case kCCBPropTypeText:
    {
        std::string value = parsePropTypeText(pNode, pParent, reader);
        if (applies()) onHandlePropTypeText(pNode, pParent, name, value.c_str(), reader);
        break;
    }
    case kCCBPropTypeBlock:
    {
        BlockData* value = parsePropTypeBlock(pNode, pParent, reader);
        if (applies()) onHandlePropTypeBlock(pNode, pParent, name, value, reader);
        delete value;
        break;
    }
    case kCCBPropTypeBlockCCControl:
    {
        BlockCCControlData* value = parsePropTypeBlockCCControl(pNode, pParent, reader);
        if (value && applies()) onHandlePropTypeBlockCCControl(pNode, pParent, name, value, reader);
        delete value;
        break;
    }
    case kCCBPropTypeCCBFile:
    {
        CCNode* value = parsePropTypeCCBFile(pNode, pParent, reader);
        if (applies()) onHandlePropTypeCCBFile(pNode, pParent, name, value, reader);
        break;
    }
    default:
        CCLog("Unexpected property type: '%d'!\n", type);
        // Nothing says how long the value is: the rest of the document cannot be read.
        reader->fail("a property of an unknown type cannot be passed over");
        break;
    }
}

// ---- value readers

CCPoint CCNodeLoader::parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName)
{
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
    const CCPoint pt = getAbsolutePosition(CCPoint(x, y), type, containerSize);
    pNode->setPosition(pt);
    recordBaseValue(pCCBReader, pNode, pPropertyName, typedPair(x, y, type));
    return pt;
}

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
    setRelativeScale(pNode, x, y, type);
    recordBaseValue(pCCBReader, pNode, pPropertyName, typedPair(x, y, type));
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
    if (type == kCCBScaleTypeMultiplyResolution)
    {
        f *= CCBReader::getResolutionScale();
    }
    return f;
}

int CCNodeLoader::parsePropTypeInteger(CCNode*, CCNode*, CCBReader* pCCBReader)
{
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
    if (pCCBReader->hasFailed() || spriteFile.empty())
    {
        return nullptr;
    }
    CCSpriteFrame* frame = pCCBReader->readSpriteFrame(spriteSheet, spriteFile);
    if (frame)
    {
        recordBaseValue(pCCBReader, pNode, pPropertyName, frame);
    }
    return frame;
}

CCAnimation* CCNodeLoader::parsePropTypeAnimation(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    const std::string animationFile = CCBReader::lastPathComponent(pCCBReader->readCachedString().c_str());
    const std::string animationName = CCBReader::lastPathComponent(pCCBReader->readCachedString().c_str());
    if (pCCBReader->hasFailed() || animationName.empty())
    {
        return nullptr;
    }
    CCAnimationCache* animationCache = CCAnimationCache::sharedAnimationCache();
    animationCache->addAnimationsWithFile(animationFile.c_str());
    return animationCache->animationByName(animationName.c_str());
}

CCTexture2D* CCNodeLoader::parsePropTypeTexture(CCNode*, CCNode*, CCBReader* pCCBReader)
{
    const std::string spriteFile = pCCBReader->readCachedString();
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
        recordBaseValue(pCCBReader, pNode, pPropertyName, ccColor3BWapper::create(color));
    }
    return color;
}

void CCNodeLoader::parsePropTypeColor4FVar(CCNode*, CCNode*, CCBReader* pCCBReader, ccColor4F* colorVar)
{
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
    blendFunc.src = static_cast<GLenum>(pCCBReader->readInt(false));
    blendFunc.dst = static_cast<GLenum>(pCCBReader->readInt(false));
    return blendFunc;
}

std::string CCNodeLoader::parsePropTypeFntFile(CCNode*, CCNode*, CCBReader* pCCBReader)
{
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
    if (pCCBReader->hasFailed() || selectorTarget == kCCBTargetTypeNone)
    {
        return nullptr;
    }
    if (pCCBReader->isJSControlled())
    {
        if (selectorTarget == kCCBTargetTypeDocumentRoot)
        {
            pCCBReader->addDocumentCallbackNode(pNode);
            pCCBReader->addDocumentCallbackName(selectorName);
            pCCBReader->addDocumentCallbackControlEvents(1);
        }
        else
        {
            pCCBReader->addOwnerCallbackNode(pNode);
            pCCBReader->addOwnerCallbackName(selectorName);
            pCCBReader->addOwnerCallbackControlEvents(1);
        }
        return nullptr;
    }
    CCObject* target = nullptr;
    if (selectorTarget == kCCBTargetTypeDocumentRoot)
    {
        target = pCCBReader->getAnimationManager()->getRootNode();
    }
    else if (selectorTarget == kCCBTargetTypeOwner)
    {
        target = pCCBReader->getOwner();
    }
    if (!target || selectorName.empty())
    {
        return nullptr;
    }
    SEL_MenuHandler selMenuHandler = nullptr;
    if (CCBSelectorResolver* targetResolver = dynamic_cast<CCBSelectorResolver*>(target))
    {
        selMenuHandler = targetResolver->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    if (!selMenuHandler && pCCBReader->getCCBSelectorResolver())
    {
        selMenuHandler = pCCBReader->getCCBSelectorResolver()->onResolveCCBCCMenuItemSelector(target,
                                                                                               selectorName.c_str());
    }
    if (!selMenuHandler)
    {
        return nullptr;
    }
    return new BlockData{selMenuHandler, target};
}

BlockCCControlData* CCNodeLoader::parsePropTypeBlockCCControl(CCNode* pNode, CCNode*, CCBReader* pCCBReader)
{
    const std::string selectorName = pCCBReader->readCachedString();
    const int selectorTarget = pCCBReader->readInt(false);
    const int controlEvents = pCCBReader->readInt(false);
    if (pCCBReader->hasFailed() || selectorTarget == kCCBTargetTypeNone)
    {
        return nullptr;
    }
    if (pCCBReader->isJSControlled())
    {
        if (selectorTarget == kCCBTargetTypeDocumentRoot)
        {
            pCCBReader->addDocumentCallbackNode(pNode);
            pCCBReader->addDocumentCallbackName(selectorName);
            pCCBReader->addDocumentCallbackControlEvents(static_cast<unsigned int>(controlEvents));
        }
        else
        {
            pCCBReader->addOwnerCallbackNode(pNode);
            pCCBReader->addOwnerCallbackName(selectorName);
            pCCBReader->addOwnerCallbackControlEvents(static_cast<unsigned int>(controlEvents));
        }
        return nullptr;
    }
    CCObject* target = nullptr;
    if (selectorTarget == kCCBTargetTypeDocumentRoot)
    {
        target = pCCBReader->getAnimationManager()->getRootNode();
    }
    else if (selectorTarget == kCCBTargetTypeOwner)
    {
        target = pCCBReader->getOwner();
    }
    if (!target || selectorName.empty())
    {
        return nullptr;
    }
    SEL_CCControlHandler selCCControlHandler = nullptr;
    if (CCBSelectorResolver* targetResolver = dynamic_cast<CCBSelectorResolver*>(target))
    {
        selCCControlHandler = targetResolver->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (!selCCControlHandler && pCCBReader->getCCBSelectorResolver())
    {
        selCCControlHandler = pCCBReader->getCCBSelectorResolver()->onResolveCCBCCControlSelector(
            target, selectorName.c_str());
    }
    if (!selCCControlHandler)
    {
        return nullptr;
    }
    return new BlockCCControlData{selCCControlHandler, target, controlEvents};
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
    if (named(pPropertyName, "position"))
    {
        pNode->setPosition(pPosition);
        return;
    }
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
    m_pCustomProperties->setObject(CCBValue::create(pFloat), pPropertyName);
}

void CCNodeLoader::onHandlePropTypeDegrees(CCNode* pNode, CCNode*, const char* pPropertyName, float pDegrees,
                                           CCBReader*)
{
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
    unexpectedProperty(pPropertyName);
}

NS_CC_EXT_END
