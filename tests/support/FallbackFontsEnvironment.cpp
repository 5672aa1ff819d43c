/*
 * Sets up the fallback fonts for a whole test executable. SetUp makes a unique scratch folder, has
 * FallbackFonts write the fonts into it and calls use() on them. TearDown drops the fonts, then
 * deletes the folder.
 */
#include "support/FallbackFontsEnvironment.h"

#include <stdlib.h>

#include <filesystem>

namespace lantern_test {

namespace {

// Kept at file scope so the static fonts() can reach it; it is null before SetUp and after
// TearDown.
std::unique_ptr<FallbackFonts> s_fonts;

}

void FallbackFontsEnvironment::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lantern-fallback-fonts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    s_fonts.reset(new FallbackFonts(m_folder, m_count));
    ASSERT_TRUE(s_fonts->written()) << m_folder;
    s_fonts->use();
}

void FallbackFontsEnvironment::TearDown()
{
    s_fonts.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

const FallbackFonts& FallbackFontsEnvironment::fonts()
{
    return *s_fonts;
}

}
