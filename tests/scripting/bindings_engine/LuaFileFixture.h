#ifndef LANTERN_TEST_LUAFILEFIXTURE_H
#define LANTERN_TEST_LUAFILEFIXTURE_H

// A Lua binding case with fresh bundle and Documents folders, the headless GL context and the
// texture cache of the texture tests, for scripts that read files and load images.

#include <cstdint>
#include <string>
#include <vector>

#include "LuaBindingFixture.h"
#include "support/TextureTestFixture.h"

namespace lantern_test {

// Lua helpers that tell whether handler functions are still held: counted(tag) gives a
// function that appends tag to the global calls and is watched weakly; alive() collects
// garbage and counts the watched functions that remain.
const char* const kHeldHandlers =
    "held = setmetatable({}, {__mode = 'k'})\n"
    "function counted(tag)\n"
    "    local f = function() calls[#calls + 1] = tag end\n"
    "    held[f] = true\n"
    "    return f\n"
    "end\n"
    "function alive()\n"
    "    collectgarbage('collect')\n"
    "    local n = 0\n"
    "    for _ in pairs(held) do n = n + 1 end\n"
    "    return n\n"
    "end\n";

class LuaFileTest : public LuaBindingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A w x h PNG of one colour under the bundle folder; returns its full path.
    std::string writePng(const std::string& relativePath, int width, int height,
                         uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255);
    std::string writeBundleFile(const std::string& relativePath, const std::string& contents)
    {
        return m_folders.bundleFile(relativePath, contents);
    }

private:
    // The texture tests' folders and GL set-up, run by hand inside this case.
    class Folders : public TextureTest
    {
    public:
        void TestBody() override {}
        void setUp() { TextureTest::SetUp(); }
        void tearDown() { TextureTest::TearDown(); }
        std::string png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
        {
            return writePngFile(path, w, h, rgba);
        }
        std::string bundleFile(const std::string& path, const std::string& contents)
        {
            return TextureTest::writeBundleFile(path, contents);
        }
    };
    Folders m_folders;
};

}

#endif
