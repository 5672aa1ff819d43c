#ifndef TALVOK_TEST_LUAPROXYFIXTURE_H
#define TALVOK_TEST_LUAPROXYFIXTURE_H

// A case of the layout proxy's script module: the Lua binding case with the module open,
// the director on the shared headless GL view, and temporary bundle and Documents folders.

#include <string>
#include <vector>

#include "LuaBindingFixture.h"
#include "CCBProxy.h"
#include "support/CCBWriter.h"
#include "support/FileTestFolders.h"

namespace lantern_test {

class LuaProxyTest : public LuaBindingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the document under the bundle.
    void writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    // The end of a frame: the current autorelease pool is drained.
    static void endFrame();

    // The case's folders, installed as the platform roots.
    class Folders : public FileTestFolders
    {
    public:
        using FileTestFolders::readFile;
        using FileTestFolders::writeBundleFile;
        using FileTestFolders::writeDocumentsFile;
        void open() { SetUp(); }
        void close() { TearDown(); }
        const std::string& root() const { return m_root; }
        const std::string& documents() const { return m_documents; }

    private:
        void TestBody() override {}
    };
    Folders m_folders;
};

// A case with a proxy made by the module: the global "proxy", kept by the case.
class ProxyModule : public LuaProxyTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new button under the global name.
    lantern::extension::CCControlButton* button(const char* global);

    CCBProxy* m_proxy = nullptr;
};

// A one-record document without sequences.
std::vector<uint8_t> layoutOf(const CCBNodeSpec& root);

}

#endif
