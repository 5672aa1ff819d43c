#include "CCLabelTTFLoader.h"

#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

void setHorizontalAlignment(CCLabelTTF* label, int alignment)
{
    if (alignment < kCCTextAlignmentLeft || alignment > kCCTextAlignmentRight)
    {
        CCLog("CCLabelTTFLoader: refused horizontal alignment %d", alignment);
        return;
    }
    label->setHorizontalAlignment(static_cast<CCTextAlignment>(alignment));
}

void setVerticalAlignment(CCLabelTTF* label, int alignment)
{
    if (alignment < kCCVerticalTextAlignmentTop || alignment > kCCVerticalTextAlignmentBottom)
    {
        CCLog("CCLabelTTFLoader: refused vertical alignment %d", alignment);
        return;
    }
    label->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(alignment));
}

}

CCNode* CCLabelTTFLoader::createCCNode(CCNode*, CCBReader*)
{
    return CCLabelTTF::create();
}

void CCLabelTTFLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "color"))
    {
        static_cast<CCLabelTTF*>(pNode)->setColor(pCCColor3B);
        return;
    }
    CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "opacity"))
    {
        static_cast<CCLabelTTF*>(pNode)->setOpacity(pByte);
        return;
    }
    CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "blendFunc"))
    {
        static_cast<CCLabelTTF*>(pNode)->setBlendFunc(pCCBlendFunc);
        return;
    }
    CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFontTTF,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontName"))
    {
        static_cast<CCLabelTTF*>(pNode)->setFontName(pFontTTF);
        return;
    }
    CCNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "string"))
    {
        static_cast<CCLabelTTF*>(pNode)->setString(pText);
        return;
    }
    CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloatScale,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "fontSize"))
    {
        static_cast<CCLabelTTF*>(pNode)->setFontSize(pFloatScale);
        return;
    }
    CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "horizontalAlignment"))
    {
        setHorizontalAlignment(static_cast<CCLabelTTF*>(pNode), pIntegerLabeled);
        return;
    }
    if (named(pPropertyName, "verticalAlignment"))
    {
        setVerticalAlignment(static_cast<CCLabelTTF*>(pNode), pIntegerLabeled);
        return;
    }
    CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
    CCBReader* pCCBReader)
{
    if (named(pPropertyName, "dimensions"))
    {
        static_cast<CCLabelTTF*>(pNode)->setDimensions(pSize);
        return;
    }
    CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

NS_CC_EXT_END
