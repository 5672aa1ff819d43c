// N moving 26 x 37 sprites from one texture on a 640 x 960 headless surface, a fixed 1/60 s
// a frame, in three scenes: all under one sprite batch node, all unbatched, and raw GL
// drawing the same quads with one draw call and no engine (the reference). The engine
// scenes run through the director's frame (scheduler, actions, scene visit, present); the
// sprites move in a scheduled update. Every frame ends with the surface's present, as in
// the client: it waits until the previous frame is drawn, so a frame's time is the steady
// rate of frames, the main thread's work overlapping the driver's drawing of the last one.
//
// Per frame: wall time from frame start to the end of present (the reported iteration
// time), the main thread's work (wall and thread CPU time; its update part up to the scene
// visit and the visit itself, which holds quad building and GL command submission), the
// wait in present, the draw calls, and the heap allocations: the main thread's own, those
// the GL driver made on the main thread (inside the GL and EGL calls), and the whole
// process's (driver threads included). Counters give the median and the 95th
// percentile over the measured frames; the context holds the GL renderer and the thread
// count.
//
// BM_UploadPattern draws the raw scene with each way of uploading its vertices (orphaning
// the buffer, a sub-data write into a buffer kept at its size, a ring of such buffers,
// mapping through the OES entry point); the atlas and the raw reference use the best.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BenchClocks.h"
#include "BenchScene.h"
#include "HeadlessEngine.h"
#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace lantern;
using lantern_bench::frameClock;
using lantern_bench::kFixedDt;
using lantern_bench::kSurfaceHeight;
using lantern_bench::kSurfaceWidth;

namespace {

const int kSpriteWidth = 26;
const int kSpriteHeight = 37;
const int kWarmUpFrames = 30;
const int kMeasuredFrames = 120;
const char* const kTextureKey = "bench-sprite-26x37";
const unsigned int kSeed = 20240601;
// Raw pixels load as straight alpha, so the sprites would blend with GL_SRC_ALPHA; the
// game's images load premultiplied and blend as the raw reference does, which llvmpipe
// shades a few per cent faster.
const ccBlendFunc kPremultipliedBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

using lantern_bench::percentile;
using lantern_bench::threadCpuSeconds;
using lantern_bench::wallSeconds;

// One frame's measurements, in seconds.
struct FrameSample
{
    double start = 0;
    double frame = 0;
    double engineWall = 0;
    double engineCpu = 0;
    double update = 0;
    double visit = 0;
    double present = 0;
    double draws = 0;
    double threadAllocations = 0;
    double driverAllocations = 0;
    double processAllocations = 0;
};

void reportSamples(benchmark::State& state, const std::vector<FrameSample>& samples)
{
    struct Column
    {
        const char* name;
        double FrameSample::*field;
        double scale;
    };
    const Column columns[] = {
        {"frame_ms", &FrameSample::frame, 1e3},           {"engine_wall_ms", &FrameSample::engineWall, 1e3},
        {"engine_cpu_ms", &FrameSample::engineCpu, 1e3},  {"update_ms", &FrameSample::update, 1e3},
        {"visit_ms", &FrameSample::visit, 1e3},           {"present_ms", &FrameSample::present, 1e3},
        {"draw_calls", &FrameSample::draws, 1.0},         {"allocs_main_thread", &FrameSample::threadAllocations, 1.0},
        {"allocs_driver_main_thread", &FrameSample::driverAllocations, 1.0},
        {"allocs_process", &FrameSample::processAllocations, 1.0},
    };
    for (const Column& column : columns)
    {
        std::vector<double> values;
        for (const FrameSample& sample : samples)
        {
            values.push_back(sample.*column.field * column.scale);
        }
        lantern_bench::reportSpread(state, column.name, values);
    }
    state.counters["frames"] = static_cast<double>(samples.size());
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

// Where a sprite is and where it goes; bounces off the surface edges.
struct Motion
{
    float x, y, vx, vy;

    void step(float dt)
    {
        x += vx * dt;
        y += vy * dt;
        if (x < 0 || x > kSurfaceWidth)
        {
            vx = -vx;
            x = std::min(std::max(x, 0.0f), static_cast<float>(kSurfaceWidth));
        }
        if (y < 0 || y > kSurfaceHeight)
        {
            vy = -vy;
            y = std::min(std::max(y, 0.0f), static_cast<float>(kSurfaceHeight));
        }
    }
};

std::vector<Motion> startingMotions(int count)
{
    srand(kSeed);
    std::vector<Motion> motions(count);
    for (Motion& m : motions)
    {
        m.x = static_cast<float>(rand() % kSurfaceWidth);
        m.y = static_cast<float>(rand() % kSurfaceHeight);
        m.vx = static_cast<float>(rand() % 201 - 100);
        m.vy = static_cast<float>(rand() % 201 - 100);
    }
    return motions;
}

// The sprite image: a frame with a diagonal and opaque, premultiplied pixels.
std::vector<unsigned char> spritePixels()
{
    std::vector<unsigned char> pixels(kSpriteWidth * kSpriteHeight * 4);
    for (int y = 0; y < kSpriteHeight; ++y)
    {
        for (int x = 0; x < kSpriteWidth; ++x)
        {
            unsigned char* p = &pixels[(y * kSpriteWidth + x) * 4];
            const bool edge = x == 0 || y == 0 || x == kSpriteWidth - 1 || y == kSpriteHeight - 1 || x == y;
            p[0] = static_cast<unsigned char>(edge ? 255 : 40 + x * 6);
            p[1] = static_cast<unsigned char>(edge ? 255 : 40 + y * 5);
            p[2] = 160;
            p[3] = 255;
        }
    }
    return pixels;
}

CCTexture2D* spriteTexture()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey(kTextureKey))
    {
        return texture;
    }
    std::vector<unsigned char> pixels = spritePixels();
    CCImage* image = new CCImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, kSpriteWidth,
                             kSpriteHeight, 8);
    CCTexture2D* texture = cache->addUIImage(image, kTextureKey);
    image->release();
    return texture;
}

// The shared headless engine, with this benchmark's own context; the driver, loaded with
// the context, has its allocations counted apart from the engine's.
bool startEngine()
{
    if (!lantern_bench::startHeadlessEngine())
    {
        return false;
    }
    static const bool separated = lantern_bench::separateDriverAllocations();
    (void)separated;
    static const bool contextAdded = (benchmark::AddCustomContext("warm_up_frames", std::to_string(kWarmUpFrames)), true);
    (void)contextAdded;
    return true;
}

// Records when the visit of the running scene starts and ends, and its draw calls; the
// present follows the visit.
typedef lantern_bench::CountingScene TimedScene;

// Moves the sprites in the scheduler's update.
class SpriteMover : public CCNode
{
public:
    static SpriteMover* create(std::vector<CCSprite*> sprites, std::vector<Motion> motions)
    {
        SpriteMover* mover = new SpriteMover();
        mover->init();
        mover->m_sprites = std::move(sprites);
        mover->m_motions = std::move(motions);
        mover->scheduleUpdate();
        mover->autorelease();
        return mover;
    }

    void update(float dt) override
    {
        for (size_t i = 0; i < m_sprites.size(); ++i)
        {
            m_motions[i].step(dt);
            m_sprites[i]->setPosition(CCPoint(m_motions[i].x, m_motions[i].y));
        }
    }

private:
    // Held by their parent in the scene.
    std::vector<CCSprite*> m_sprites;
    std::vector<Motion> m_motions;
};

// Runs one frame, present included, and returns when it was presented.
template <typename Frame>
FrameSample timedFrame(Frame frame)
{
    FrameSample sample;
    const unsigned long long threadAllocationsBefore = lantern_bench::threadAllocations();
    const unsigned long long driverAllocationsBefore = lantern_bench::threadDriverAllocations();
    const unsigned long long processAllocationsBefore = lantern_bench::processAllocations();
    sample.start = wallSeconds();
    const double cpuStart = threadCpuSeconds();
    frame();
    sample.engineCpu = threadCpuSeconds() - cpuStart;
    sample.frame = wallSeconds() - sample.start;
    const unsigned long long driverAllocations = lantern_bench::threadDriverAllocations() - driverAllocationsBefore;
    sample.driverAllocations = static_cast<double>(driverAllocations);
    sample.threadAllocations =
        static_cast<double>(lantern_bench::threadAllocations() - threadAllocationsBefore - driverAllocations);
    sample.processAllocations = static_cast<double>(lantern_bench::processAllocations() - processAllocationsBefore);
    return sample;
}

// Fills in the split of a frame whose scene visit ran from visitStart to visitEnd and
// whose present followed.
void splitFrame(FrameSample& sample, double visitStart, double visitEnd)
{
    sample.update = visitStart - sample.start;
    sample.visit = visitEnd - visitStart;
    sample.present = sample.start + sample.frame - visitEnd;
    sample.engineWall = visitEnd - sample.start;
}

FrameSample engineFrame(TimedScene* scene)
{
    frameClock().advance();
    FrameSample sample = timedFrame([] { CCDirector::sharedDirector()->mainLoop(); });
    splitFrame(sample, scene->visitStart, scene->visitEnd);
    sample.draws = scene->draws;
    return sample;
}

// A sprite batch node or a plain node to hold the sprites.
CCNode* spriteParent(CCTexture2D* texture, int count, bool batched)
{
    if (!batched)
    {
        return CCNode::create();
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, count);
    batch->setBlendFunc(kPremultipliedBlend);
    return batch;
}

void runEngineScene(benchmark::State& state, bool batched)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    CCTexture2D* texture = spriteTexture();
    TimedScene* scene = lantern_bench::createScene<TimedScene>();
    CCNode* parent = spriteParent(texture, count, batched);
    scene->addChild(parent);

    std::vector<Motion> motions = startingMotions(count);
    std::vector<CCSprite*> sprites;
    for (const Motion& m : motions)
    {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setPosition(CCPoint(m.x, m.y));
        sprite->setBlendFunc(kPremultipliedBlend);
        parent->addChild(sprite);
        sprites.push_back(sprite);
    }
    scene->addChild(SpriteMover::create(std::move(sprites), std::move(motions)));
    lantern_bench::showScene(scene);

    const std::vector<FrameSample> samples = lantern_bench::measureFrames(state, kWarmUpFrames, [scene] { return engineFrame(scene); });
    reportSamples(state, samples);

    // The next scene frees these sprites at its first frame.
    lantern_bench::clearScene(frameClock());
}

void BM_SpritesBatched(benchmark::State& state)
{
    runEngineScene(state, true);
}

void BM_SpritesUnbatched(benchmark::State& state)
{
    runEngineScene(state, false);
}

// Ways of writing a frame's vertices into GL buffers.
enum class UploadPattern
{
    // glBufferData(NULL) to let the driver hand out new storage, then glBufferSubData.
    Orphan,
    // glBufferSubData into one buffer kept at its size.
    SubData,
    // glBufferSubData into the next of a few buffers kept at their size.
    Ring,
    // glMapBufferOES of one buffer kept at its size, then a copy.
    Mapped,
    // glMapBufferOES of the next of a few buffers kept at their size, then a copy.
    RingMapped,
};

const char* const kUploadPatternNames[] = {"orphan", "sub_data", "ring", "mapped", "ring_mapped"};
const int kUploadPatternCount = 5;
const int kRingBuffers = static_cast<int>(CCTextureAtlas::kVertexBufferRing);

// What the atlas does. On Mesa the patterns that keep their buffers write as fast as each
// other, but a single buffer makes the upload wait for the previous frame still drawing
// from it, and orphaning allocates new storage in the driver every frame.
const UploadPattern kBestUploadPattern = UploadPattern::RingMapped;

void presentFrame()
{
    CCEGLView::sharedOpenGLView()->swapBuffers();
}

// The same quads as the engine builds, drawn straight from a vertex buffer.
class RawQuadRenderer
{
public:
    RawQuadRenderer(int count, UploadPattern pattern)
        : m_quads(count), m_motions(startingMotions(count)), m_pattern(pattern)
    {
        m_program = lantern_bench::linkQuadProgram();
        m_mvp = glGetUniformLocation(m_program, "u_mvp");

        std::vector<GLushort> indices(count * 6);
        for (int i = 0; i < count; ++i)
        {
            const GLushort first = static_cast<GLushort>(i * 4);
            const GLushort quad[6] = {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 1)};
            std::copy(quad, quad + 6, &indices[i * 6]);
        }
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
        glGenBuffers(kRingBuffers, m_vertexBuffers);
        for (GLuint buffer : m_vertexBuffers)
        {
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferData(GL_ARRAY_BUFFER, quadBytes(), nullptr, GL_DYNAMIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        const std::vector<unsigned char> pixels = spritePixels();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSpriteWidth, kSpriteHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());

        const ccColor4B white = {255, 255, 255, 255};
        for (ccV3F_C4B_T2F_Quad& quad : m_quads)
        {
            quad.bl = {{0, 0, 0}, white, {0, 1}};
            quad.br = {{0, 0, 0}, white, {1, 1}};
            quad.tl = {{0, 0, 0}, white, {0, 0}};
            quad.tr = {{0, 0, 0}, white, {1, 0}};
        }
    }

    ~RawQuadRenderer()
    {
        glDeleteTextures(1, &m_texture);
        glDeleteBuffers(1, &m_indexBuffer);
        glDeleteBuffers(kRingBuffers, m_vertexBuffers);
        glDeleteProgram(m_program);
    }

    RawQuadRenderer(const RawQuadRenderer&) = delete;
    RawQuadRenderer& operator=(const RawQuadRenderer&) = delete;

    FrameSample frame()
    {
        double drawStart = 0;
        double drawEnd = 0;
        FrameSample sample = timedFrame([&] {
            moveQuads();
            drawStart = wallSeconds();
            draw();
            drawEnd = wallSeconds();
            presentFrame();
        });
        splitFrame(sample, drawStart, drawEnd);
        sample.draws = 1;
        return sample;
    }

private:
    GLsizeiptr quadBytes() const
    {
        return static_cast<GLsizeiptr>(m_quads.size() * sizeof(ccV3F_C4B_T2F_Quad));
    }

    void upload()
    {
        const GLsizeiptr bytes = quadBytes();
        if (m_pattern == UploadPattern::Ring || m_pattern == UploadPattern::RingMapped)
        {
            m_nextBuffer = (m_nextBuffer + 1) % kRingBuffers;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffers[m_nextBuffer]);
        switch (m_pattern)
        {
        case UploadPattern::Orphan:
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_quads.data());
            break;
        case UploadPattern::SubData:
        case UploadPattern::Ring:
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_quads.data());
            break;
        case UploadPattern::Mapped:
        case UploadPattern::RingMapped:
            if (void* mapped = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES))
            {
                memcpy(mapped, m_quads.data(), static_cast<size_t>(bytes));
                glUnmapBufferOES(GL_ARRAY_BUFFER);
            }
            break;
        }
    }

    void moveQuads()
    {
        const float halfWidth = kSpriteWidth * 0.5f;
        const float halfHeight = kSpriteHeight * 0.5f;
        for (size_t i = 0; i < m_quads.size(); ++i)
        {
            Motion& m = m_motions[i];
            m.step(static_cast<float>(kFixedDt));
            ccV3F_C4B_T2F_Quad& quad = m_quads[i];
            const float left = m.x - halfWidth, right = m.x + halfWidth;
            const float bottom = m.y - halfHeight, top = m.y + halfHeight;
            quad.bl.vertices = {left, bottom, 0};
            quad.br.vertices = {right, bottom, 0};
            quad.tl.vertices = {left, top, 0};
            quad.tr.vertices = {right, top, 0};
        }
    }

    void draw()
    {
        lantern_bench::beginRawQuadFrame(m_program, m_mvp, m_texture);
        upload();
        lantern_bench::pointQuadAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    std::vector<ccV3F_C4B_T2F_Quad> m_quads;
    std::vector<Motion> m_motions;
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_indexBuffer = 0;
    GLuint m_vertexBuffers[kRingBuffers] = {};
    int m_nextBuffer = 0;
    GLuint m_texture = 0;
    UploadPattern m_pattern;
};

void runRawScene(benchmark::State& state, int count, UploadPattern pattern)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    {
        RawQuadRenderer renderer(count, pattern);
        const std::vector<FrameSample> samples =
            lantern_bench::measureFrames(state, kWarmUpFrames, [&renderer] { return renderer.frame(); });
        reportSamples(state, samples);
    }
    lantern_bench::restoreEngineGLState();
}

void BM_SpritesRawGL(benchmark::State& state)
{
    runRawScene(state, static_cast<int>(state.range(0)), kBestUploadPattern);
}

void BM_UploadPattern(benchmark::State& state)
{
    const int pattern = static_cast<int>(state.range(1));
    state.SetLabel(kUploadPatternNames[pattern]);
    runRawScene(state, static_cast<int>(state.range(0)), static_cast<UploadPattern>(pattern));
}

void sceneSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(5000)->Arg(10000);
    b->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}

BENCHMARK(BM_SpritesBatched)->Apply(sceneSizes);
BENCHMARK(BM_SpritesUnbatched)->Apply(sceneSizes);
BENCHMARK(BM_SpritesRawGL)->Apply(sceneSizes);
BENCHMARK(BM_UploadPattern)
    ->ArgsProduct({{10000}, benchmark::CreateDenseRange(0, kUploadPatternCount - 1, 1)})
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The engine starts before the run so that the context printed first names the renderer.
int main(int argc, char** argv)
{
    return lantern_bench::runBenchmarksWithEngine(argc, argv, "bench_sprites", startEngine);
}
