#ifndef LANTERN_TEST_FILETESTFOLDERS_H
#define LANTERN_TEST_FILETESTFOLDERS_H

// A fresh temporary bundle, Documents, settings and caches folder for each file test,
// installed as the platform roots; the file utilities and user defaults are purged and the
// roots restored afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CCFileUtils.h"

namespace lantern_test {

class FileTestFolders : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    lantern::CCFileUtils* fileUtils() { return lantern::CCFileUtils::sharedFileUtils(); }

    // Writes bytes under the folder, making the folders between; returns the full path.
    std::string writeFile(const std::string& folder, const std::string& relativePath,
                          const std::string& contents);
    std::string writeBundleFile(const std::string& relativePath, const std::string& contents)
    {
        return writeFile(m_bundle, relativePath, contents);
    }
    std::string writeDocumentsFile(const std::string& relativePath, const std::string& contents)
    {
        return writeFile(m_documents, relativePath, contents);
    }
    static std::string readFile(const std::string& fullPath);

    // The test's own temporary root, holding bundle/ and Documents/.
    std::string m_root;
    std::string m_bundle;
    std::string m_documents;
};

// The names in a folder, without "." and "..".
std::vector<std::string> listFolderNames(const std::string& folder);

// Data xored with a 16-byte descrambling key, as a scrambled resource is shipped.
std::string xorWith(const std::string& data, const unsigned char key[16]);

// Rewrites a plain file in its scrambled form under the file utilities' current key
// (descrambling is its own inverse). The descrambling switch must be on.
void scrambleFile(const std::string& fullPath);

// Turns the descrambling switch on or off for the life of the object.
class ScopedDescrambleSwitch
{
public:
    explicit ScopedDescrambleSwitch(bool on);
    ~ScopedDescrambleSwitch();
};

}

#endif
