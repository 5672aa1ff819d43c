#ifndef LANTERN_CCSHADERCACHE_H
#define LANTERN_CCSHADERCACHE_H

// The process-wide registry of the engine's eight built-in GL programs, each under a fixed
// key (kCCShader_...). Built on first use, which needs a current GL context.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCGLProgram;

// Built-in program types, in the order they are built.
enum
{
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,

    kCCShaderType_MAX,
};

class CC_DLL CCShaderCache : public CCObject
{
public:
    CCShaderCache();
    CCShaderCache(const CCShaderCache&) = delete;
    CCShaderCache& operator=(const CCShaderCache&) = delete;
    ~CCShaderCache() override;

    static CCShaderCache* sharedShaderCache();
    // Releases the cache and its references; the next sharedShaderCache builds a new set.
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Builds one built-in type into program; false for an unknown type or a GL failure.
    bool loadDefaultShader(CCGLProgram* program, int type);
    // Exact, case-sensitive key; null when absent.
    CCGLProgram* programForKey(const char* key);

private:
    CCDictionary* m_pPrograms;
};

NS_CC_END

#endif
