#ifndef LANTERN_EXT_CCNODELOADERLIBRARY_H
#define LANTERN_EXT_CCNODELOADERLIBRARY_H

// Maps the class names of layout records to the loaders that build their nodes. One shared
// library serves every read; each reader also holds the library it reads with.

#include <map>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CCNodeLoader;

class CC_DLL CCNodeLoaderLibrary : public lantern::CCObject
{
public:
    CCNodeLoaderLibrary() {}
    ~CCNodeLoaderLibrary() override;

    static CCNodeLoaderLibrary* sharedCCNodeLoaderLibrary();
    // Drops the shared pointer's reference; readers that hold the library keep it alive.
    static void purgeSharedCCNodeLoaderLibrary();
    static CCNodeLoaderLibrary* newDefaultCCNodeLoaderLibrary();

    void registerDefaultCCNodeLoaders();
    // The first loader under a name stays; a later one is neither stored nor retained.
    void registerCCNodeLoader(const char* pClassName, CCNodeLoader* pCCNodeLoader);
    CCNodeLoader* getCCNodeLoader(const char* pClassName);
    void purge(bool pDelete);

private:
    std::map<std::string, CCNodeLoader*> m_loaders;
};

NS_CC_EXT_END

#endif
