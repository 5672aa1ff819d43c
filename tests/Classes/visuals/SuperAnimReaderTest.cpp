/*
 * Tests SuperAnimReader::Read and the helpers around it on bytes that samBytes builds from SamFile
 * descriptions. The cases cover a golden file traced value by value, every truncation of it,
 * malformed headers, bounds on object copies, fixed-point negation and labels. The DrawWalk
 * fixture builds a SuperAnimMainDef by hand and drains NextDrawInfo at one cursor to check
 * interpolation and skipped objects. IncAnimFrameNum is run from both values of its end flag to
 * tell a written flag from an untouched one, and directoryOf and fileNameOf are checked with mixed
 * separators.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "SuperAnimDefMgr.h"
#include "SuperAnimReader.h"
#include "SuperAnimSpriteMgr.h"
#include "support/SamWriter.h"

using namespace SuperAnim;
using namespace lantern_test;

namespace {

// Read fills def and returns null when the bytes load, or a message when they are refused.
const char* read(const std::vector<uint8_t>& bytes, SuperAnimMainDef& def)
{
    return SuperAnimReader::Read(bytes.data(), bytes.size(), def);
}

SamMove moveOf(uint16_t id, int32_t tx, int32_t ty)
{
    SamMove move;
    move.word = id;
    move.tx = tx;
    move.ty = ty;
    return move;
}

// Two images, four frames: additions, a matrix move, a rotation with a long translation
// and a colour, a removal, an addition over a present object and two sections.
SamFile goldenFile()
{
    SamFile file;
    // Bounds are in twentieths of a pixel and truncate toward zero: -200 gives -10, 41 gives 2,
    // 4001 gives 200 and -4001 gives -200.
    file.frameRate = 24;
    file.x = -200;
    file.y = 41;
    file.width = 4001;
    file.height = -4001;
    SamImage body;
    body.name = "body";
    body.width = 40;
    body.height = 20;
    // Image matrices are 16.16 fixed point, also scaled by 1/20. a = 40 * 65536 gives 2.0, and b =
    // 10 * 65536, once negated, gives -0.5 at row 0 column 1. c gives 0.5 at row 1 column 0, and
    // tx 100 gives 5.
    body.a = 1310720 * 2;
    body.b = 655360;
    body.c = -655360;
    body.tx = 100;
    body.ty = -60;
    SamImage head;
    head.name = "head.jpg";
    head.width = 8;
    head.height = 6;
    file.images = {body, head};

    SamFrame f0;
    // 0xF800 sets high bits of the added word; the object is still id 2, showing image 1.
    f0.additions = {{1, 0}, {2 | 0xF800, 1}};
    SamMove matrix = moveOf(1, 200, -100);
    // Move matrices are 16.16 without the 1/20 scale: {2, 1, -1, 1} gives rows (2, -1) and (1, 1)
    // once b and c are negated. The translation (200, -100) / 20 gives (10, -5).
    matrix.matrix = SamMatrix{65536 * 2, 65536, -65536, 65536};
    f0.moves = {matrix};
    f0.label = "idle";

    SamFrame f1;
    SamMove turn = moveOf(2, 100000, -100000);
    // 1571 thousandths of a radian; the long form carries 100000, which reads as 5000.
    turn.rotation = 1571;
    turn.longTranslation = true;
    turn.color = SamColor{10, 20, 30, 40};
    f1.moves = {turn};

    SamFrame f2;
    // 7 names no present object, and the file still loads.
    f2.removals = {1, 7};
    f2.additions = {{3, 0}, {1500, 1}};
    f2.label = "walk";

    SamFrame f3;
    // Object 2 is added again while present: its colour is reset but its transform is kept.
    f3.additions = {{2, 1}};
    // 1500 moves as 476, which is not shown: read whole and dropped.
    SamMove lost = moveOf(1500, 5, 5);
    lost.matrix = SamMatrix{};
    lost.longTranslation = true;
    lost.color = SamColor{1, 2, 3, 4};
    f3.moves = {lost, moveOf(3, 40, 60)};
    file.frames = {f0, f1, f2, f3};
    return file;
}

// Object ids of a frame, in the order Read stored them.
std::vector<int> idsOf(const SuperAnimFrame& frame)
{
    std::vector<int> ids;
    for (const SuperAnimObject& obj : frame.objects)
    {
        ids.push_back(obj.objectId);
    }
    return ids;
}

// The translation column gets a looser tolerance, since its values reach 5000.
void expectRow(const SuperAnimTransform& t, int row, float a, float b, float c)
{
    EXPECT_NEAR(t.matrix.m[row][0], a, 1e-4) << "row " << row;
    EXPECT_NEAR(t.matrix.m[row][1], b, 1e-4) << "row " << row;
    EXPECT_NEAR(t.matrix.m[row][2], c, 1e-3) << "row " << row;
}

void expectColor(const Color& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

TEST(SuperAnimReader, ReadsTheGoldenFile)
{
    SuperAnimMainDef def;
    ASSERT_EQ(read(samBytes(goldenFile()), def), nullptr);
    EXPECT_EQ(def.frameRate, 24);
    EXPECT_EQ(def.boundsX, -10);
    EXPECT_EQ(def.boundsY, 2);
    EXPECT_EQ(def.boundsWidth, 200);
    EXPECT_EQ(def.boundsHeight, -200);
    EXPECT_EQ(def.firstFrame, 0);
    EXPECT_EQ(def.lastFrame, 3);

    ASSERT_EQ(def.images.size(), 2u);
    EXPECT_EQ(def.images[0].name, "body");
    EXPECT_EQ(def.images[0].width, 40);
    EXPECT_EQ(def.images[0].height, 20);
    expectRow(def.images[0].placement, 0, 2.0f, -0.5f, 5.0f);
    expectRow(def.images[0].placement, 1, 0.5f, 1.0f, -3.0f);
    EXPECT_EQ(def.images[1].name, "head.jpg");

    ASSERT_EQ(def.frames.size(), 4u);
    EXPECT_EQ(idsOf(def.frames[0]), (std::vector<int>{1, 2}));
    const SuperAnimObject& moved = def.frames[0].objects[0];
    EXPECT_EQ(moved.imageIndex, 0);
    expectRow(moved.transform, 0, 2.0f, -1.0f, 10.0f);
    expectRow(moved.transform, 1, 1.0f, 1.0f, -5.0f);
    expectColor(moved.color, 255, 255, 255, 255);
    // The high bits of an added word are not part of the id.
    EXPECT_EQ(def.frames[0].objects[1].imageIndex, 1);

    // Frame 1 carries both objects, with object 2 now turned.
    EXPECT_EQ(idsOf(def.frames[1]), (std::vector<int>{1, 2}));
    const SuperAnimObject& turned = def.frames[1].objects[1];
    const float theta = 1.571f;
    expectRow(turned.transform, 0, std::cos(theta), std::sin(theta), 5000.0f);
    expectRow(turned.transform, 1, -std::sin(theta), std::cos(theta), -5000.0f);
    expectColor(turned.color, 10, 20, 30, 40);
    // Carried unchanged from the frame before.
    expectRow(def.frames[1].objects[0].transform, 0, 2.0f, -1.0f, 10.0f);

    // Object 1 is removed, and 3 and 1500 follow 2; frame 3 keeps the same three.
    EXPECT_EQ(idsOf(def.frames[2]), (std::vector<int>{2, 3, 1500}));
    EXPECT_EQ(idsOf(def.frames[3]), (std::vector<int>{2, 3, 1500}));
    // Added again: colour back to opaque white, transform kept.
    const SuperAnimObject& readded = def.frames[3].objects[0];
    expectColor(readded.color, 255, 255, 255, 255);
    expectRow(readded.transform, 0, std::cos(theta), std::sin(theta), 5000.0f);
    // The move after the dropped record is read from the right place.
    expectRow(def.frames[3].objects[1].transform, 0, 1.0f, 0.0f, 2.0f);
    expectRow(def.frames[3].objects[1].transform, 1, 0.0f, 1.0f, 3.0f);
    // Object 1500 keeps the identity: the dropped move did not reach it.
    expectRow(def.frames[3].objects[2].transform, 0, 1.0f, 0.0f, 0.0f);

    // A section runs from its label to the frame before the next label; the last one runs to
    // lastFrame.
    ASSERT_EQ(def.labels.size(), 2u);
    EXPECT_EQ(def.labels[0].name, "idle");
    EXPECT_EQ(def.labels[0].firstFrame, 0);
    EXPECT_EQ(def.labels[0].lastFrame, 1);
    EXPECT_EQ(def.labels[1].name, "walk");
    EXPECT_EQ(def.labels[1].firstFrame, 2);
    EXPECT_EQ(def.labels[1].lastFrame, 3);
}

// Every cut of a file either fails at the header or loads, reading zeros past the cut
// (a cut after the version's first byte still reads version 1).
TEST(SuperAnimReader, EveryCutOfTheFileLoadsPastTheHeader)
{
    const std::vector<uint8_t> whole = samBytes(goldenFile());
    for (size_t size = 0; size < whole.size(); ++size)
    {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        SuperAnimMainDef def;
        const char* failure = read(cut, def);
        // Cuts of fewer than 5 bytes fail and every longer cut loads.
        EXPECT_EQ(failure == nullptr, size >= 5) << "cut at " << size;
        if (!failure)
        {
            // For every cut that loads, frames.size() equals lastFrame + 1, with the missing
            // frames read from zeros.
            EXPECT_EQ(def.frames.size(), static_cast<size_t>(def.lastFrame + 1)) << "cut at " << size;
        }
    }
}

struct BrokenCase
{
    const char* name;
    SamFile file;
    size_t cutAt;  // 0: whole
    bool loads;
};

// Frame 0 adds objects 0 to objects - 1, all showing image 0. frameCount declares more frames than
// are written, so the rest come from zeros, and each frame carries every object.
SamFile withObjectsOverFrames(int objects, int16_t frames)
{
    SamFile file;
    SamFrame first;
    for (int i = 0; i < objects; ++i)
    {
        first.additions.push_back({static_cast<uint16_t>(i), 0});
    }
    file.frames = {first};
    file.frameCount = frames;
    return file;
}

// The default bound lies at 64 * 16384 = 1,048,576 object copies. 32 * 32767 = 1,048,544 loads,
// while 33 * 32767 = 1,081,311 and 64 * 16385 = 1,048,640 are refused.
std::vector<BrokenCase> brokenCases()
{
    std::vector<BrokenCase> cases;
    SamFile magic;
    magic.magic = 0x2E53414E;
    cases.push_back({"wrong magic", magic, 0, false});
    SamFile version;
    version.version = 2;
    cases.push_back({"version 2", version, 0, false});
    SamFile images;
    images.imageCount = -1;
    cases.push_back({"image count with the top bit set", images, 0, false});
    SamFile frames;
    frames.frameCount = INT16_MIN;
    cases.push_back({"frame count with the top bit set", frames, 0, false});
    // A cut file of 32767 frames carrying every object it added: about 8.4 M copies.
    cases.push_back({"255 objects over 32767 frames", withObjectsOverFrames(255, 32767), 0, false});
    cases.push_back({"33 objects over 32767 frames", withObjectsOverFrames(33, 32767), 0, false});
    cases.push_back({"32 objects over 32767 frames", withObjectsOverFrames(32, 32767), 0, true});
    // A cut-scene of 64 parts for 2.3 minutes at 30 frames a second.
    cases.push_back({"64 objects over 4097 frames", withObjectsOverFrames(64, 4097), 0, true});
    cases.push_back({"64 objects over 16384 frames: every copy allowed", withObjectsOverFrames(64, 16384), 0, true});
    cases.push_back({"64 objects over 16385 frames: one frame past", withObjectsOverFrames(64, 16385), 0, false});
    SamFile empty;
    cases.push_back({"no frames", empty, 0, true});
    SamFile longName;
    SamImage image;
    image.name = std::string(300, 'x');
    longName.images = {image};
    // The cut at byte 100 falls inside the 300-character name: the rest reads as zeros and the
    // file still loads.
    cases.push_back({"a name cut short", longName, 100, true});
    return cases;
}

TEST(SuperAnimReader, BrokenFiles)
{
    for (const BrokenCase& c : brokenCases())
    {
        // A cutAt of 0 keeps the whole file.
        std::vector<uint8_t> bytes = samBytes(c.file);
        if (c.cutAt)
        {
            bytes.resize(c.cutAt);
        }
        SuperAnimMainDef def;
        EXPECT_EQ(read(bytes, def) == nullptr, c.loads) << c.name;
    }
}

// A caller may hold the reader to fewer copies; the client's own bound is the default.
TEST(SuperAnimReader, ACallersLimitRefusesWhatTheDefaultReads)
{
    const std::vector<uint8_t> scene = samBytes(withObjectsOverFrames(64, 4097));
    SuperAnimMainDef def;
    ASSERT_EQ(read(scene, def), nullptr);
    EXPECT_EQ(def.frames.size(), 4097u);
    EXPECT_EQ(def.frames.back().objects.size(), 64u);
    // The limit is 2^18 = 262,144 copies: 64 * 4097 = 262,208 is over it, while 64 * 4096 equals
    // it and loads.
    const size_t limit = size_t(1) << 18;
    EXPECT_STREQ(SuperAnimReader::Read(scene.data(), scene.size(), def, limit), "too many objects over its frames");
    const std::vector<uint8_t> atLimit = samBytes(withObjectsOverFrames(64, 4096));
    EXPECT_EQ(SuperAnimReader::Read(atLimit.data(), atLimit.size(), def, limit), nullptr);
}

TEST(SuperAnimReader, NegatesBAndCBeyondThirtyTwoBits)
{
    SamFile file;
    SamFrame frame;
    frame.additions = {{1, 0}};
    SamMove move = moveOf(1, 0, 0);
    // INT32_MIN negated does not fit in 32 bits; read as 16.16 it must come out as +32768.
    move.matrix = SamMatrix{0, INT32_MIN, INT32_MIN, 0};
    frame.moves = {move};
    file.frames = {frame};
    SamImage image;
    image.b = INT32_MIN;
    file.images = {image};
    SuperAnimMainDef def;
    ASSERT_EQ(read(samBytes(file), def), nullptr);
    EXPECT_FLOAT_EQ(def.frames[0].objects[0].transform.matrix.m[0][1], 32768.0f);
    EXPECT_FLOAT_EQ(def.frames[0].objects[0].transform.matrix.m[1][0], 32768.0f);
    // The image matrix also divides by 20: 32768 / 20.
    EXPECT_FLOAT_EQ(def.images[0].placement.matrix.m[0][1], 32768.0f / 20.0f);
}

TEST(SuperAnimReader, OneLabelRunsToTheLastFrameAndNoLabelGivesNoSection)
{
    SamFile file;
    file.frames.resize(5);
    file.frames[2].label = "tail";
    SuperAnimMainDef def;
    ASSERT_EQ(read(samBytes(file), def), nullptr);
    ASSERT_EQ(def.labels.size(), 1u);
    EXPECT_EQ(def.labels[0].firstFrame, 2);
    EXPECT_EQ(def.labels[0].lastFrame, 4);

    // Reading into the same def again leaves no label from the first read.
    file.frames[2].label.reset();
    ASSERT_EQ(read(samBytes(file), def), nullptr);
    EXPECT_TRUE(def.labels.empty());
}

// The draw walk over a definition built by hand.
class DrawWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Image 0 is 10 x 4, placed 1 to the right; image 1 is 2 x 2 with no placement offset.
        def.images.resize(2);
        def.images[0].width = 10;
        def.images[0].height = 4;
        def.images[0].placement.matrix.m[0][2] = 1;
        def.images[1].width = 2;
        def.images[1].height = 2;
        def.frames.resize(3);
        def.lastFrame = 2;
        // Object 3 shows image 7, which def lacks.
        def.frames[0].objects = {object(1, 0, 0, 0), object(2, 1, 0, 0), object(3, 7, 0, 0)};
        def.frames[1].objects = {object(1, 0, 10, 20), object(2, 0, 50, 50)};
        // Only object 1 lasts to frame 2.
        def.frames[2].objects = {object(1, 0, 30, 40)};
        def.frames[1].objects[0].color = Color(0, 100, 200, 50);
    }

    static SuperAnimObject object(int id, int image, float x, float y)
    {
        SuperAnimObject obj;
        obj.objectId = id;
        obj.imageIndex = image;
        obj.transform.matrix.m[0][2] = x;
        obj.transform.matrix.m[1][2] = y;
        obj.color = Color(255, 255, 255, 255);
        return obj;
    }

    std::vector<SuperAnimObjDrawInfo> walk(float cursor)
    {
        SuperAnimDrawWalk state;
        // NextDrawInfo yields one object per call from state and clears active once there are no
        // more.
        state.active = true;
        std::vector<SuperAnimObjDrawInfo> infos;
        SuperAnimObjDrawInfo info;
        while (NextDrawInfo(def, cursor, state, info))
        {
            infos.push_back(info);
        }
        EXPECT_FALSE(state.active);
        return infos;
    }

    SuperAnimMainDef def;
};

TEST_F(DrawWalk, InterpolatesTowardTheSameObjectAndImageOnly)
{
    const std::vector<SuperAnimObjDrawInfo> infos = walk(0.25f);
    // The third object names an image the file does not have: passed over.
    ASSERT_EQ(infos.size(), 2u);
    // Object 1 a quarter of the way to (10, 20), then its placement and half its image.
    expectRow(infos[0].transform, 0, 1, 0, 2.5f + 1 + 5);
    expectRow(infos[0].transform, 1, 0, 1, 5.0f + 2);
    // Colours move a quarter of the way too, truncated: red is 255 + 0.25 * (0 - 255) = 191.25,
    // giving 191, and alpha is 255 + 0.25 * (50 - 255) = 203.75, giving 203.
    expectColor(infos[0].color, 191, 216, 241, 203);
    // Object 2 changes image on the next frame: shown as it is.
    expectRow(infos[1].transform, 0, 1, 0, 1);
    // 1 is half of the 2 x 2 image; image 1 has no placement offset.
    expectRow(infos[1].transform, 1, 0, 1, 1);
}

TEST_F(DrawWalk, TheLastFrameIsNotInterpolatedAndOutsideFramesDrawNothing)
{
    // At 2.9 on the last frame there is no next frame to move toward: 30 from frame 2, plus
    // placement 1, plus half the width, 5.
    const std::vector<SuperAnimObjDrawInfo> last = walk(2.9f);
    ASSERT_EQ(last.size(), 1u);
    expectRow(last[0].transform, 0, 1, 0, 30 + 1 + 5);
    // 3.0 is past lastFrame 2.
    EXPECT_TRUE(walk(3.0f).empty());
    EXPECT_TRUE(walk(-0.5f).empty());
    EXPECT_TRUE(walk(1e30f).empty());
    EXPECT_TRUE(walk(NAN).empty());
    def.frames.clear();
    // No frames at all, so lastFrame is -1.
    def.lastFrame = -1;
    EXPECT_TRUE(walk(0.0f).empty());
}

struct StepCase
{
    float cursor;
    int first;
    int last;
    float dt;
    float expectedCursor;
    int hitEnd;  // -1: left alone
};

TEST(SuperAnimFrameStep, AdvancesClampsAndReportsTheEnd)
{
    // At 30 frames a second the cursor moves by dt * 30: 0.05 s is 1.5 frames, so 2.0 reaches 3.5.
    // The cursor is clamped to sectionFirst..sectionLast, so 5.5 + 1.5 = 7 stops at 6 with the
    // flag true. In these cases a move within one whole frame, such as 2.0 to 2.3 or 2.5 back to
    // 2.0, leaves the flag alone.
    const StepCase cases[] = {
        {2.0f, 2, 6, 0.01f, 2.3f, -1},      // within the frame
        {2.0f, 2, 6, 0.05f, 3.5f, 0},       // into the next frame
        {5.5f, 2, 6, 0.05f, 6.0f, 1},       // reaching the last frame
        {5.5f, 2, 6, 10.0f, 6.0f, 1},       // far past it
        {3.5f, 2, 6, -1.0f, 2.0f, 0},       // backwards: never before the first frame
        {2.5f, 2, 6, -1.0f, 2.0f, -1},
        {3.5f, 2, 6, INFINITY, 3.5f, -1},   // not finite: ignored
        {3.5f, 2, 6, NAN, 3.5f, -1},
        {0.0f, 0, 0, 0.05f, 0.0f, 1},       // one frame: over at the first whole frame
    };
    for (const StepCase& c : cases)
    {
        SuperAnimHandler handler;
        handler.valid = true;
        handler.frameRate = 30;
        handler.frameCursor = c.cursor;
        handler.sectionFirst = c.first;
        handler.sectionLast = c.last;
        // Run from both values of the flag: equal afterwards means it was written.
        SuperAnimHandler fromFalse = handler;
        SuperAnimHandler fromTrue = handler;
        bool flagFromFalse = false;
        bool flagFromTrue = true;
        IncAnimFrameNum(fromFalse, c.dt, flagFromFalse);
        IncAnimFrameNum(fromTrue, c.dt, flagFromTrue);
        EXPECT_FLOAT_EQ(fromFalse.frameCursor, c.expectedCursor) << c.cursor << " + " << c.dt;
        // -1 when the two runs disagree, which means the function left the flag as it found it.
        const int hitEnd = flagFromFalse == flagFromTrue ? flagFromFalse : -1;
        EXPECT_EQ(hitEnd, c.hitEnd) << c.cursor << " + " << c.dt;
    }
}

TEST(SuperAnimPaths, SplitsAtTheLastSlashOrBackslash)
{
    // Splits at whichever separator comes last; with no separator the directory is empty.
    EXPECT_EQ(directoryOf("anim/fx.sam"), "anim");
    EXPECT_EQ(directoryOf("anim\\fx.sam"), "anim");
    EXPECT_EQ(directoryOf("a\\b/c\\fx.sam"), "a\\b/c");
    EXPECT_EQ(directoryOf("fx.sam"), "");
    EXPECT_EQ(fileNameOf("a/b\\hero"), "hero");
    EXPECT_EQ(fileNameOf("hero.jpg"), "hero.jpg");
}

}
