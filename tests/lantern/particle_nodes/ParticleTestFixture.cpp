/*
 * Builds particle property-list XML for test cases and runs the particle fixture's director
 * lifecycle. SetUp builds on the texture fixture and then sets a 640 x 960 window. tick advances
 * the director's scheduler by one frame. TearDown drops pending actions and purges the director
 * before the texture fixture tears down.
 */
#include "ParticleTestFixture.h"

#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "support/GLPixels.h"

namespace lantern_test {

std::string plistReal(double value)
{
    char text[48];
    // Nine significant digits keep a float's value: 0.1f widened to double prints as 0.100000001,
    // not 0.1.
    snprintf(text, sizeof(text), "%.9g", value);
    return std::string("<real>") + text + "</real>";
}

std::string plistInteger(long value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string plistString(const std::string& value)
{
    return "<string>" + value + "</string>";
}

std::string particlePlist(const std::vector<PlistEntry>& entries)
{
    std::string body;
    for (const PlistEntry& entry : entries)
    {
        body += "<key>" + entry.first + "</key>" + entry.second;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

void ParticleTest::SetUp()
{
    TextureTest::SetUp();
    director()->setWinSizeInPoints(lantern::CCSize(640, 960));
}

void ParticleTest::TearDown()
{
    director()->getActionManager()->removeAllActions();
    director()->purgeDirector();
    TextureTest::TearDown();
}

void ParticleTest::tick(float dt)
{
    director()->getScheduler()->update(dt);
}

}
