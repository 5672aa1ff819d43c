/*
 * Checks the built-in particle presets. Each factory must return a gravity-mode quad system with a
 * fixed set of values for a 640 by 960 window, and all of them share one cached default texture.
 * Further tests cover the explosion's short emission, the shape of the embedded default image,
 * that running the texture tool again reproduces the embedded source byte for byte, and a seeded
 * fire frame against a reference image.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "ParticleTestFixture.h"
#include "particle_nodes/CCParticleDefaultTexture.h"
#include "particle_nodes/CCParticleExplosion.h"
#include "particle_nodes/CCParticleFire.h"
#include "particle_nodes/CCParticleFireworks.h"
#include "particle_nodes/CCParticleFlower.h"
#include "particle_nodes/CCParticleGalaxy.h"
#include "particle_nodes/CCParticleMeteor.h"
#include "particle_nodes/CCParticleRain.h"
#include "particle_nodes/CCParticleSmoke.h"
#include "particle_nodes/CCParticleSnow.h"
#include "particle_nodes/CCParticleSpiral.h"
#include "particle_nodes/CCParticleSun.h"
#include "platform/CCImage.h"
#include "support/GLPixels.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

// There is one row per preset. The table is filled by aggregate initialisation, so the values in
// each row must follow this field order exactly.
struct PresetCase
{
    const char* name;
    std::function<CCParticleSystemQuad*()> create;
    unsigned int total;
    float duration;
    CCPoint gravity;
    float speed, speedVar, radial, radialVar, tangential, tangentialVar;
    float angle, angleVar;
    CCPoint position, posVar;
    float life, lifeVar, startSize, startSizeVar, emissionRate;
    ccColor4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
};

// Each channel is compared on its own as a float, within a few units in the last place.
void expectColor(const ccColor4F& actual, const ccColor4F& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

class ParticlePresets : public lantern_test::ParticleTest
{
};

// The values follow from the window size. For example, Fire sits at (320, 60), Snow at (320, 970),
// and emission rates are total over life, so Fire's is 250 / 3, about 83.33, and Explosion's is
// 700 / 0.1 = 7000.
TEST_F(ParticlePresets, EachPresetSetsItsValuesOnA640By960Window)
{
    const float w = 640;
    const float h = 960;
    const PresetCase cases[] = {
        {"Fire", [] { return CCParticleFire::create(); }, 250, -1, CCPoint(0, 0), 60, 20, 0, 0, 0, 0, 90, 10,
         CCPoint(w / 2, 60), CCPoint(40, 20), 3, 0.25f, 54, 10, 250 / 3.0f, ccc4f(0.76f, 0.25f, 0.12f, 1),
         ccc4f(0, 0, 0, 0), ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), true},
        {"Fireworks", [] { return CCParticleFireworks::create(); }, 1500, -1, CCPoint(0, -90), 180, 50, 0, 0, 0, 0,
         90, 20, CCPoint(w / 2, h / 2), CCPoint(0, 0), 3.5f, 1, 8, 2, 1500 / 3.5f, ccc4f(0.5f, 0.5f, 0.5f, 1),
         ccc4f(0.5f, 0.5f, 0.5f, 0.1f), ccc4f(0.1f, 0.1f, 0.1f, 0.2f), ccc4f(0.1f, 0.1f, 0.1f, 0.2f), false},
        {"Sun", [] { return CCParticleSun::create(); }, 350, -1, CCPoint(0, 0), 20, 5, 0, 0, 0, 0, 90, 360,
         CCPoint(w / 2, h / 2), CCPoint(0, 0), 1, 0.5f, 30, 10, 350, ccc4f(0.76f, 0.25f, 0.12f, 1), ccc4f(0, 0, 0, 0),
         ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), true},
        {"Galaxy", [] { return CCParticleGalaxy::create(); }, 200, -1, CCPoint(0, 0), 60, 10, -80, 0, 80, 0, 90, 360,
         CCPoint(w / 2, h / 2), CCPoint(0, 0), 4, 1, 37, 10, 50, ccc4f(0.12f, 0.25f, 0.76f, 1), ccc4f(0, 0, 0, 0),
         ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), true},
        {"Flower", [] { return CCParticleFlower::create(); }, 250, -1, CCPoint(0, 0), 80, 10, -60, 0, 15, 0, 90, 360,
         CCPoint(w / 2, h / 2), CCPoint(0, 0), 4, 1, 30, 10, 62.5f, ccc4f(0.5f, 0.5f, 0.5f, 1),
         ccc4f(0.5f, 0.5f, 0.5f, 0.5f), ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), true},
        {"Meteor", [] { return CCParticleMeteor::create(); }, 150, -1, CCPoint(-200, 200), 15, 5, 0, 0, 0, 0, 90, 360,
         CCPoint(w / 2, h / 2), CCPoint(0, 0), 2, 1, 60, 10, 75, ccc4f(0.2f, 0.4f, 0.7f, 1), ccc4f(0, 0, 0.2f, 0.1f),
         ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), true},
        {"Spiral", [] { return CCParticleSpiral::create(); }, 500, -1, CCPoint(0, 0), 150, 0, -380, 0, 45, 0, 90, 0,
         CCPoint(w / 2, h / 2), CCPoint(0, 0), 12, 0, 20, 0, 500 / 12.0f, ccc4f(0.5f, 0.5f, 0.5f, 1),
         ccc4f(0.5f, 0.5f, 0.5f, 0), ccc4f(0.5f, 0.5f, 0.5f, 1), ccc4f(0.5f, 0.5f, 0.5f, 0), false},
        {"Explosion", [] { return CCParticleExplosion::create(); }, 700, 0.1f, CCPoint(0, 0), 70, 40, 0, 0, 0, 0, 90,
         360, CCPoint(w / 2, h / 2), CCPoint(0, 0), 5, 2, 15, 10, 700 / 0.1f, ccc4f(0.7f, 0.1f, 0.2f, 1),
         ccc4f(0.5f, 0.5f, 0.5f, 0), ccc4f(0.5f, 0.5f, 0.5f, 0), ccc4f(0.5f, 0.5f, 0.5f, 0), false},
        {"Smoke", [] { return CCParticleSmoke::create(); }, 200, -1, CCPoint(0, 0), 25, 10, 0, 0, 0, 0, 90, 5,
         CCPoint(w / 2, 0), CCPoint(20, 0), 4, 1, 60, 10, 50, ccc4f(0.8f, 0.8f, 0.8f, 1),
         ccc4f(0.02f, 0.02f, 0.02f, 0), ccc4f(0, 0, 0, 1), ccc4f(0, 0, 0, 0), false},
        {"Snow", [] { return CCParticleSnow::create(); }, 700, -1, CCPoint(0, -1), 5, 1, 0, 1, 0, 1, -90, 5,
         CCPoint(w / 2, h + 10), CCPoint(w / 2, 0), 45, 15, 10, 5, 10, ccc4f(1, 1, 1, 1), ccc4f(0, 0, 0, 0),
         ccc4f(1, 1, 1, 0), ccc4f(0, 0, 0, 0), false},
        {"Rain", [] { return CCParticleRain::create(); }, 1000, -1, CCPoint(10, -10), 130, 30, 0, 1, 0, 1, -90, 5,
         CCPoint(w / 2, h), CCPoint(w / 2, 0), 4.5f, 0, 4, 2, 20, ccc4f(0.7f, 0.8f, 1, 1), ccc4f(0, 0, 0, 0),
         ccc4f(0.7f, 0.8f, 1, 0.5f), ccc4f(0, 0, 0, 0), false},
    };
    // The first preset's texture is kept, and every later one must be the same object.
    CCTexture2D* shared = nullptr;
    for (const PresetCase& c : cases)
    {
        // The preset's name labels any failure in this pass of the loop.
        SCOPED_TRACE(c.name);
        CCParticleSystemQuad* s = c.create();
        // A null preset ends the whole test, since the checks that follow would dereference it.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTotalParticles(), c.total);
        EXPECT_FLOAT_EQ(s->getDuration(), c.duration);
        EXPECT_EQ(s->getEmitterMode(), kCCParticleModeGravity);
        EXPECT_FLOAT_EQ(s->getGravity().x, c.gravity.x);
        EXPECT_FLOAT_EQ(s->getGravity().y, c.gravity.y);
        EXPECT_FLOAT_EQ(s->getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(s->getSpeedVar(), c.speedVar);
        EXPECT_FLOAT_EQ(s->getRadialAccel(), c.radial);
        EXPECT_FLOAT_EQ(s->getRadialAccelVar(), c.radialVar);
        EXPECT_FLOAT_EQ(s->getTangentialAccel(), c.tangential);
        EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), c.tangentialVar);
        EXPECT_FLOAT_EQ(s->getAngle(), c.angle);
        EXPECT_FLOAT_EQ(s->getAngleVar(), c.angleVar);
        EXPECT_FLOAT_EQ(s->getPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(s->getPosition().y, c.position.y);
        EXPECT_FLOAT_EQ(s->getPosVar().x, c.posVar.x);
        EXPECT_FLOAT_EQ(s->getPosVar().y, c.posVar.y);
        EXPECT_FLOAT_EQ(s->getLife(), c.life);
        EXPECT_FLOAT_EQ(s->getLifeVar(), c.lifeVar);
        EXPECT_FLOAT_EQ(s->getStartSize(), c.startSize);
        EXPECT_FLOAT_EQ(s->getStartSizeVar(), c.startSizeVar);
        // No preset sets its own end size: all keep the constant that makes the end size equal the
        // start size.
        EXPECT_FLOAT_EQ(s->getEndSize(), kCCParticleStartSizeEqualToEndSize);
        // A relative tolerance is used because rates like 250 / 3 are not exact in float. For 7000
        // it allows 0.07.
        EXPECT_NEAR(s->getEmissionRate(), c.emissionRate, c.emissionRate * 1e-5f);
        expectColor(s->getStartColor(), c.startColor);
        expectColor(s->getStartColorVar(), c.startColorVar);
        expectColor(s->getEndColor(), c.endColor);
        expectColor(s->getEndColorVar(), c.endColorVar);
        EXPECT_EQ(s->isBlendAdditive(), c.additive);
        // Only the non-additive presets have their blend function checked against fixed values.
        if (!c.additive)
        {
            // The built-in image is decoded with premultiplied alpha.
            EXPECT_EQ(s->getBlendFunc().src, 1u);
            EXPECT_EQ(s->getBlendFunc().dst, 771u);
        }
        EXPECT_FLOAT_EQ(s->getStartSpin(), 0);
        EXPECT_FLOAT_EQ(s->getEndSpin(), 0);
        EXPECT_EQ(s->getPositionType(), kCCPositionTypeFree);
        EXPECT_FALSE(s->isAutoRemoveOnFinish());
        // All share the one cached texture.
        ASSERT_NE(s->getTexture(), nullptr);
        if (!shared)
        {
            shared = s->getTexture();
        }
        EXPECT_EQ(s->getTexture(), shared);
    }
    // The shared texture is cached under the key "__firePngData".
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("__firePngData"), shared);
}

TEST_F(ParticlePresets, ExplosionEmitsForATenthOfASecondOnly)
{
    CCParticleExplosion* explosion = CCParticleExplosion::create();
    ASSERT_NE(explosion, nullptr);
    // About 7000 a second.
    explosion->update(0.02f);
    EXPECT_NEAR(explosion->getParticleCount(), 140u, 2u);
    EXPECT_TRUE(explosion->isActive());
    explosion->update(0.1f);
    EXPECT_FALSE(explosion->isActive());
    const unsigned int emitted = explosion->getParticleCount();
    explosion->update(0.02f);
    EXPECT_LE(explosion->getParticleCount(), emitted);
}

TEST_F(ParticlePresets, TheBuiltInImageIsASoftWhiteDot)
{
    CCImage* image = new CCImage();
    // The embedded PNG bytes are decoded directly, without going through the texture cache.
    ASSERT_TRUE(image->initWithImageData(const_cast<unsigned char*>(kParticleDefaultTexturePng),
                                         static_cast<int>(kParticleDefaultTexturePngLength), CCImage::kFmtPng));
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 32);
    const unsigned char* pixels = image->getData();
    // Pixels are RGBA, 4 bytes each, in rows of 32. The alpha of (x, y) sits at byte (y * 32 + x)
    // * 4 + 3.
    auto alphaAt = [&](int x, int y) { return pixels[(y * 32 + x) * 4 + 3]; };
    // The alpha is strong at the centre, zero in the corner and near zero at the edge of the
    // middle row. It falls steadily from x = 16 to 22 to 28.
    EXPECT_NEAR(alphaAt(16, 16), 239, 3);
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_LE(alphaAt(31, 16), 2);
    EXPECT_GT(alphaAt(16, 16), alphaAt(22, 16));
    EXPECT_GT(alphaAt(22, 16), alphaAt(28, 16));
    image->release();
}

// The tool is run with python3 to write a fresh source under the test's root, and it must exit
// with 0. The output must match the checked-in source byte for byte. Both paths are wrapped in
// single quotes so spaces in them do not split the command.
TEST_F(ParticlePresets, RerunningTheTextureToolReproducesTheEmbeddedBytes)
{
    const std::string output = m_root + "/regenerated.cpp";
    const std::string command =
        std::string("python3 '") + LANTERN_PARTICLE_TEXTURE_TOOL + "' --source '" + output + "'";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(output), readFile(LANTERN_PARTICLE_TEXTURE_SOURCE));
}

// A fixed seed and 60 frames of 1/60 second make the fire's state repeatable. The frame read back
// is a 320 by 320 region starting at (160, 0).
TEST_F(ParticlePresets, ASeededFireMatchesItsReferenceAtFrame60)
{
    CCParticleFire* fire = CCParticleFire::create();
    ASSERT_NE(fire, nullptr);
    srand(2026);
    for (int i = 0; i < 60; ++i)
    {
        fire->update(1.0f / 60);
    }
    clearSurface();
    usePixelProjection();
    fire->visit();
    const lantern_test::RGBAImage frame = lantern_test::readPixels(160, 0, 320, 320);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "particles_fire_frame_60", 3));
}

}
