#ifndef LANTERN_TEST_PARTICLETESTFIXTURE_H
#define LANTERN_TEST_PARTICLETESTFIXTURE_H

// For particle cases: the texture fixture (headless GL, bundle folder, pixel projection)
// plus a fresh director with a 640 x 960 window, and writers for particle property lists
// (the bytes an embedded image is made of come from the fixture writers).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CCDirector.h"
#include "support/FixtureBytes.h"
#include "support/LogLines.h"
#include "support/TextureTestFixture.h"

namespace lantern_test {

// One property-list entry: the key and its value as XML ("<real>1</real>").
using PlistEntry = std::pair<std::string, std::string>;

std::string plistReal(double value);
std::string plistInteger(long value);
std::string plistString(const std::string& value);
// A property list whose root dictionary holds the entries in order.
std::string particlePlist(const std::vector<PlistEntry>& entries);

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
