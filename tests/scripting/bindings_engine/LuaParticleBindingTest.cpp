// Particles from Lua: the create forms and the preset counts, the stored gravity and colours
// read by reference, the argument tests that refuse what the engine can not take, the batch
// node's texture-protocol part and the refusals of the engine seen from a script.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"

using lantern_test::LuaFileTest;
using lantern_test::LuaCase;
using lantern_test::contains;

namespace {

// Writes an 8×8 image and two particle plists for each test to load.
class LuaParticleTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
        LuaFileTest::SetUp();
        writePng("dot.png", 8, 8);
        // fx.plist asks for 33 particles with an infinite duration (-1) and a 2-second lifespan,
        // textured with dot.png.
        writeBundleFile("fx.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>maxParticles</key><integer>33</integer>"
                        "<key>duration</key><real>-1</real>"
                        "<key>particleLifespan</key><real>2</real>"
                        "<key>textureFileName</key><string>dot.png</string>"
                        "</dict></plist>");
        // bad.plist asks for a negative particle count, which create must reject by giving nil.
        writeBundleFile("bad.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>maxParticles</key><integer>-4</integer></dict></plist>");
    }
};

}

TEST_F(LuaParticleTest, CreateFormsAndPresetsGiveTheirCounts)
{
    // A plain create gives 150 particles. For fx.plist the emission rate is total over lifespan,
    // 33 / 2 = 16.5, and the texture named in the file is loaded. Fire and rain presets share one
    // texture.
    const LuaCase cases[] = {
        {"CCParticleSystemQuad:create():getTotalParticles()", "150"},
        {"CCParticleSystemQuad:create('fx.plist'):getTotalParticles()", "33"},
        {"CCParticleSystemQuad:create('fx.plist'):getEmissionRate()", "16.5"},
        {"tolua.type(CCParticleSystemQuad:create('fx.plist'):getTexture())", "CCTexture2D"},
        {"CCParticleSystem:create('fx.plist'):getTotalParticles()", "33"},
        {"CCParticleSystemQuad:create('bad.plist')", "nil"},
        {"CCParticleSystemQuad:create('absent.plist')", "nil"},
        {"CCParticleFire:create():getTotalParticles()", "250"},
        {"CCParticleFireworks:create():getTotalParticles()", "1500"},
        {"CCParticleSun:create():isBlendAdditive()", "true"},
        {"CCParticleGalaxy:create():getTotalParticles()", "200"},
        {"CCParticleFlower:create():getTotalParticles()", "250"},
        {"CCParticleMeteor:create():getGravity().x", "-200"},
        {"CCParticleSpiral:create():getTotalParticles()", "500"},
        {"CCParticleExplosion:create():getDuration() < 0.11", "true"},
        {"CCParticleSmoke:create():getTotalParticles()", "200"},
        {"CCParticleSnow:create():getTotalParticles()", "700"},
        {"CCParticleRain:create():getTotalParticles()", "1000"},
        {"tolua.type(CCParticleRain:create())", "CCParticleRain"},
        {"CCParticleFire:create():getTexture() == CCParticleRain:create():getTexture()", "true"},
        {"kCCParticleDurationInfinity", "-1"},
        {"kCCPositionTypeGrouped", "2"},
    };
    expectResults(cases);
}

TEST_F(LuaParticleTest, GravityAndColoursAreCopies)
{
    // g is read before the gravity changes and c before the start colour changes, so their later
    // values show whether the reads were copies.
    ASSERT_EQ(run("p = CCParticleSystemQuad:create()\n"
                  "g = p:getGravity()\n"
                  "p:setGravity(CCPoint(3, -7))\n"
                  "p:setStartColor(ccc4f(0.5, 0.25, 1, 1))\n"
                  "c = p:getStartColor()\n"
                  "p:setStartColor(ccc4f(0, 0, 0, 0.75))\n"
                  "p:setPosVar(CCPoint(4, 5))"),
              "");
    // The getters return const copies, so g keeps y 0 and c keeps alpha 1 after the setters run.
    const LuaCase cases[] = {
        {"tolua.type(g)", "const CCPoint"},
        {"g.y", "0"},  // read before the gravity changed
        {"p:getGravity().y", "-7"},
        {"tolua.type(c)", "const ccColor4F"},
        {"c.a", "1"},
        {"p:getStartColor().a", "0.75"},
        {"p:getPosVar().y", "5"},
        {"tolua.type(p:getSourcePosition())", "CCPoint"},
    };
    expectResults(cases);
    // A const CCPoint from getGravity is refused by setPosVar and setSourcePosition, though a new
    // CCPoint is taken.
    expectRefused("p:setPosVar(p:getGravity())", "setPosVar");
    expectRefused("p:setSourcePosition(p:getGravity())", "setSourcePosition");
}

TEST_F(LuaParticleTest, RefusesArgumentsTheEngineCanNotTake)
{
    ASSERT_EQ(run("p = CCParticleSystemQuad:create()"), "");
    expectRefused("p:setTotalParticles('many')", "setTotalParticles");
    expectRefused("p:initParticle(nil)", "initParticle");
    expectRefused("p:updateQuadWithParticle(nil, CCPoint(0, 0))", "updateQuadWithParticle");
    // Position type 3 is refused, being one past kCCPositionTypeGrouped (2).
    expectRefused("p:setPositionType(3)", "setPositionType");
    expectRefused("CCParticleSystemQuad:create(nil)", "create");
    // Counts the indices can not address leave the system as it was.
    ASSERT_EQ(run("p:setTotalParticles(20000)\n"
                  "ok = p:initWithTotalParticles(70000)"),
              "");
    // Neither 20000 nor 70000 is taken, so the count is still the 150 from create, and the init
    // reports false.
    EXPECT_EQ(eval("p:getTotalParticles()"), "150");
    EXPECT_EQ(eval("ok"), "false");
}

TEST_F(LuaParticleTest, BatchNodeTakesSystemsAndRefusesWhatWouldBreakIt)
{
    // Besides adding a and b, the chunk tries a plain node, moving a to another batch node,
    // resizing a, and an out-of-range remove, disable and insert. The chunk must still run
    // through, with none of those changing the batch.
    ASSERT_EQ(run("batch = CCParticleBatchNode:create('dot.png')\n"
                  "other = CCParticleBatchNode:createWithTexture(batch:getTexture(), 10)\n"
                  "a = CCParticleSystemQuad:create('fx.plist')\n"
                  "b = CCParticleSystemQuad:create('fx.plist')\n"
                  "batch:addChild(a)\n"
                  "batch:addChild(b, -1, 7)\n"
                  "batch:addChild(CCNode:create(), 0)\n"
                  "a:setBatchNode(other)\n"
                  "a:setTotalParticles(10)\n"
                  "batch:removeChildAtIndex(9, true)\n"
                  "batch:disableParticle(100000)\n"
                  "batch:insertChild(CCParticleSystemQuad:create(), 9999)"),
              "");
    // Only the two systems are children and a stays in its first batch with its 33 particles. The
    // texture-protocol part is reached through __CCTextureProtocol__, and a missing image gives
    // nil.
    const LuaCase cases[] = {
        {"batch:getChildrenCount()", "2"},
        {"tolua.type(batch:getChildren():objectAtIndex(0))", "CCParticleSystemQuad"},
        {"b:getTag()", "7"},
        {"a:getBatchNode() == batch", "true"},
        {"a:getTotalParticles()", "33"},
        {"tolua.type(batch.__CCTextureProtocol__)", "CCTextureProtocol"},
        {"CCParticleBatchNode:create('absent.png')", "nil"},
        {"CCParticleBatchNode:create('dot.png', 3) ~= nil", "true"},
        {"batch:getBlendFunc().src == a:getBlendFunc().src", "true"},
    };
    expectResults(cases);
    expectRefused("batch:addChild(nil)", "addChild");
    // Removing a system from the batch clears its batch node and leaves b as the only child.
    ASSERT_EQ(run("batch:removeChild(a, true)"), "");
    EXPECT_EQ(eval("a:getBatchNode()"), "nil");
    EXPECT_EQ(eval("batch:getChildrenCount()"), "1");
}
