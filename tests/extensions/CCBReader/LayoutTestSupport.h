#ifndef LANTERN_TEST_LAYOUTTESTSUPPORT_H
#define LANTERN_TEST_LAYOUTTESTSUPPORT_H

// What the layout tests share: a fixture with a director and temporary file roots, a
// reader over writer-made bytes, and log checks.

#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "support/CCBWriter.h"
#include "support/FileTestFolders.h"

namespace lantern_test {

class LayoutTest : public FileTestFolders
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the bytes with a new reader on the library (the default one when null).
    lantern::CCNode* read(const std::vector<uint8_t>& bytes, lantern::CCObject* owner = nullptr,
                          lantern::extension::CCNodeLoaderLibrary* library = nullptr);
    // The reader of the last read, alive until the end of the case.
    lantern::extension::CCBReader* lastReader() { return m_reader; }
    void writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes);

    lantern::extension::CCBReader* m_reader = nullptr;
};

// A one-record document: no sequences, autoplay -1, the given root.
std::vector<uint8_t> documentOf(const CCBNodeSpec& root, bool controlled = false);

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text);

}

#endif
