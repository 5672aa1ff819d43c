#ifndef LANTERN_TEST_SCOPEDCLIENTFOLDERS_H
#define LANTERN_TEST_SCOPEDCLIENTFOLDERS_H

// Installs scratch folders as the client's Documents, settings and Caches folders for the
// life of the object, then puts the earlier ones back: the client writes only inside its
// own folders, and a test's writes stay in its scratch tree.

#include <string>

#include "platform/linux/CCPlatformPaths.h"

namespace lantern_test {

class ScopedClientFolders
{
public:
    // The settings and Caches folders are "config" and "Caches" beside Documents unless given.
    explicit ScopedClientFolders(const std::string& documents, const std::string& config = std::string(),
                                 const std::string& caches = std::string())
        : m_documents(lantern::CCPlatformPaths::getDocumentsRoot()),
          m_config(lantern::CCPlatformPaths::getConfigRoot()),
          m_caches(lantern::CCPlatformPaths::getCachesRoot())
    {
        const std::string beside = documents.substr(0, documents.rfind('/'));
        lantern::CCPlatformPaths::setDocumentsRoot(documents);
        lantern::CCPlatformPaths::setConfigRoot(config.empty() ? beside + "/config" : config);
        lantern::CCPlatformPaths::setCachesRoot(caches.empty() ? beside + "/Caches" : caches);
    }

    ~ScopedClientFolders()
    {
        lantern::CCPlatformPaths::setDocumentsRoot(m_documents);
        lantern::CCPlatformPaths::setConfigRoot(m_config);
        lantern::CCPlatformPaths::setCachesRoot(m_caches);
    }

    ScopedClientFolders(const ScopedClientFolders&) = delete;
    ScopedClientFolders& operator=(const ScopedClientFolders&) = delete;

private:
    std::string m_documents;
    std::string m_config;
    std::string m_caches;
};

}

#endif
