// N animated .sam characters of 12 objects each (written by the test writer: 24 frames of
// 12 moving, turning objects, interpolated between frames, one 26 x 37 image) on a
// 640 x 960 headless surface at a fixed 1/30 s a frame, through the director's frame
// (scheduler, the nodes' updates, scene visit, present). The reference is the same number
// of quads as plain unbatched sprites (12 per character) moved by one scheduled update:
// the engine's cost of drawing those quads one by one without the animation.
//
// Per frame: wall time to the end of present, the main thread's CPU time and the draw
// calls (median and 95th percentile). fit_per_frame estimates how many characters fit in a
// 1/30 s frame at that size: N x 33.3 ms / the median frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchClocks.h"
#include "BenchScene.h"
#include "HeadlessEngine.h"
#include "CCDirector.h"
#include "SamWriter.h"
#include "SuperAnimNode.h"
#include "SuperAnimReader.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

const int kPartWidth = 26;
const int kPartHeight = 37;
const int kObjects = 12;
const int kFrames = 24;
const double kFixedDt = 1.0 / 30.0;
const double kFrameBudgetMs = 1000.0 / 30.0;
const int kWarmUpFrames = 20;
const int kMeasuredFrames = 90;
const unsigned int kSeed = 20261213;

using lantern_bench::kSurfaceHeight;
using lantern_bench::kSurfaceWidth;

typedef lantern_bench::FrameTimes FrameSample;

CCFixedStepClock& frameClock()
{
    static CCFixedStepClock clock(kFixedDt);
    return clock;
}

CCTexture2D* partTexture()
{
    std::vector<unsigned char> pixels(kPartWidth * kPartHeight * 4);
    for (int i = 0; i < kPartWidth * kPartHeight; ++i)
    {
        pixels[i * 4] = static_cast<unsigned char>(60 + i % 190);
        pixels[i * 4 + 1] = 120;
        pixels[i * 4 + 2] = static_cast<unsigned char>(200 - i % 150);
        pixels[i * 4 + 3] = 255;
    }
    CCImage* image = new CCImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, kPartWidth,
                             kPartHeight, 8);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, "bench-sam-part");
    image->release();
    return texture;
}

// The character: every object moves and turns on every frame, so each frame draws each
// object interpolated toward the next.
std::string writeCharacter()
{
    lantern_test::SamFile file;
    file.frameRate = 24;
    file.width = 200 * 20;
    file.height = 200 * 20;
    lantern_test::SamImage part;
    part.name = "part.png";
    part.width = kPartWidth;
    part.height = kPartHeight;
    file.images = {part};
    for (int f = 0; f < kFrames; ++f)
    {
        lantern_test::SamFrame frame;
        for (int o = 0; o < kObjects; ++o)
        {
            if (f == 0)
            {
                frame.additions.push_back({static_cast<uint16_t>(o), 0});
            }
            lantern_test::SamMove move;
            move.word = static_cast<uint16_t>(o);
            move.rotation = static_cast<int16_t>((f * 260 + o * 520) % 6283);
            move.tx = 20 * (40 + 10 * o + f);
            move.ty = 20 * (100 + 40 * ((o + f) % 4));
            frame.moves.push_back(move);
        }
        if (f == 0)
        {
            frame.label = "walk";
        }
        file.frames.push_back(frame);
    }
    const std::string path = (std::filesystem::temp_directory_path() / "bench-character.sam").string();
    lantern_test::writeSamFile(path, file);
    return path;
}

bool startEngine()
{
    if (!lantern_bench::startHeadlessEngine(frameClock()))
    {
        return false;
    }
    static const bool framed = (CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                                    CCSpriteFrame::createWithTexture(partTexture(), CCRect(0, 0, kPartWidth, kPartHeight)),
                                    "part.png"),
                                true);
    return framed;
}

typedef lantern_bench::CountingScene CountingScene;

// Moves the reference sprites in the scheduler's update, as the characters animate.
class SpriteMover : public CCNode
{
public:
    static SpriteMover* create(std::vector<CCSprite*> sprites)
    {
        SpriteMover* mover = new SpriteMover();
        mover->init();
        mover->m_sprites = std::move(sprites);
        mover->scheduleUpdate();
        mover->autorelease();
        return mover;
    }

    void update(float dt) override
    {
        m_time += dt;
        for (size_t i = 0; i < m_sprites.size(); ++i)
        {
            m_sprites[i]->setRotation(m_time * 90.0f + static_cast<float>(i));
        }
    }

private:
    std::vector<CCSprite*> m_sprites;
    float m_time = 0;
};

// The frame is the director's, present included.
FrameSample frame(const CountingScene* scene)
{
    FrameSample sample = lantern_bench::runDirectorFrame(frameClock(), false);
    sample.draws = scene->draws;
    return sample;
}

void measure(benchmark::State& state, CountingScene* scene, int characters)
{
    lantern_bench::showScene(scene);
    const std::vector<FrameSample> samples = lantern_bench::measureFrames(state, kWarmUpFrames, [scene] { return frame(scene); });
    lantern_bench::reportFrameTimes(state, samples);
    state.counters["characters"] = characters;
    state.counters["fit_per_frame"] = characters * kFrameBudgetMs / state.counters["frame_ms_median"];
    lantern_bench::clearScene(frameClock());
}

void BM_SuperAnimCharacters(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    static const std::string path = writeCharacter();
    const int count = static_cast<int>(state.range(0));
    srand(kSeed);
    CountingScene* scene = lantern_bench::createScene<CountingScene>();
    for (int i = 0; i < count; ++i)
    {
        SuperAnim::SuperAnimNode* node = SuperAnim::SuperAnimNode::create(path, i, nullptr);
        if (!node)
        {
            state.SkipWithError("the character did not load");
            return;
        }
        node->PlaySection("walk", true);
        node->update(static_cast<float>(rand() % 1000) / 1000.0f);
        node->setPosition(CCPoint(static_cast<float>(rand() % kSurfaceWidth), static_cast<float>(rand() % kSurfaceHeight)));
        scene->addChild(node);
    }
    measure(state, scene, count);
}

void BM_SpritesReference(benchmark::State& state)
{
    if (!startEngine())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    srand(kSeed);
    CountingScene* scene = lantern_bench::createScene<CountingScene>();
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->textureForKey("bench-sam-part");
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < count * kObjects; ++i)
    {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setPosition(CCPoint(static_cast<float>(rand() % kSurfaceWidth), static_cast<float>(rand() % kSurfaceHeight)));
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    scene->addChild(SpriteMover::create(std::move(sprites)));
    measure(state, scene, count);
}

// A cut-scene of 64 parts over the frames asked, read from its bytes: 4,097 frames, and
// 16,384 frames (2^20 copies, the reader's bound).
void BM_SuperAnimLongSceneRead(benchmark::State& state)
{
    const int parts = 64;
    lantern_test::SamFile file;
    lantern_test::SamFrame first;
    for (int i = 0; i < parts; ++i)
    {
        first.additions.push_back({static_cast<uint16_t>(i), 0});
    }
    file.frames.resize(static_cast<size_t>(state.range(0)));
    file.frames[0] = first;
    const std::vector<uint8_t> bytes = lantern_test::samBytes(file);
    size_t copies = 0;
    for (auto _ : state)
    {
        SuperAnim::SuperAnimMainDef def;
        if (SuperAnim::SuperAnimReader::Read(bytes.data(), bytes.size(), def))
        {
            state.SkipWithError("the scene was refused");
            return;
        }
        copies = def.frames.size() * parts;
        benchmark::DoNotOptimize(def);
    }
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["copies_MiB"] = static_cast<double>(copies * sizeof(SuperAnim::SuperAnimObject)) / (1 << 20);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(500)->Arg(1000);
    b->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}

BENCHMARK(BM_SuperAnimCharacters)->Apply(sizes);
BENCHMARK(BM_SpritesReference)->Apply(sizes);
BENCHMARK(BM_SuperAnimLongSceneRead)->Arg(4097)->Arg(16384)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
