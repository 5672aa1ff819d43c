/*
 * Declares the base loader, whose virtual members come in pairs, one pair per property type. A
 * parsePropType reader takes one value from the CCBReader and returns it. An onHandlePropType
 * handler receives that value together with the property name and the parent. A subclass overrides
 * createCCNode to choose its node class, and overrides the handlers for the names it owns.
 * CCParticleSystemQuadLoader is one such subclass. Instances come from the loader() factory that
 * the macro below adds to each class, and CCNodeLoaderLibrary stores them under a class name.
 */
#ifndef LANTERN_EXT_CCNODELOADER_H
#define LANTERN_EXT_CCNODELOADER_H

// Turns one node record of a layout document into a node of one class: creates the node,
// reads its property records, converts each value and hands it to the handler of its type.
// A subclass handles the property names it knows and passes the others to its base.

#include <string>

#include "CCBReader.h"
#include "CCBSelectorResolver.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "include/ccTypes.h"

namespace lantern {
// Forward declarations are enough because these classes appear here only as pointer parameters and
// pointer return types.
class CCAnimation;
class CCSpriteFrame;
class CCTexture2D;
}

NS_CC_EXT_BEGIN

// The binding value of a Block property: a menu handler on its target.
struct BlockData
{
    // A pointer to a member function, so it can only be invoked on an object, namely mTarget.
    lantern::SEL_MenuHandler mSELMenuHandler;
    lantern::CCObject* mTarget;
};

// The binding value of a BlockCCControl property.
struct BlockCCControlData
{
    // The handler is invoked on mTarget, as with BlockData; the two are read as a pair.
    SEL_CCControlHandler mSELCCControlHandler;
    lantern::CCObject* mTarget;
    int mControlEvents;
};

// Each expansion gives the class a static loader() that returns a new, autoreleased instance. The
// instance outlives the current autorelease pool only if something retains it, as
// registerCCNodeLoader does. T must be default-constructible.
#define CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(T)                                          \
    static T* loader()                                                                       \
    {                                                                                        \
        T* made = new T();                                                                   \
        made->autorelease();                                                                 \
        return made;                                                                         \
    }

class CC_DLL CCNodeLoader : public lantern::CCObject
{
public:
    CCNodeLoader();
    ~CCNodeLoader() override;
    // A static member is inherited, so a subclass that does not expand the macro with its own name
    // gets CCNodeLoader::loader(), which builds a plain base loader.
    CCB_STATIC_NEW_AUTORELEASE_OBJECT_METHOD(CCNodeLoader)

    virtual lantern::CCNode* loadCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual void parseProperties(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    // Returns the stored pointer without retaining it; a caller that keeps the dictionary beyond
    // the loader's use must retain it.
    virtual lantern::CCDictionary* getCustomProperties() { return m_pCustomProperties; }

protected:
    // The only place a loader picks the concrete node class; subclasses override it and the rest
    // of the parsing works on the returned CCNode.
    virtual lantern::CCNode* createCCNode(lantern::CCNode* pParent, CCBReader* pCCBReader);

    // Unlike parsePropTypePoint, this reader is given the property name, as are the Degrees,
    // Check, SpriteFrame, Byte and Color3 readers.
    virtual lantern::CCPoint parsePropTypePosition(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                   CCBReader* pCCBReader, const char* pPropertyName);
    virtual lantern::CCPoint parsePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual lantern::CCPoint parsePropTypePointLock(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                    CCBReader* pCCBReader);
    virtual lantern::CCSize parsePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    // Writes through scaleLock into storage the caller owns; onHandlePropTypeScaleLock later
    // receives a pointer of the same type.
    virtual void parsePropTypeScaleLock(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                        const char* pPropertyName, float* scaleLock);
    virtual float parsePropTypeFloat(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual float parsePropTypeDegrees(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                       const char* pPropertyName);
    virtual float parsePropTypeFloatScale(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeInteger(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeIntegerLabeled(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    // Fills the caller's floatVar array. CCParticleSystemQuadLoader reads elements 0 and 1, so the
    // array must hold at least two floats.
    virtual void parsePropTypeFloatVar(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                       float* floatVar);
    virtual bool parsePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                    const char* pPropertyName);
    virtual lantern::CCSpriteFrame* parsePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                             CCBReader* pCCBReader, const char* pPropertyName);
    virtual lantern::CCAnimation* parsePropTypeAnimation(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                         CCBReader* pCCBReader);
    virtual lantern::CCTexture2D* parsePropTypeTexture(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                       CCBReader* pCCBReader);
    virtual unsigned char parsePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName);
    virtual lantern::ccColor3B parsePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                   CCBReader* pCCBReader, const char* pPropertyName);
    // Fills colorVar the way parsePropTypeFloatVar fills floatVar; the particle loader reads two
    // colours, at indices 0 and 1.
    virtual void parsePropTypeColor4FVar(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                         lantern::ccColor4F* colorVar);
    // The result comes back through flip rather than as a return value; the handler below receives
    // the same bool pointer.
    virtual void parsePropTypeFlip(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader, bool* flip);
    virtual lantern::ccBlendFunc parsePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                        CCBReader* pCCBReader);
    // The string readers return std::string by value, while their handlers take const char*. A
    // handler that keeps the text should therefore copy it rather than store the pointer.
    virtual std::string parsePropTypeFntFile(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeString(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeText(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeFontTTF(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual BlockData* parsePropTypeBlock(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader);
    virtual BlockCCControlData* parsePropTypeBlockCCControl(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                            CCBReader* pCCBReader);
    // Returns a node built from a nested layout document; onHandlePropTypeCCBFile then receives it
    // as pCCBFileNode.
    virtual lantern::CCNode* parsePropTypeCCBFile(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                  CCBReader* pCCBReader);
    virtual void parsePropTypeFloatXY(lantern::CCNode* pNode, lantern::CCNode* pParent, CCBReader* pCCBReader,
                                      float* xy);

    // Overriding handlers follow one pattern: test each owned name with named(), apply the value
    // and return, and pass any other name to the base handler so that it still reaches a handler.
    virtual void onHandlePropTypePosition(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                          lantern::CCPoint pPosition, CCBReader* pCCBReader);
    virtual void onHandlePropTypePoint(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                       lantern::CCPoint pPoint, CCBReader* pCCBReader);
    virtual void onHandlePropTypePointLock(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                           lantern::CCPoint pPointLock, CCBReader* pCCBReader);
    virtual void onHandlePropTypeSize(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                      lantern::CCSize pSize, CCBReader* pCCBReader);
    // Array-valued handlers (ScaleLock, FloatVar, FloatXY, Color4FVar, Flip) get pointers to the
    // parsed values rather than copies.
    virtual void onHandlePropTypeScaleLock(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                           float* pScaleLock, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloat(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                       float pFloat, CCBReader* pCCBReader);
    virtual void onHandlePropTypeDegrees(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         float pDegrees, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatScale(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                            const char* pPropertyName, float pFloatScale, CCBReader* pCCBReader);
    virtual void onHandlePropTypeInteger(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         int pInteger, CCBReader* pCCBReader);
    virtual void onHandlePropTypeIntegerLabeled(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                const char* pPropertyName, int pIntegerLabeled, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatVar(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                          float* pFloatVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatXY(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         float* pFoatVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeCheck(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                       bool pCheck, CCBReader* pCCBReader);
    virtual void onHandlePropTypeSpriteFrame(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                             const char* pPropertyName, lantern::CCSpriteFrame* pCCSpriteFrame,
                                             CCBReader* pCCBReader);
    virtual void onHandlePropTypeAnimation(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                           lantern::CCAnimation* pCCAnimation, CCBReader* pCCBReader);
    virtual void onHandlePropTypeTexture(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         lantern::CCTexture2D* pCCTexture2D, CCBReader* pCCBReader);
    virtual void onHandlePropTypeByte(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                      unsigned char pByte, CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor3(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                        lantern::ccColor3B pCCColor3B, CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor4FVar(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                            const char* pPropertyName, lantern::ccColor4F* pCCColor4FVar,
                                            CCBReader* pCCBReader);
    virtual void onHandlePropTypeFlip(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                      bool* pFlip, CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlendFunc(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                           lantern::ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFntFile(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         const char* pFntFile, CCBReader* pCCBReader);
    virtual void onHandlePropTypeString(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                        const char* pString, CCBReader* pCCBReader);
    virtual void onHandlePropTypeText(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                      const char* pText, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFontTTF(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         const char* pFontTTF, CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlock(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                       BlockData* pBlockData, CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlockCCControl(lantern::CCNode* pNode, lantern::CCNode* pParent,
                                                const char* pPropertyName, BlockCCControlData* pBlockCCControlData,
                                                CCBReader* pCCBReader);
    virtual void onHandlePropTypeCCBFile(lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                                         lantern::CCNode* pCCBFileNode, CCBReader* pCCBReader);

    // Property names compare bytewise and case-sensitively.
    static bool named(const char* pPropertyName, const char* name);
    // Logs a name no handler in the chain accepted.
    static void unexpectedProperty(const char* pPropertyName);

private:
    // The reader of each property type: reads the value, then hands it to its handler.
    struct PropertyTable;

    // The type code selects the reader; a reader then passes its value on to the matching handler.
    void parseProperty(int type, lantern::CCNode* pNode, lantern::CCNode* pParent, const char* pPropertyName,
                       bool apply, CCBReader* pCCBReader);

    // Returned as-is by getCustomProperties.
    lantern::CCDictionary* m_pCustomProperties;
};

NS_CC_EXT_END

#endif
