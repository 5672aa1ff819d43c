// Live particles on a 640 x 960 headless surface, a fixed 1/60 s a frame, through the
// director's frame (scheduler, particle updates, scene visit, buffer swap): emitters of 1000
// small (4-point) particles each, self-drawn (one draw call per emitter) or under one
// particle batch node (one draw call), and the Fire preset as shipped. Beside them, raw GL
// moves the same number of quads with the same gravity step, writes them and draws them with
// one draw call and no engine: the floor the engine's figure is read against.
//
// Per frame: wall time to glFinish (the reported iteration time), the director's frame on
// the main thread (wall and thread CPU time), the draw calls, and the live particles; the
// engine CPU time divided by the live particles gives ns per particle. Counters give the
// median and the 95th percentile over the measured frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchClocks.h"
#include "BenchScene.h"
#include "HeadlessEngine.h"
#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleDefaultTexture.h"
#include "particle_nodes/CCParticleFire.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace lantern;
using lantern_bench::frameClock;
using lantern_bench::kFixedDt;
using lantern_bench::kSurfaceHeight;
using lantern_bench::kSurfaceWidth;

using lantern_bench::threadCpuSeconds;
using lantern_bench::wallSeconds;

namespace {

// Longer than a particle's life: the emitters are full when the measurement starts.
const int kWarmUpFrames = 90;
// Each benchmark iteration is one frame, so a run yields this many frame samples once the warm-up
// frames have run.
const int kMeasuredFrames = 120;
// Shared by the engine emitters and the raw loop so both move the same particles; also the divisor
// that turns a benchmark's particle count into emitters, so 5000 gives 5 and 16000 gives 16.
const unsigned int kParticlesPerEmitter = 1000;
const float kParticleLife = 1.0f;
const float kParticleSize = 4.0f;
// Points per second squared; negative pulls down, and the raw step adds kGravity * dt to each
// vertical velocity per frame.
const float kGravity = -60.0f;

// Kept as a double so the live count goes through the same median reporting as the times.
struct FrameSample : lantern_bench::FrameTimes
{
    double live = 0;
};

// ns per live particle is engine CPU time over live particles: 2 ms over 10000 particles gives
// 2e-3 * 1e9 / 1e4 = 200 ns; a frame with no live particles records 0 instead of dividing by zero.
void reportSamples(benchmark::State& state, const std::vector<FrameSample>& samples)
{
    lantern_bench::reportFrameTimes(state, samples);
    std::vector<double> perParticle, live;
    for (const FrameSample& s : samples)
    {
        perParticle.push_back(s.live > 0 ? s.engineCpu * 1e9 / s.live : 0);
        live.push_back(s.live);
    }
    lantern_bench::reportMedian(state, "ns_per_live_particle", perParticle);
    lantern_bench::reportMedian(state, "live_particles", live);
    // Reads the median frame counter written above and sets 1 when it is at most 1000 / 60 ≈ 16.67
    // ms, one frame at 60 Hz.
    state.counters["within_16_7_ms"] = state.counters["frame_ms_median"] <= 1000.0 / 60.0 ? 1 : 0;
}

bool startEngine()
{
    if (!lantern_bench::startHeadlessEngine())
    {
        return false;
    }
    // A function-local static runs its initializer once, so the context entry is added once even
    // though main and every benchmark call startEngine; the comma expression makes the call and
    // yields true.
    static const bool contextAdded = (benchmark::AddCustomContext("particles_per_emitter", std::to_string(kParticlesPerEmitter)), true);
    (void)contextAdded;
    return true;
}

// Counts the draws and the live particles of the emitters it holds after each visit.
class TimedScene : public lantern_bench::CountingScene
{
public:
    static TimedScene* create() { return lantern_bench::createScene<TimedScene>(); }

    void visit() override
    {
        CountingScene::visit();
        // Reset each visit, so live holds the count of the latest frame only.
        live = 0;
        for (CCParticleSystem* emitter : emitters)
        {
            live += emitter->getParticleCount();
        }
    }

    // Held by the scene tree.
    std::vector<CCParticleSystem*> emitters;
    unsigned int live = 0;
};

FrameSample engineFrame(TimedScene* scene)
{
    FrameSample sample;
    // Overwrites only the FrameTimes part of the sample; draws and live come from the scene's last
    // visit, which ran inside this frame.
    static_cast<lantern_bench::FrameTimes&>(sample) = lantern_bench::runDirectorFrame(frameClock(), true);
    sample.draws = scene->draws;
    sample.live = scene->live;
    return sample;
}

// Small particles, spread over the surface by the emitter positions.
CCParticleSystemQuad* smallEmitter(int index)
{
    CCParticleSystemQuad* emitter = CCParticleSystemQuad::createWithTotalParticles(kParticlesPerEmitter);
    emitter->setTexture(getDefaultTexture());
    emitter->setDuration(kCCParticleDurationInfinity);
    emitter->setLife(kParticleLife);
    // 1000 / 1.0 * 1.2 = 1200 particles a second, a fifth more than dying after one second frees,
    // so each emitter stays at its 1000-particle limit.
    emitter->setEmissionRate(kParticlesPerEmitter / kParticleLife * 1.2f);
    emitter->setStartSize(kParticleSize);
    emitter->setEndSize(kCCParticleStartSizeEqualToEndSize);
    emitter->setAngle(90);
    emitter->setAngleVar(60);
    emitter->setSpeed(90);
    emitter->setSpeedVar(30);
    emitter->setGravity(CCPoint(0, kGravity));
    emitter->setPosVar(CCPoint(20, 20));
    emitter->setStartColor(ccc4f(1, 0.8f, 0.4f, 1));
    emitter->setEndColor(ccc4f(0.4f, 0.4f, 1, 0.5f));
    // (index * 97) % (width - 80) lies in 0 .. width - 81, so x stays within 40 .. width - 41; y
    // keeps an 80-point margin the same way.
    emitter->setPosition(CCPoint(static_cast<float>(40 + (index * 97) % (kSurfaceWidth - 80)),
                                 static_cast<float>(80 + (index * 211) % (kSurfaceHeight - 160))));
    return emitter;
}

void runScene(benchmark::State& state, TimedScene* scene)
{
    // Reseeds the C generator before each scene so every run starts from the same random sequence.
    srand(20261212);
    lantern_bench::showScene(scene);
    const std::vector<FrameSample> samples = lantern_bench::measureFrames(state, kWarmUpFrames, [scene] { return engineFrame(scene); });
    reportSamples(state, samples);
    lantern_bench::clearScene(frameClock());
}

void BM_ParticlesSelfDrawn(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    TimedScene* scene = TimedScene::create();
    // Integer division: the counts used here are whole thousands, one emitter per 1000 particles.
    const int emitters = static_cast<int>(state.range(0) / kParticlesPerEmitter);
    for (int i = 0; i < emitters; ++i)
    {
        CCParticleSystemQuad* emitter = smallEmitter(i);
        scene->addChild(emitter);
        scene->emitters.push_back(emitter);
    }
    runScene(state, scene);
}

void BM_ParticlesBatched(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    TimedScene* scene = TimedScene::create();
    const int emitters = static_cast<int>(state.range(0) / kParticlesPerEmitter);
    // Capacity of one quad per particle across every emitter the batch will hold.
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(getDefaultTexture(), state.range(0));
    scene->addChild(batch);
    for (int i = 0; i < emitters; ++i)
    {
        CCParticleSystemQuad* emitter = smallEmitter(i);
        // Under the batch node the emitters are drawn by it in one call instead of each drawing
        // itself.
        batch->addChild(emitter);
        scene->emitters.push_back(emitter);
    }
    runScene(state, scene);
}

void BM_ParticlesFirePreset(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    TimedScene* scene = TimedScene::create();
    // The preset keeps its own particle count, so this benchmark takes no range argument and is
    // registered without particleCounts.
    CCParticleFire* fire = CCParticleFire::create();
    scene->addChild(fire);
    scene->emitters.push_back(fire);
    runScene(state, scene);
}

// The particles' floor: positions and velocities stepped with gravity, colours faded, quads
// written and drawn in one call, with the same texture and blend function.
class RawParticles
{
public:
    struct Particle
    {
        float x, y, vx, vy, life;
    };

    explicit RawParticles(int count)
        : m_particles(count)
        , m_quads(count)
    {
        m_program = lantern_bench::linkQuadProgram();
        m_mvp = glGetUniformLocation(m_program, "u_mvp");

        // Six indices per quad; 16-bit indices reach vertex 65535, so with 4 vertices a quad at
        // most 16384 quads fit, and the largest count, 16000, uses 64000 vertices.
        std::vector<GLushort> indices(static_cast<size_t>(count) * 6);
        CCTextureAtlas::fillQuadIndices(indices.data(), static_cast<unsigned int>(count));
        // m_buffers[0] holds the vertices rewritten each frame, m_buffers[1] the fixed indices.
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        srand(20261212);
        for (size_t i = 0; i < m_particles.size(); ++i)
        {
            respawn(m_particles[i], static_cast<int>(i / kParticlesPerEmitter));
            // Overrides respawn's full life with a random one in 0 .. 0.999 s so the particles do
            // not all expire on the same frame.
            m_particles[i].life = kParticleLife * (rand() % 1000) / 1000.0f;
            ccV3F_C4B_T2F_Quad& q = m_quads[i];
            // Texture coordinates never change, so they are set once here; step rewrites only
            // positions and colours.
            q.bl.texCoords = {0, 1};
            q.br.texCoords = {1, 1};
            q.tl.texCoords = {0, 0};
            q.tr.texCoords = {1, 0};
        }
    }

    ~RawParticles()
    {
        glDeleteBuffers(2, m_buffers);
        glDeleteProgram(m_program);
    }

    RawParticles(const RawParticles&) = delete;
    RawParticles& operator=(const RawParticles&) = delete;

    FrameSample frame()
    {
        FrameSample sample;
        const double start = wallSeconds();
        const double cpuStart = threadCpuSeconds();
        step(static_cast<float>(kFixedDt));
        draw();
        // Both engine times stop before glFinish, so they cover stepping and command submission;
        // frame also includes waiting for the GPU to finish drawing.
        sample.engineWall = wallSeconds() - start;
        sample.engineCpu = threadCpuSeconds() - cpuStart;
        glFinish();
        sample.frame = wallSeconds() - start;
        sample.draws = 1;
        // Dead particles respawn at once, so every particle is live every frame.
        sample.live = static_cast<double>(m_particles.size());
        return sample;
    }

private:
    static void respawn(Particle& p, int emitter)
    {
        // 2 * rand() / RAND_MAX - 1 spans -1 .. 1, giving 90 ± 60 degrees, turned into radians by
        // π / 180; speed, position spread and emitter placement repeat smallEmitter's settings.
        const float angle = (90 + 60 * (2.0f * rand() / RAND_MAX - 1)) * 0.017453292f;
        const float speed = 90 + 30 * (2.0f * rand() / RAND_MAX - 1);
        p.x = static_cast<float>(40 + (emitter * 97) % (kSurfaceWidth - 80)) + 20 * (2.0f * rand() / RAND_MAX - 1);
        p.y = static_cast<float>(80 + (emitter * 211) % (kSurfaceHeight - 160)) + 20 * (2.0f * rand() / RAND_MAX - 1);
        p.vx = cosf(angle) * speed;
        p.vy = sinf(angle) * speed;
        p.life = kParticleLife;
    }

    void step(float dt)
    {
        const float h = kParticleSize * 0.5f;
        for (size_t i = 0; i < m_particles.size(); ++i)
        {
            Particle& p = m_particles[i];
            p.life -= dt;
            // Respawning before the move lets a particle that died this frame move and be drawn at
            // its new start in the same frame.
            if (p.life <= 0)
            {
                respawn(p, static_cast<int>(i / kParticlesPerEmitter));
            }
            p.vy += kGravity * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            // Fade goes from 1 at spawn to 0 at death: at life 0.5 the colour is (127, 100, 177,
            // 255), and a new particle is (255, 200, 100, 255).
            const float fade = p.life / kParticleLife;
            const ccColor4B color = {static_cast<GLubyte>(255 * fade), static_cast<GLubyte>(200 * fade),
                                     static_cast<GLubyte>(100 + 155 * (1 - fade)), static_cast<GLubyte>(255)};
            ccV3F_C4B_T2F_Quad& q = m_quads[i];
            q.bl.vertices = {p.x - h, p.y - h, 0};
            q.br.vertices = {p.x + h, p.y - h, 0};
            q.tl.vertices = {p.x - h, p.y + h, 0};
            q.tr.vertices = {p.x + h, p.y + h, 0};
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
        }
    }

    void draw()
    {
        lantern_bench::beginRawQuadFrame(m_program, m_mvp, getDefaultTexture()->getName());
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(m_quads.size() * sizeof(ccV3F_C4B_T2F_Quad));
        // Reallocating the storage with no data before the sub-data write lets the driver avoid
        // waiting on the buffer the previous frame drew from.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_quads.data());
        lantern_bench::pointQuadAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Submits the commands without waiting; frame waits with glFinish after taking the engine
        // times.
        glFlush();
    }

    std::vector<Particle> m_particles;
    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_buffers[2] = {0, 0};
};

void BM_ParticlesRawGL(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    {
        RawParticles raw(static_cast<int>(state.range(0)));
        const std::vector<FrameSample> samples =
            lantern_bench::measureFrames(state, kWarmUpFrames, [&raw] { return raw.frame(); });
        reportSamples(state, samples);
    }
    lantern_bench::restoreEngineGLState();
}

void particleCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(5000)->Arg(10000)->Arg(16000);
    // Manual time makes the reported iteration time the per-frame time measureFrames records
    // rather than the loop's own timing.
    b->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}

BENCHMARK(BM_ParticlesSelfDrawn)->Apply(particleCounts);
BENCHMARK(BM_ParticlesBatched)->Apply(particleCounts);
BENCHMARK(BM_ParticlesRawGL)->Apply(particleCounts);
BENCHMARK(BM_ParticlesFirePreset)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Passes startEngine so the engine starts before the benchmarks run.
    return lantern_bench::runBenchmarksWithEngine(argc, argv, "bench_particles", startEngine);
}
