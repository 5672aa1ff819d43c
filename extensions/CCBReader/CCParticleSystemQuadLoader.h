/*
 * Declares the loader for particle-system records: it overrides CCNodeLoader's node factory and
 * its handlers for labeled-integer, point, float, integer, float-pointer, ccColor4F-pointer,
 * blend-function and texture properties. Those property types therefore reach this class's own
 * code before anything else.
 */
#ifndef LANTERN_EXT_CCPARTICLESYSTEMQUADLOADER_H
#define LANTERN_EXT_CCPARTICLESYSTEMQUADLOADER_H

// Loads CCParticleSystemQuad records.

#include "CCNodeLoader.h"

NS_CC_EXT_BEGIN

class CC_DLL CCParticleSystemQuadLoader : public CCNodeLoader
{
public:
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCParticleSystemQuadLoader)

protected:
    lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader) override;
    // Each handler is marked override, so a signature that drifts from CCNodeLoader fails to
    // compile instead of quietly adding an overload that is never called.
    void onHandlePropTypeIntegerLabeled(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        int pIntegerLabeled, CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCPoint pPoint, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float pFloat, CCBReader* pCCBReader) override;
    void onHandlePropTypeInteger(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        int pInteger, CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatVar(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        float* pFloatVar, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor4FVar(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccColor4F* pCCColor4FVar, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeTexture(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
        lantern::CCTexture2D* pCCTexture2D, CCBReader* pCCBReader) override;
};

NS_CC_EXT_END

#endif
