/*
 * Gives the file fixture its set-up order and its single-colour PNG writer.
 */
#include "LuaFileFixture.h"

namespace lantern_test {

// The folders and GL come before the Lua base and are torn down after it.
void LuaFileTest::SetUp()
{
    m_folders.setUp();
    LuaBindingTest::SetUp();
}

void LuaFileTest::TearDown()
{
    LuaBindingTest::TearDown();
    m_folders.tearDown();
}

std::string LuaFileTest::writePng(const std::string& relativePath, int width, int height, uint8_t r,
                                  uint8_t g, uint8_t b, uint8_t a)
{
    // Each pixel adds four bytes: 30x30 gives 3600.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    return m_folders.png(relativePath, width, height, rgba);
}

}
