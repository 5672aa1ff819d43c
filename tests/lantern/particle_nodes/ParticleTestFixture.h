#ifndef LANTERN_TEST_PARTICLETESTFIXTURE_H
#define LANTERN_TEST_PARTICLETESTFIXTURE_H

// For particle cases: the texture fixture (headless GL, bundle folder, pixel projection)
// plus a fresh director with a 640 x 960 window, and writers for particle property lists
// and the bytes an embedded image is made of.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CCDirector.h"
#include "support/TextureTestFixture.h"

namespace lantern_test {

// One property-list entry: the key and its value as XML ("<real>1</real>").
using PlistEntry = std::pair<std::string, std::string>;

std::string plistReal(double value);
std::string plistInteger(long value);
std::string plistString(const std::string& value);
// A property list whose root dictionary holds the entries in order.
std::string particlePlist(const std::vector<PlistEntry>& entries);

std::string base64Encode(const std::vector<uint8_t>& bytes);
// zlib-wrapped or gzip-wrapped deflate of the bytes.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& bytes, bool gzip);
// An RGBA8 PNG file's bytes.
std::vector<uint8_t> pngBytes(int width, int height, const std::vector<uint8_t>& rgba);

// Counts the engine's log lines written while it lives.
class LogLines
{
public:
    LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    ~LogLines();
    // The lines so far; stops the capture on the first call.
    const std::vector<std::string>& lines();

private:
    bool m_bCapturing;
    std::vector<std::string> m_lines;
};

class ParticleTest : public TextureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static lantern::CCDirector* director() { return lantern::CCDirector::sharedDirector(); }
    // One frame of the scheduler.
    static void tick(float dt);
};

}

#endif
