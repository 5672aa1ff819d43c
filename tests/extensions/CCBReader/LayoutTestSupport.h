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
    // Reads the bundle's document file with a new reader on the default library; the lines
    // logged meanwhile go to lines.
    lantern::CCNode* readFile(const char* file, std::vector<std::string>* lines);
    // The reader of the last read, alive until the end of the case.
    lantern::extension::CCBReader* lastReader() { return m_reader; }
    void writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes);

    lantern::extension::CCBReader* m_reader = nullptr;
};

// For documents whose nodes need textures: the shared headless GL context as well.
class LayoutTextureTest : public LayoutTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An RGBA8 PNG of one colour under the bundle folder.
    void writeSolidPng(const std::string& relativePath, int width, int height, uint32_t rgba);
};

// One frame of the scheduler, which steps the action manager first.
void tick(float dt);

CCBPropertySpec prop(int type, const std::string& name, CCBValueWriter value, int platform = 0);

// A one-record document: no sequences, autoplay -1, the given root.
std::vector<uint8_t> documentOf(const CCBNodeSpec& root, bool controlled = false);

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text);

// Nodes under and with the node: a read's placeholders hold their sub-documents' nodes, a
// bitmap-font label its glyphs.
int nodesUnder(lantern::CCNode* node);

}

#endif
