#ifndef LANTERN_TEST_DOCUMENTSFIXTURE_H
#define LANTERN_TEST_DOCUMENTSFIXTURE_H

// Documents folders as the update tests set them up and read them back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "support/ScopedClientFolders.h"

namespace lantern_test {

// A Documents folder of the case's own, in a scratch root and installed as the client's,
// holding the old resources: res/version "1" and res/a.txt "old".
class OldDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string m_root;
    std::string m_documents;
    std::unique_ptr<ScopedClientFolders> m_clientFolders;
};

// Every file under a Documents folder but the update's own folder, by its name in Documents.
std::map<std::string, std::string> documentsFiles(const std::string& documents);
// Every file, folder and link under root, by its name there (links not followed): what an
// unpack or a move left, temporaries too.
std::set<std::string> entriesUnder(const std::string& root);
// Writes each file of the tree under root, its folders made; a name ending in '/' is a folder.
bool writeFilesAndFolders(const std::string& root, const std::map<std::string, std::string>& tree);
// A file's permission bits, or -1.
int modeOf(const std::string& path);

}

#endif
