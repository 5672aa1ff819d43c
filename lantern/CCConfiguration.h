#ifndef LANTERN_CCCONFIGURATION_H
#define LANTERN_CCCONFIGURATION_H

// What the GL driver can do (limits, extensions, identification) and the engine's named
// settings, read with defaults by the director and the texture code.

#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;

class CC_DLL CCConfiguration : public CCObject
{
public:
    // Created and initialised on first use.
    static CCConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~CCConfiguration() override;

    // Stores the "lantern.*" build keys.
    bool init();

    // Asks the driver for its strings, limits and extensions; needs a current GL context.
    void gatherGPUInfo();
    // Every key and value, as the pretty printer formats them.
    std::string dumpInfo() const;

    // True when the driver's extension text contains the name anywhere.
    bool checkForGLExtension(const std::string& searchName) const;

    // All 0 or false until gatherGPUInfo has run.
    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return m_nMaxModelviewStackDepth; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }
    // Mesa always has NPOT textures: tests force the power-of-two paths through this. The
    // next gatherGPUInfo puts the driver's answer back.
    void setSupportsNPOT(bool supported) { m_bSupportsNPOT = supported; }

    // A value of another class than the read expects, or no value, gives the default.
    const char* getCString(const char* key, const char* default_value = nullptr) const;
    bool getBool(const char* key, bool default_value = false) const;
    double getNumber(const char* key, double default_value = 0.0) const;

    // Takes settings from a property-list dictionary (numbers and booleans arrive as text).
    // Keys the engine stores itself ("lantern.version", "lantern.compiled_*", "gl.*") are
    // not overridden. False when the file can not be read.
    bool loadConfigFile(const char* filename);

private:
    CCConfiguration();

    CCObject* valueForKey(const char* key) const;
    void storeFlag(const char* key, bool value, bool& field);
    void storeLimit(const char* key, int value, int& field);

    int m_nMaxTextureSize;
    int m_nMaxModelviewStackDepth;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    // The driver's text, owned by GL; null until gathered.
    const char* m_pGlExtensions;
    CCDictionary* m_pValueDict;
};

NS_CC_END

#endif
