#ifndef LANTERN_TEST_FALLBACKFONTS_H
#define LANTERN_TEST_FALLBACKFONTS_H

// Fonts of one character each, written by code into a folder, with a fontconfig configuration
// that adds them to the one in use: a text of one character from each takes that many
// fallback fonts, as a machine with many fonts installed gives.

#include <cstddef>
#include <string>

namespace lantern_test {

class FallbackFonts
{
public:
    // The first font's character, the others' following it: the private use area, which no
    // font of the project's set or of a stock installation holds.
    static constexpr char32_t kFirstCharacter = 0xE000;

    // Writes count fonts of at least bytesEach bytes and the configuration into the folder
    // (made when missing); written() says whether all of them could be.
    FallbackFonts(const std::string& folder, int count, size_t bytesEach = 0);

    bool written() const { return m_written; }
    int count() const { return m_count; }
    const std::string& configFile() const { return m_configFile; }
    // The file of the font, from 0.
    std::string fontFile(int font) const;
    // One character of each font, in order, in UTF-8.
    std::string text() const;
    // Makes the configuration the one fontconfig loads from now on: the process's font
    // resolver takes it when it starts after this.
    void use() const;

private:
    std::string m_folder;
    int m_count;
    std::string m_configFile;
    bool m_written;
};

}

#endif
