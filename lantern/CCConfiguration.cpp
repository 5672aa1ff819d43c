/*
 * Keeps the engine's configuration in one dictionary behind a singleton that sharedConfiguration
 * creates and initialises on first use and purgeConfiguration releases. init stores the build
 * keys. gatherGPUInfo needs a current GL context; it adds the driver's strings, limits and
 * extension flags, writing each both to a field and to the dictionary. loadConfigFile merges
 * single values from a settings file but refuses the engine's own keys, and the typed getters read
 * any entry back, converting strings. dumpInfo prints the whole dictionary.
 */
#include "CCConfiguration.h"

#include <cstring>

#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCPrettyPrinter.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

namespace {

// Bounds the clearing loop in driverInteger, so it ends even if glGetError never answers
// GL_NO_ERROR.
const int kMaxPendingGLErrors = 16;

// The driver queries; they need a current context. A driver without a value (no context,
// or a limit it does not know, such as the multisample count on some drivers) answers
// with an empty string or 0.
std::string driverString(unsigned int name)
{
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int driverInteger(unsigned int name)
{
    // An error left by earlier GL work must not be taken for this query's. GL keeps one
    // flag per kind of error, so a few reads clear them all.
    for (int i = 0; i < kMaxPendingGLErrors && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    GLint value = 0;
    glGetIntegerv(name, &value);
    // A query the driver rejects, such as a limit it does not know, gives 0 rather than whatever
    // glGetIntegerv may have left in value.
    if (glGetError() != GL_NO_ERROR)
    {
        return 0;
    }
    return value;
}

const char* driverExtensions()
{
    // The driver's string is returned uncopied and may be null; gatherGPUInfo keeps the pointer,
    // and checkForGLExtension tests it for null.
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// Keys the engine stores itself describe the build and the driver; a file may not change them.
bool isEngineKey(const std::string& key)
{
    // These are prefix tests: compare(0, n, s) takes at most n leading characters of key. So
    // "gl.vendor" and "lantern.compiled_with_profiler" match, while "glx" or "lantern" alone do
    // not.
    return key == "lantern.version" || key.compare(0, 17, "lantern.compiled_") == 0
           || key.compare(0, 3, "gl.") == 0;
}

CCConfiguration* s_sharedConfiguration = nullptr;

}

CCConfiguration* CCConfiguration::sharedConfiguration()
{
    if (!s_sharedConfiguration)
    {
        s_sharedConfiguration = new CCConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void CCConfiguration::purgeConfiguration()
{
    CC_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

CCConfiguration::CCConfiguration()
    : m_nMaxTextureSize(0)
    , m_nMaxModelviewStackDepth(0)
    , m_bSupportsPVRTC(false)
    , m_bSupportsNPOT(false)
    , m_bSupportsBGRA8888(false)
    , m_bSupportsDiscardFramebuffer(false)
    , m_bSupportsShareableVAO(false)
    , m_nMaxSamplesAllowed(0)
    , m_nMaxTextureUnits(0)
    , m_pGlExtensions(nullptr)
    , m_pValueDict(nullptr)
{
}

CCConfiguration::~CCConfiguration()
{
    CC_SAFE_RELEASE(m_pValueDict);
}

bool CCConfiguration::init()
{
    // Calling init again drops the old dictionary, so driver values and loaded settings are lost
    // and only the three build keys remain until gatherGPUInfo runs again.
    CC_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = new CCDictionary();
    m_pValueDict->setObject(CCString::create(lanternVersion()), "lantern.version");
    m_pValueDict->setObject(CCBool::create(false), "lantern.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "lantern.compiled_with_gl_state_cache");
    return true;
}

void CCConfiguration::gatherGPUInfo()
{
    m_pValueDict->setObject(CCString::create(driverString(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(CCString::create(driverString(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(CCString::create(driverString(GL_VERSION)), "gl.version");

    // Must come before the storeFlag calls below, which search this string; without a context it
    // is null and every extension flag comes out false.
    m_pGlExtensions = driverExtensions();

    storeLimit("gl.max_texture_size", driverInteger(GL_MAX_TEXTURE_SIZE), m_nMaxTextureSize);
    storeLimit("gl.max_texture_units", driverInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), m_nMaxTextureUnits);
    storeLimit("gl.max_samples_allowed", driverInteger(GL_MAX_SAMPLES_APPLE), m_nMaxSamplesAllowed);

    storeFlag("gl.supports_PVRTC", checkForGLExtension("GL_IMG_texture_compression_pvrtc"), m_bSupportsPVRTC);
    storeFlag("gl.supports_NPOT", true, m_bSupportsNPOT);
    // Mesa reports the EXT name of the BGRA upload extension.
    storeFlag("gl.supports_BGRA8888",
              checkForGLExtension("GL_IMG_texture_format_BGRA888")
                  || checkForGLExtension("GL_EXT_texture_format_BGRA8888"),
              m_bSupportsBGRA8888);
    storeFlag("gl.supports_discard_framebuffer", checkForGLExtension("GL_EXT_discard_framebuffer"),
              m_bSupportsDiscardFramebuffer);
    // checkForGLExtension matches substrings, so this short name is found inside any extension
    // name that contains it, for example GL_OES_vertex_array_object.
    storeFlag("gl.supports_vertex_array_object", checkForGLExtension("vertex_array_object"),
              m_bSupportsShareableVAO);
}

// Field and dictionary take the same value, and loadConfigFile refuses gl. keys, so the field and
// the keyed getters keep agreeing.
void CCConfiguration::storeFlag(const char* key, bool value, bool& field)
{
    field = value;
    m_pValueDict->setObject(CCBool::create(value), key);
}

void CCConfiguration::storeLimit(const char* key, int value, int& field)
{
    field = value;
    m_pValueDict->setObject(CCInteger::create(value), key);
}

std::string CCConfiguration::dumpInfo() const
{
    CCPrettyPrinter visitor(0);
    m_pValueDict->acceptVisitor(visitor);
    return visitor.getResult();
}

bool CCConfiguration::checkForGLExtension(const std::string& searchName) const
{
    // False before gatherGPUInfo has stored the extension string, or when the driver gave none.
    return m_pGlExtensions && strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

CCObject* CCConfiguration::valueForKey(const char* key) const
{
    // A null key gives null, so each getter falls back to its default.
    return key ? m_pValueDict->objectForKey(key) : nullptr;
}

const char* CCConfiguration::getCString(const char* key, const char* default_value) const
{
    // Only string entries count; a CCBool or CCInteger under the key gives default_value.
    CCString* pString = dynamic_cast<CCString*>(valueForKey(key));
    return pString ? pString->getCString() : default_value;
}

bool CCConfiguration::getBool(const char* key, bool default_value) const
{
    CCObject* pObject = valueForKey(key);
    if (CCBool* pBool = dynamic_cast<CCBool*>(pObject))
    {
        return pBool->getValue();
    }
    if (CCString* pString = dynamic_cast<CCString*>(pObject))
    {
        return pString->boolValue();
    }
    return default_value;
}

double CCConfiguration::getNumber(const char* key, double default_value) const
{
    CCObject* pObject = valueForKey(key);
    // The gl. limits are stored as CCInteger, so getNumber("gl.max_texture_size", 0) reaches this
    // branch and returns that integer as a double.
    if (CCDouble* pDouble = dynamic_cast<CCDouble*>(pObject))
    {
        return pDouble->getValue();
    }
    if (CCInteger* pInteger = dynamic_cast<CCInteger*>(pObject))
    {
        return pInteger->getValue();
    }
    if (CCString* pString = dynamic_cast<CCString*>(pObject))
    {
        return pString->doubleValue();
    }
    return default_value;
}

bool CCConfiguration::loadConfigFile(const char* filename)
{
    if (!filename)
    {
        CCLog("CCConfiguration::loadConfigFile: null file name");
        return false;
    }
    CCDictionary* pSettings = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(filename);
    if (!pSettings)
    {
        CCLog("can not read configuration file %s", filename);
        return false;
    }
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(pSettings, pElement)
    {
        std::string key = pElement->getStrKey();
        // A file entry named gl.max_texture_size, for example, is logged and skipped, so the
        // driver's value stays.
        if (isEngineKey(key))
        {
            CCLog("configuration file %s: %s is the engine's own; ignored", filename, key.c_str());
        }
        else if (!dynamic_cast<CCString*>(pElement->getObject()))
        {
            CCLog("configuration file %s: %s is not a single value; ignored", filename, key.c_str());
        }
        else
        {
            // A key already present is replaced, so with several files the last one loaded wins.
            m_pValueDict->setObject(pElement->getObject(), key);
        }
    }
    pSettings->release();
    // True once the file was read, even if every entry was ignored.
    return true;
}

NS_CC_END
