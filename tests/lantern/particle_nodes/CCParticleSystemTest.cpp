/*
 * Tests CCParticleSystem and CCParticleSystemQuad simulation against an independent Replay of the
 * birth and movement rules, seeded from rand frame by frame. Further tests check closed-form
 * motion, position types, count limits, the bytes handed to the driver, blend rules and removal
 * during update. configure copies a Replay::Config into the engine's setters. RecordingSystem
 * captures each drawing position the simulation passes to updateQuadWithParticle, and
 * WatchedSystem reports its destruction through a flag. The ParticleSystem fixture supplies
 * textures with or without premultiplied alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ParticleTestFixture.h"
#include "base_nodes/CCNode.h"
#include "particle_nodes/CCParticleSystem.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "support/ParticleBuffers.h"
#include "textures/CCTextureCache.h"
#include "textures/CCTexture2D.h"

using namespace lantern;

namespace {

// One 60 Hz frame, about 0.01667 s.
const float kFrame = 1.0f / 60;

// The simulation written out again from its description, to replay a seeded system:
// the same draws of rand in the same order, the same steps.
class Replay
{
public:
    // Carries the same values configure passes to the engine; in Replay, mode 0 is gravity and any
    // other value is radius.
    struct Config
    {
        unsigned int total;
        float emissionRate;
        float duration;
        int mode;
        CCPoint source;
        CCPoint posVar;
        float life, lifeVar, angle, angleVar;
        float startSize, startSizeVar, endSize, endSizeVar;
        float startSpin, startSpinVar, endSpin, endSpinVar;
        ccColor4F startColor, startColorVar, endColor, endColorVar;
        CCPoint gravity;
        float speed, speedVar, radialAccel, radialAccelVar, tangentialAccel, tangentialAccelVar;
        float startRadius, startRadiusVar, endRadius, endRadiusVar, rotatePerSecond, rotatePerSecondVar;
    };

    struct Particle
    {
        float x, y;
        ccColor4F color, colorStep;
        float size, sizeStep, rotation, rotationStep, life;
        float vx, vy, radial, tangential;
        float angle, angleSpeed, radius, radiusStep;
    };

    explicit Replay(const Config& config)
        : m_config(config)
    {
    }

    // Emission comes before ageing, so a particle born in a step is aged and moved by the same dt.
    // At a rate of 90 and a frame of 1/60 s, the first step adds 0.01667 s against a cost of
    // 0.01111 s: one birth, with 0.00556 s carried over.
    void step(float dt)
    {
        if (m_active && m_config.emissionRate != 0)
        {
            const float rate = 1.0f / m_config.emissionRate;
            if (m_live.size() < m_config.total)
            {
                // Time only accumulates while there is room, so a full system does not bank births
                // for later.
                m_accumulator += dt;
            }
            // Strict comparison: an accumulator exactly equal to the cost waits a frame.
            while (m_live.size() < m_config.total && m_accumulator > rate)
            {
                m_live.push_back(born());
                m_accumulator -= rate;
            }
            // Elapsed time advances only while active; a duration of -1 emits indefinitely.
            m_elapsed += dt;
            if (m_config.duration != -1 && m_config.duration < m_elapsed)
            {
                m_active = false;
            }
        }
        // A dead particle is overwritten by the last one and i is not advanced, so the moved
        // particle is checked too. This ordering must match the engine's, because the test
        // compares particles index by index.
        size_t i = 0;
        while (i < m_live.size())
        {
            Particle& p = m_live[i];
            p.life -= dt;
            // Written as !(life > 0), so zero and NaN lives are removed too.
            if (!(p.life > 0))
            {
                p = m_live.back();
                m_live.pop_back();
                continue;
            }
            move(p, dt);
            ++i;
        }
    }

    const std::vector<Particle>& live() const { return m_live; }

private:
    // rand() over 2^31 lies in [0, 1) when rand tops out at 2^31 - 1, then maps to [-1, 1). Each
    // call consumes one draw, so the count and order of calls in born must match the engine.
    static float r() { return 2.0f * (static_cast<float>(rand()) / 2147483648.0f) - 1.0f; }

    static float clamp(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

    // Draw order: life, x, y, four start colour channels, four end colour channels, start size,
    // end size (only when the end size is not -1), start spin, end spin, angle, then the draws for
    // the mode.
    Particle born()
    {
        const Config& c = m_config;
        Particle p = {};
        p.life = c.life + c.lifeVar * r();
        // Life is clamped at 0 before it is used as a divisor below. Such a particle dies in the
        // ageing loop of the same step, so its infinite steps are never applied.
        p.life = p.life > 0 ? p.life : 0;
        // Positions are relative to the source position; the node's own position is not added.
        p.x = c.source.x + c.posVar.x * r();
        p.y = c.source.y + c.posVar.y * r();
        ccColor4F s, e;
        s.r = clamp(c.startColor.r + c.startColorVar.r * r());
        s.g = clamp(c.startColor.g + c.startColorVar.g * r());
        s.b = clamp(c.startColor.b + c.startColorVar.b * r());
        s.a = clamp(c.startColor.a + c.startColorVar.a * r());
        e.r = clamp(c.endColor.r + c.endColorVar.r * r());
        e.g = clamp(c.endColor.g + c.endColorVar.g * r());
        e.b = clamp(c.endColor.b + c.endColorVar.b * r());
        e.a = clamp(c.endColor.a + c.endColorVar.a * r());
        p.color = s;
        // The per-second change that reaches the end colour exactly at the end of life.
        p.colorStep = ccColor4F{(e.r - s.r) / p.life, (e.g - s.g) / p.life, (e.b - s.b) / p.life, (e.a - s.a) / p.life};
        float startSize = c.startSize + c.startSizeVar * r();
        startSize = startSize < 0 ? 0 : startSize;
        p.size = startSize;
        // With -1 the step stays 0, keeping the start size, and no end size is drawn.
        if (c.endSize != -1)
        {
            float endSize = c.endSize + c.endSizeVar * r();
            endSize = endSize < 0 ? 0 : endSize;
            p.sizeStep = (endSize - startSize) / p.life;
        }
        const float a = c.startSpin + c.startSpinVar * r();
        const float b = c.endSpin + c.endSpinVar * r();
        p.rotation = a;
        p.rotationStep = (b - a) / p.life;
        // Converts degrees to radians.
        const float theta = (c.angle + c.angleVar * r()) * 0.017453292f;
        if (c.mode == 0)
        {
            const float speed = c.speed + c.speedVar * r();
            p.vx = cosf(theta) * speed;
            p.vy = sinf(theta) * speed;
            p.radial = c.radialAccel + c.radialAccelVar * r();
            p.tangential = c.tangentialAccel + c.tangentialAccelVar * r();
            return p;
        }
        const float startRadius = c.startRadius + c.startRadiusVar * r();
        const float endRadius = c.endRadius + c.endRadiusVar * r();
        p.radius = startRadius;
        // Both radius draws happen even when the end radius is -1, which keeps later draws
        // aligned; the step is then 0.
        p.radiusStep = c.endRadius == -1 ? 0 : (endRadius - startRadius) / p.life;
        p.angle = theta;
        p.angleSpeed = (c.rotatePerSecond + c.rotatePerSecondVar * r()) * 0.017453292f;
        return p;
    }

    void move(Particle& p, float dt)
    {
        if (m_config.mode == 0)
        {
            float rx = 0, ry = 0;
            // A particle at the origin has no radial direction, so radial and tangential
            // acceleration are skipped rather than divided by a zero length.
            if (p.x != 0 || p.y != 0)
            {
                const float length = sqrtf(p.x * p.x + p.y * p.y);
                rx = p.x / length;
                ry = p.y / length;
            }
            // The tangential direction is the radial one turned a quarter turn: (-ry, rx).
            const float ax = rx * p.radial + -ry * p.tangential + m_config.gravity.x;
            const float ay = ry * p.radial + rx * p.tangential + m_config.gravity.y;
            // Velocity is updated before position, which the closed-form test below depends on.
            p.vx += ax * dt;
            p.vy += ay * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        }
        else
        {
            p.angle += p.angleSpeed * dt;
            p.radius += p.radiusStep * dt;
            // Radius mode sets the position directly from angle and radius, with both coordinates
            // negated.
            p.x = -cosf(p.angle) * p.radius;
            p.y = -sinf(p.angle) * p.radius;
        }
        p.color.r += p.colorStep.r * dt;
        p.color.g += p.colorStep.g * dt;
        p.color.b += p.colorStep.b * dt;
        p.color.a += p.colorStep.a * dt;
        // The size is floored at 0 instead of going negative.
        p.size = p.size + p.sizeStep * dt > 0 ? p.size + p.sizeStep * dt : 0;
        p.rotation += p.rotationStep * dt;
    }

    Config m_config;
    std::vector<Particle> m_live;
    float m_accumulator = 0;
    float m_elapsed = 0;
    bool m_active = true;
};

// Every variance is nonzero, so each draw affects the output and a misordered draw shows. Lives
// range over 0.2..1.0 s, and 90 births a second against a total of 60 lets the cap and deaths both
// occur within the 60 frames.
Replay::Config seededConfig(int mode)
{
    Replay::Config c = {};
    c.total = 60;
    c.emissionRate = 90;
    c.duration = -1;
    c.mode = mode;
    c.source = CCPoint(5, -3);
    c.posVar = CCPoint(20, 10);
    c.life = 0.6f;
    c.lifeVar = 0.4f;
    c.angle = 80;
    c.angleVar = 30;
    c.startSize = 12;
    c.startSizeVar = 4;
    c.endSize = 3;
    c.endSizeVar = 2;
    c.startSpin = 10;
    c.startSpinVar = 40;
    c.endSpin = 200;
    c.endSpinVar = 30;
    c.startColor = ccc4f(0.8f, 0.4f, 0.2f, 1.0f);
    c.startColorVar = ccc4f(0.2f, 0.2f, 0.2f, 0.1f);
    c.endColor = ccc4f(0.1f, 0.2f, 0.9f, 0.3f);
    c.endColorVar = ccc4f(0.1f, 0.1f, 0.1f, 0.2f);
    c.gravity = CCPoint(3, -50);
    c.speed = 120;
    c.speedVar = 30;
    c.radialAccel = -20;
    c.radialAccelVar = 10;
    c.tangentialAccel = 15;
    c.tangentialAccelVar = 5;
    c.startRadius = 80;
    c.startRadiusVar = 10;
    c.endRadius = 10;
    c.endRadiusVar = 5;
    c.rotatePerSecond = 90;
    c.rotatePerSecondVar = 45;
    return c;
}

// The total is not set here: callers create the system with config.total.
void configure(CCParticleSystem* s, const Replay::Config& c)
{
    s->setEmissionRate(c.emissionRate);
    s->setDuration(c.duration);
    s->setEmitterMode(c.mode);
    s->setSourcePosition(c.source);
    s->setPosVar(c.posVar);
    s->setLife(c.life);
    s->setLifeVar(c.lifeVar);
    s->setAngle(c.angle);
    s->setAngleVar(c.angleVar);
    s->setStartSize(c.startSize);
    s->setStartSizeVar(c.startSizeVar);
    s->setEndSize(c.endSize);
    s->setEndSizeVar(c.endSizeVar);
    s->setStartSpin(c.startSpin);
    s->setStartSpinVar(c.startSpinVar);
    s->setEndSpin(c.endSpin);
    s->setEndSpinVar(c.endSpinVar);
    s->setStartColor(c.startColor);
    s->setStartColorVar(c.startColorVar);
    s->setEndColor(c.endColor);
    s->setEndColorVar(c.endColorVar);
    s->setGravity(c.gravity);
    s->setSpeed(c.speed);
    s->setSpeedVar(c.speedVar);
    s->setRadialAccel(c.radialAccel);
    s->setRadialAccelVar(c.radialAccelVar);
    s->setTangentialAccel(c.tangentialAccel);
    s->setTangentialAccelVar(c.tangentialAccelVar);
    s->setStartRadius(c.startRadius);
    s->setStartRadiusVar(c.startRadiusVar);
    s->setEndRadius(c.endRadius);
    s->setEndRadiusVar(c.endRadiusVar);
    s->setRotatePerSecond(c.rotatePerSecond);
    s->setRotatePerSecondVar(c.rotatePerSecondVar);
}

// Records the drawing positions the simulation hands out.
class RecordingSystem : public CCParticleSystem
{
public:
    // Called once per live particle per update, so the vector grows by the live count each step.
    void updateQuadWithParticle(tCCParticle*, const CCPoint& position) override { positions.push_back(position); }
    std::vector<CCPoint> positions;
};

class ParticleSystem : public lantern_test::ParticleTest
{
protected:
    // Decoded PNG files carry premultiplied alpha; raw data does not. Autoreleased or cached.
    CCTexture2D* textureWith(bool premultiplied)
    {
        // Mid-grey 4x4 RGBA; only the alpha handling differs between the two paths.
        std::vector<uint8_t> rgba(4 * 4 * 4, 128);
        if (premultiplied)
        {
            writePngFile("premultiplied.png", 4, 4, rgba);
            // The texture comes from the shared cache, which owns it.
            CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("premultiplied.png");
            EXPECT_TRUE(texture && texture->hasPremultipliedAlpha());
            return texture;
        }
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_TRUE(texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        texture->autorelease();
        return texture;
    }
};

// Tells when it is destroyed.
class WatchedSystem : public CCParticleSystemQuad
{
public:
    // The flag must outlive the object; the constructor sets it true and the destructor sets it
    // false.
    explicit WatchedSystem(bool* alive)
        : m_alive(alive)
    {
        *m_alive = true;
    }
    ~WatchedSystem() override { *m_alive = false; }

private:
    bool* m_alive;
};

TEST_F(ParticleSystem, ASeededSystemMatchesAnIndependentReplay)
{
    for (int mode : {kCCParticleModeGravity, kCCParticleModeRadius})
    {
        SCOPED_TRACE(mode == 0 ? "gravity mode" : "radius mode");
        const Replay::Config config = seededConfig(mode);
        CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(config.total);
        ASSERT_NE(system, nullptr);
        configure(system, config);
        // Replay never sees the node position, so matching positions show the particle positions
        // exclude it.
        system->setPosition(CCPoint(100, 200));

        srand(20260);
        Replay replay(config);
        // Both draw from the one generator: each replays its frame from the same state.
        for (int frame = 1; frame <= 60; ++frame)
        {
            // Both are reseeded with the same value before their frame, so each consumes an
            // identical sequence whatever the other drew.
            const unsigned int seed = 1000u + frame;
            srand(seed);
            system->update(kFrame);
            srand(seed);
            replay.step(kFrame);
            // Only frames 1, 10 and 60 are compared; the rest just advance both.
            if (frame != 1 && frame != 10 && frame != 60)
            {
                continue;
            }
            SCOPED_TRACE(frame);
            // The counts must match before the index-by-index comparison, which relies on
            // identical removal order.
            ASSERT_EQ(system->getParticleCount(), replay.live().size());
            for (unsigned int i = 0; i < system->getParticleCount(); ++i)
            {
                const tCCParticle& p = system->getParticles()[i];
                const Replay::Particle& q = replay.live()[i];
                EXPECT_NEAR(p.position.x, q.x, 1e-3f);
                EXPECT_NEAR(p.position.y, q.y, 1e-3f);
                EXPECT_NEAR(p.color.r, q.color.r, 1e-5f);
                EXPECT_NEAR(p.color.g, q.color.g, 1e-5f);
                EXPECT_NEAR(p.color.b, q.color.b, 1e-5f);
                EXPECT_NEAR(p.color.a, q.color.a, 1e-5f);
                EXPECT_NEAR(p.size, q.size, 1e-4f);
                EXPECT_NEAR(p.rotation, q.rotation, 1e-3f);
            }
        }
        // More than 10 live particles at the end, so the comparison covered real work.
        EXPECT_GT(system->getParticleCount(), 10u);
    }
}

TEST_F(ParticleSystem, GravityWithoutVarianceFollowsTheClosedForm)
{
    CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(1);
    system->setEmissionRate(1000);
    system->setDuration(-1);
    // A life of 100 keeps the single particle alive through all 60 steps, and the radial and
    // tangential accelerations stay 0.
    system->setLife(100);
    system->setSpeed(30);
    system->setAngle(0);
    system->setGravity(CCPoint(0, -10));
    system->setEndSize(-1);
    system->setStartSize(8);
    const int steps = 60;
    for (int i = 0; i < steps; ++i)
    {
        system->update(kFrame);
    }
    ASSERT_EQ(system->getParticleCount(), 1u);
    const tCCParticle& p = system->getParticles()[0];
    // Velocity first, then position, every step.
    EXPECT_NEAR(p.position.x, 30 * kFrame * steps, 1e-3f);
    // With velocity updated first, after n steps y = g·dt²·n(n+1)/2. For n = 60 and dt = 1/60 that
    // is -10 · 61/120, about -5.083, and x is 30 · 1 = 30.
    EXPECT_NEAR(p.position.y, -10 * kFrame * kFrame * steps * (steps + 1) / 2, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -10 * kFrame * steps, 1e-4f);
    EXPECT_FLOAT_EQ(p.size, 8);
}

TEST_F(ParticleSystem, RadiusModeWithoutVarianceFollowsTheClosedForm)
{
    CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(1);
    system->setEmitterMode(kCCParticleModeRadius);
    system->setEmissionRate(1000);
    system->setDuration(-1);
    system->setLife(2);
    system->setAngle(30);
    system->setStartRadius(100);
    system->setEndRadius(20);
    system->setRotatePerSecond(90);
    const int steps = 45;
    for (int i = 0; i < steps; ++i)
    {
        system->update(kFrame);
    }
    ASSERT_EQ(system->getParticleCount(), 1u);
    const tCCParticle& p = system->getParticles()[0];
    const float t = steps * kFrame;
    // The radius changes by (20 - 100) / 2 = -40 per second: at t = 0.75 s it is 70, and the angle
    // is 30° + 67.5° = 97.5°.
    const float radius = 100 + (20 - 100) / 2.0f * t;
    const float angle = 30 * 0.017453292f + 90 * 0.017453292f * t;
    EXPECT_NEAR(p.orbitRadius, radius, 1e-3f);
    EXPECT_NEAR(p.position.x, -cosf(angle) * radius, 1e-2f);
    EXPECT_NEAR(p.position.y, -sinf(angle) * radius, 1e-2f);
}

struct PositionTypeCase
{
    tCCPositionType type;
    // Drawing x of the particle after the emitter moved by +20, then after the parent moved by +50.
    float afterEmitterMoved;
    float afterParentMoved;
};

TEST_F(ParticleSystem, PositionTypesKeepParticlesInTheWorldTheParentOrTheEmitter)
{
    // The parent starts at 100 and the emitter at 10. Free keeps particles in the world, so both
    // moves show (-20, then -70). Relative follows the parent but not the emitter (-20, then -20).
    // Grouped follows both (0, 0).
    const PositionTypeCase cases[] = {
        {kCCPositionTypeFree, -20, -70},
        {kCCPositionTypeRelative, -20, -20},
        {kCCPositionTypeGrouped, 0, 0},
    };
    for (const PositionTypeCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        CCNode* parent = CCNode::create();
        parent->setPosition(CCPoint(100, 0));
        RecordingSystem* system = new RecordingSystem();
        // Initialised by hand because RecordingSystem has no factory; autoreleased after, so the
        // parent holds it.
        ASSERT_TRUE(system->initWithTotalParticles(1));
        system->autorelease();
        parent->addChild(system);
        system->setPosition(CCPoint(10, 0));
        system->setPositionType(c.type);
        system->setEmissionRate(1000);
        system->setDuration(-1);
        system->setLife(100);

        system->update(kFrame);
        system->setPosition(CCPoint(30, 0));
        system->update(kFrame);
        parent->setPosition(CCPoint(150, 0));
        system->update(kFrame);

        // One particle and three updates: one recorded position each.
        ASSERT_EQ(system->positions.size(), 3u);
        EXPECT_NEAR(system->positions[0].x, 0, 1e-4f);
        EXPECT_NEAR(system->positions[1].x, c.afterEmitterMoved, 1e-4f);
        EXPECT_NEAR(system->positions[2].x, c.afterParentMoved, 1e-4f);
    }
}

TEST_F(ParticleSystem, ResetRetiresEveryLiveParticleAndRestartsEmission)
{
    CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(10);
    system->setEmissionRate(10);
    // About five particles are emitted in the half second; a life of 100 keeps them alive, so only
    // the reset can clear them.
    system->setDuration(0.5f);
    system->setLife(100);
    for (int i = 0; i < 60; ++i)
    {
        system->update(kFrame);
    }
    ASSERT_FALSE(system->isActive());
    const unsigned int before = system->getParticleCount();
    ASSERT_GT(before, 0u);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_FLOAT_EQ(system->getElapsedTime(), 0);
    system->update(kFrame);
    // At most the one particle born in the first frame after the reset, so the earlier ones were
    // retired.
    EXPECT_LE(system->getParticleCount(), 1u);
}

TEST_F(ParticleSystem, APlainSystemNeverCountsPastItsRecords)
{
    CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(10);
    system->setEmissionRate(10000);
    system->setDuration(-1);
    system->setLife(100);
    // A plain system cannot grow past the 10 records it allocated, so every larger count is
    // ignored.
    for (unsigned int count : {11u, 16385u, 4294967295u})
    {
        system->setTotalParticles(count);
        EXPECT_EQ(system->getTotalParticles(), 10u);
    }
    system->setTotalParticles(4);
    EXPECT_EQ(system->getTotalParticles(), 4u);
    // 10,000 a second allows about 166 births in a frame; the count stops at 4.
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 4u);
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSystem, InitWithTotalParticlesRefusesCountsBeyondTheIndicesAndKeepsTheSystem)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(10);
    ASSERT_NE(system, nullptr);
    for (unsigned int count : {16385u, 4294967295u})
    {
        // A refused init leaves the running system, its total and its allocation intact.
        EXPECT_FALSE(system->initWithTotalParticles(count));
        EXPECT_EQ(system->getTotalParticles(), 10u);
        EXPECT_EQ(system->getAllocatedParticles(), 10u);
        system->setTotalParticles(count);
        EXPECT_EQ(system->getTotalParticles(), 10u);
    }
    EXPECT_EQ(CCParticleSystemQuad::createWithTotalParticles(16385), nullptr);
    EXPECT_NE(CCParticleSystemQuad::createWithTotalParticles(16384), nullptr);
}

TEST_F(ParticleSystem, RaisingTheQuadSystemCountWipesAndLoweringKeepsTheStorage)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(20);
    system->setEmissionRate(1000);
    system->setDuration(-1);
    system->setLife(100);
    system->update(kFrame);
    ASSERT_GT(system->getParticleCount(), 0u);

    // Lowering keeps the 20 allocated records.
    system->setTotalParticles(10);
    EXPECT_EQ(system->getAllocatedParticles(), 20u);
    EXPECT_EQ(system->getTotalParticles(), 10u);

    // Raising reallocates to 50 and empties the system, but emission stays active.
    system->setTotalParticles(50);
    EXPECT_EQ(system->getAllocatedParticles(), 50u);
    EXPECT_EQ(system->getTotalParticles(), 50u);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    for (int i = 0; i < 10; ++i)
    {
        system->update(kFrame);
    }
    // Ten frames at 1000 a second allow about 166 births, capped at 50.
    EXPECT_EQ(system->getParticleCount(), 50u);
}

// Each step gives the driver the quads the next draw reads, its whole count's room: a system
// made or grown gives it none before its next step (a count grown to 16,384 copied 1.5 MiB
// of quads into the driver that were never drawn), its indices from the start.
TEST_F(ParticleSystem, AQuadSystemGivesTheDriverItsQuadsAtEachStepNotWhenMadeOrGrown)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(1000);
    system->setEmissionRate(1000);
    system->setDuration(-1);
    system->setLife(100);
    const unsigned long long quad = sizeof(ccV3F_C4B_T2F_Quad);
    // Six indices per quad: two triangles over four vertices.
    const unsigned long long indices = 6 * sizeof(GLushort);
    const struct
    {
        const char* name;
        void (*change)(CCParticleSystemQuad*);
        unsigned long long quads;
        unsigned long long indices;
    } steps[] = {
        {"made", [](CCParticleSystemQuad*) {}, 0, 1000 * indices},
        {"stepped", [](CCParticleSystemQuad* s) { s->update(kFrame); }, 1000 * quad, 1000 * indices},
        {"grown", [](CCParticleSystemQuad* s) { s->setTotalParticles(4000); }, 0, 4000 * indices},
        {"stepped again", [](CCParticleSystemQuad* s) { s->update(kFrame); }, 4000 * quad, 4000 * indices},
        {"lowered", [](CCParticleSystemQuad* s) { s->setTotalParticles(10); }, 4000 * quad, 4000 * indices},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change(system);
        const lantern_test::ParticleBufferBytes bytes = lantern_test::particleBufferBytes(system);
        EXPECT_EQ(step.quads, bytes.driverQuads);
        EXPECT_EQ(step.indices, bytes.driverIndices);
    }
}

// Lowered below what is live, a system counts and copies no more quads than its new total
// (its buffers are sized by it), whether the next step comes from an update or a script.
TEST_F(ParticleSystem, LoweringTheCountBelowWhatIsLiveCopiesOnlyWhatFits)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(64);
    system->setEmissionRate(100000);
    system->setDuration(-1);
    system->setLife(100);
    system->update(kFrame);
    system->update(kFrame);
    ASSERT_EQ(system->getParticleCount(), 64u);

    // The count drops from 64 live to 4; postStep and draw then run with more live particles than
    // the new total.
    system->setTotalParticles(4);
    system->postStep();
    system->draw();
    for (int i = 0; i < 3; ++i)
    {
        system->update(kFrame);
        system->postStep();
    }
    EXPECT_LE(system->getParticleCount(), 4u);
}

struct BlendCase
{
    const char* what;
    bool texture;
    bool premultiplied;
    ccBlendFunc before;
    bool additive;
    ccBlendFunc expected;
};

TEST_F(ParticleSystem, BlendRules)
{
    // Additive gives the pair 770/1 whatever the earlier pair. Otherwise the result depends on the
    // texture: 1/771 without one, 770/771 with straight alpha, 1/771 with premultiplied alpha.
    const BlendCase cases[] = {
        {"additive", false, false, {1, 771}, true, {770, 1}},
        {"normal without texture", false, false, {770, 1}, false, {1, 771}},
        {"normal, straight alpha", true, false, {770, 1}, false, {770, 771}},
        {"normal, premultiplied", true, true, {770, 1}, false, {1, 771}},
    };
    for (const BlendCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(1);
        system->setBlendFunc(c.before);
        if (c.texture)
        {
            CCTexture2D* texture = textureWith(c.premultiplied);
            ASSERT_NE(texture, nullptr);
            system->setTexture(texture);
        }
        system->setBlendAdditive(c.additive);
        EXPECT_EQ(system->getBlendFunc().src, c.expected.src);
        EXPECT_EQ(system->getBlendFunc().dst, c.expected.dst);
        EXPECT_EQ(system->isBlendAdditive(), c.additive);
    }
}

TEST_F(ParticleSystem, ATextureOnTheDefaultBlendSwitchesToAlphaBlendOrPremultipliedColours)
{
    for (bool premultiplied : {false, true})
    {
        SCOPED_TRACE(premultiplied);
        CCParticleSystem* system = CCParticleSystem::createWithTotalParticles(1);
        // The system keeps its default blend, so setTexture alone chooses the pair and
        // opacityModifyRGB from the texture's alpha.
        CCTexture2D* texture = textureWith(premultiplied);
        ASSERT_NE(texture, nullptr);
        system->setTexture(texture);
        EXPECT_EQ(system->getOpacityModifyRGB(), premultiplied);
        EXPECT_EQ(system->getBlendFunc().src, premultiplied ? 1u : 770u);
        EXPECT_EQ(system->getBlendFunc().dst, 771u);
    }
}

TEST_F(ParticleSystem, AutoRemovalMayDestroyTheSystemInsideItsOwnUpdate)
{
    bool alive = false;
    CCNode* parent = new CCNode();
    // Entered so the child runs and its scheduled updates reach it through tick.
    parent->onEnter();
    {
        CCParticleSystemQuad* system = new WatchedSystem(&alive);
        ASSERT_TRUE(system->initWithTotalParticles(5));
        system->setEmissionRate(1000);
        // Emission stops after 0.01 s and every particle is dead about 0.1 s later; 30 frames,
        // about 0.5 s, is ample for auto-removal to trigger.
        system->setDuration(0.01f);
        system->setLife(0.1f);
        system->setAutoRemoveOnFinish(true);
        parent->addChild(system);
        // The parent holds the last reference.
        system->release();
    }
    for (int i = 0; i < 30 && alive; ++i)
    {
        tick(kFrame);
    }
    EXPECT_FALSE(alive);
    // The system removed itself from the parent while its update was running.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // One more frame after the destruction has to pass harmlessly.
    tick(kFrame);
    parent->onExit();
    parent->release();
}

}
