/*
 * Writes count TrueType fonts, each holding one private-use character, along with a fontconfig
 * file that includes the configuration in use and accepts the folder's fonts. use() points
 * FONTCONFIG_FILE at that file.
 */
#include "support/FallbackFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/TrueTypeWriter.h"
#include "support/Utf8Text.h"

namespace lantern_test {

namespace {

// Returns false when the file could not be opened or written.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The configuration fontconfig would load now: FONTCONFIG_FILE's, or the system's.
std::string configurationInUse()
{
    FcChar8* name = FcConfigFilename(nullptr);
    const std::string path = name ? reinterpret_cast<const char*>(name) : "";
    FcStrFree(name);
    return path;
}

// The configuration in use, with the fonts of the folder accepted beside its own (the
// project's set rejects every other file), and a cache of its own in the folder.
std::string configurationWith(const std::string& folder)
{
    // The cache goes into the folder rather than the system's. configurationInUse reads
    // FONTCONFIG_FILE now, so after another FallbackFonts' use(), this file includes that one's.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <cachedir>" + folder + "/cache</cachedir>\n"
           "  <include>" + configurationInUse() + "</include>\n"
           "  <dir>" + folder + "/fonts</dir>\n"
           "  <selectfont><acceptfont><glob>" + folder + "/fonts/*</glob></acceptfont></selectfont>\n"
           "</fontconfig>\n";
}

}

FallbackFonts::FallbackFonts(const std::string& folder, int count, size_t bytesEach)
    : m_folder(folder), m_count(count), m_configFile(folder + "/fonts.conf"), m_written(true)
{
    std::error_code error;
    // The error is not checked here; a missing folder shows up as a failed write in written().
    std::filesystem::create_directories(m_folder + "/fonts", error);
    for (int font = 0; font < count; ++font)
    {
        const char32_t character = kFirstCharacter + static_cast<char32_t>(font);
        // m_written comes last in the &&, so every font is still written after a failure, yet any
        // failure leaves it false. Font 3 holds 0xE003.
        m_written = writeBytes(fontFile(font), trueTypeFont(character, character, bytesEach)) && m_written;
    }
    const std::string config = configurationWith(m_folder);
    m_written = writeBytes(m_configFile, std::vector<uint8_t>(config.begin(), config.end())) && m_written;
}

std::string FallbackFonts::fontFile(int font) const
{
    char name[32];
    // Two digits at least: font 7 gives /fonts/fallback-07.ttf.
    std::snprintf(name, sizeof name, "/fonts/fallback-%02d.ttf", font);
    return m_folder + name;
}

std::string FallbackFonts::text() const
{
    // count characters from 0xE000, the same ones the fonts hold.
    return utf8Characters(kFirstCharacter, m_count);
}

void FallbackFonts::use() const
{
    // The 1 overwrites any earlier value. This takes effect only when fontconfig next loads its
    // configuration.
    setenv("FONTCONFIG_FILE", m_configFile.c_str(), 1);
}

}
