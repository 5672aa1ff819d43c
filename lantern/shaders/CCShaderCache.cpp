/*
 * Builds the engine's built-in shader programs once and holds them in a dictionary by name.
 * sharedShaderCache creates the cache on its first call. init makes the dictionary, and
 * loadDefaultShaders builds one program per table row: compile, bind the row's attributes, link,
 * then read the built-in uniforms. Only programs that build are stored, and programForKey looks
 * them up by key.
 */
#include "shaders/CCShaderCache.h"

#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccShaders.h"

NS_CC_BEGIN

namespace {

// A shader attribute name and the fixed index it is bound to before linking.
struct AttributeBinding
{
    const char* name;
    GLuint index;
};

// Enough for the three engine attributes.
const int kMaxAttributes = 3;

// One table row: the dictionary key, the two sources and up to three attributes. Slots the row
// leaves out are zero-initialised, so their name is null.
struct BuiltinProgram
{
    const char* key;
    const GLchar* const* vertexSource;
    const GLchar* const* fragmentSource;
    AttributeBinding attributes[kMaxAttributes];
};

const AttributeBinding kPosition = {kCCAttributeNamePosition, kCCVertexAttrib_Position};
const AttributeBinding kColor = {kCCAttributeNameColor, kCCVertexAttrib_Color};
const AttributeBinding kTexCoord = {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords};
// The length-texture program spells its coordinates in lower case.
const AttributeBinding kLengthTexCoord = {"a_texcoord", kCCVertexAttrib_TexCoords};

// Indexed by kCCShaderType_...; the sources are reached through pointers because their
// values are set by another translation unit's static initialisation.
const BuiltinProgram kBuiltinPrograms[kCCShaderType_MAX] = {
    {kCCShader_PositionTextureColor, &ccPositionTextureColor_vert, &ccPositionTextureColor_frag,
     {kPosition, kColor, kTexCoord}},
    {kCCShader_PositionTextureColorAlphaTest, &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag, {kPosition, kColor, kTexCoord}},
    {kCCShader_PositionColor, &ccPositionColor_vert, &ccPositionColor_frag, {kPosition, kColor}},
    {kCCShader_PositionTexture, &ccPositionTexture_vert, &ccPositionTexture_frag,
     {kPosition, kTexCoord}},
    {kCCShader_PositionTexture_uColor, &ccPositionTexture_uColor_vert,
     &ccPositionTexture_uColor_frag, {kPosition, kTexCoord}},
    {kCCShader_PositionTextureA8Color, &ccPositionTextureA8Color_vert,
     &ccPositionTextureA8Color_frag, {kPosition, kColor, kTexCoord}},
    {kCCShader_Position_uColor, &ccPosition_uColor_vert, &ccPosition_uColor_frag, {kPosition}},
    {kCCShader_PositionLengthTexureColor, &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag, {kPosition, kLengthTexCoord, kColor}},
};

CCShaderCache* s_pSharedShaderCache = nullptr;

}

CCShaderCache::CCShaderCache() : m_pPrograms(nullptr)
{
}

CCShaderCache::~CCShaderCache()
{
    CC_SAFE_RELEASE(m_pPrograms);
}

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (!s_pSharedShaderCache)
    {
        s_pSharedShaderCache = new CCShaderCache();
        // If init fails, the cache is deleted and null is returned, so the next call tries again.
        // init as shown always returns true.
        if (!s_pSharedShaderCache->init())
        {
            CC_SAFE_DELETE(s_pSharedShaderCache);
        }
    }
    return s_pSharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    // The pointer is cleared, so the next sharedShaderCache builds a new cache and compiles every
    // program again.
    CC_SAFE_RELEASE_NULL(s_pSharedShaderCache);
}

bool CCShaderCache::init()
{
    m_pPrograms = new CCDictionary();
    loadDefaultShaders();
    return true;
}

void CCShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kCCShaderType_MAX; ++type)
    {
        CCGLProgram* program = new CCGLProgram();
        // A program that failed to build is not stored: lookups give null, not a broken program.
        if (loadDefaultShader(program, type))
        {
            m_pPrograms->setObject(program, kBuiltinPrograms[type].key);
        }
        // This release balances the new above. A program that failed to build is never stored, so
        // it is freed here.
        program->release();
    }
}

bool CCShaderCache::loadDefaultShader(CCGLProgram* program, int type)
{
    if (!program || type < 0 || type >= kCCShaderType_MAX)
    {
        return false;
    }
    const BuiltinProgram& builtin = kBuiltinPrograms[type];
    if (!program->initWithVertexShaderByteArray(*builtin.vertexSource, *builtin.fragmentSource))
    {
        CCLog("CCShaderCache: can not build %s", builtin.key);
        return false;
    }
    // Empty slots have a null name and are skipped. For example, the length-texture row binds
    // index 2 under its lower-case name and binds color third.
    for (const AttributeBinding& attribute : builtin.attributes)
    {
        if (attribute.name)
        {
            program->addAttribute(attribute.name, attribute.index);
        }
    }
    if (!program->link())
    {
        CCLog("CCShaderCache: can not link %s", builtin.key);
        return false;
    }
    // Reading uniform locations needs a linked program, so this step comes last. It also leaves
    // this program current.
    program->updateUniforms();
    return true;
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    if (!key || !m_pPrograms)
    {
        return nullptr;
    }
    // An unknown key gives null, and so does a key whose program failed to build and was never
    // stored.
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

NS_CC_END
