/*
 * Tests the shared director on the SceneTest fixture: its default services and values, how its
 * setters retain or delete what they replace, conversion between UI and GL coordinates, its class
 * type hash, and how the need-encrypt flag switches descrambling of files read through
 * CCFileUtils. Most tests work on the director the fixture hands out. The purge tests check that
 * the next sharedDirector call builds a new director with new services. TemporaryFile and
 * readThroughFileUtils give the descrambling tests a real file on disk to read back.
 */
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCAccelerometer.h"
#include "support/SceneTestFixture.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;

namespace {

class DirectorTest : public lantern_test::SceneTest
{
};

TEST_F(DirectorTest, SharedDirectorStartsWithItsServices)
{
    CCDirector* first = director();
    EXPECT_EQ(first, CCDirector::sharedDirector());
    ASSERT_NE(first->getScheduler(), nullptr);
    ASSERT_NE(first->getActionManager(), nullptr);
    EXPECT_EQ(first->getContentScaleFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(first->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(first->getTotalFrames(), 0u);
    EXPECT_EQ(first->getWinSize().width, 480);
    // Without a view nothing is visible.
    EXPECT_TRUE(first->getVisibleSize().equals(CCSizeZero));
    EXPECT_TRUE(first->getVisibleOrigin().equals(CCPointZero));
    EXPECT_NE(first->getTouchDispatcher(), nullptr);
    EXPECT_TRUE(first->getTouchDispatcher()->isDispatchEvents());
    EXPECT_NE(first->getKeypadDispatcher(), nullptr);
    EXPECT_NE(first->getAccelerometer(), nullptr);
    EXPECT_EQ(first->getRunningScene(), nullptr);
    EXPECT_EQ(first->getOpenGLView(), nullptr);
    EXPECT_FALSE(first->isPaused());
    EXPECT_FALSE(first->isNeedEncrypt());
    // The default projection is the 3D perspective.
    EXPECT_EQ(first->getProjection(), kCCDirectorProjection3D);
}

// The log must hold the action's step before the probe's update, so the action manager is updated
// ahead of a target registered at INT_MIN, the smallest priority value an int can hold.
TEST_F(DirectorTest, ActionManagerRunsBeforeTheMostUrgentOtherUpdate)
{
    struct Probe : CCObject
    {
        std::vector<std::string>* log;
        std::string name;
        void update(float) override { log->push_back(name); }
    };
    std::vector<std::string> log;
    Probe probe;
    probe.log = &log;
    probe.name = "most urgent";
    scheduler()->scheduleUpdateForTarget(&probe, INT_MIN, false);
    // Re-registering the manager keeps its first, lower, place.
    scheduler()->scheduleUpdateForTarget(actionManager(), 0, false);

    struct Step : CCAction
    {
        std::vector<std::string>* log;
        void step(float) override { log->push_back("action"); }
        bool isDone() override { return false; }
    };
    // The action is created with new, and the manager takes its own reference in addAction, so
    // release leaves the manager as its only owner.
    auto* step = new Step();
    step->log = &log;
    CCNode* node = CCNode::create();
    actionManager()->addAction(step, node, false);
    step->release();

    tick(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"action", "most urgent"}));
    // The probe is a stack object, so it must leave the scheduler before the test returns.
    scheduler()->unscheduleUpdateForTarget(&probe);
}

TEST_F(DirectorTest, PurgeBuildsAFreshDirectorNextTime)
{
    CCDirector* old = director();
    CCScheduler* oldScheduler = old->getScheduler();
    // The extra reference keeps the old scheduler alive through the purge, so its count can be
    // read afterwards.
    oldScheduler->retain();

    old->purgeDirector();
    CCDirector* fresh = CCDirector::sharedDirector();

    EXPECT_NE(fresh->getScheduler(), oldScheduler);
    // One reference left means the purge dropped the director's own reference and kept only the
    // test's.
    EXPECT_EQ(oldScheduler->retainCount(), 1u);
    oldScheduler->release();
}

TEST_F(DirectorTest, ReplacingServicesRetainsTheNewOnes)
{
    // Objects made with new start at a retain count of 1; the director's reference brings each to
    // 2. Setting the same scheduler twice must not retain it twice.
    auto* scheduler = new CCScheduler();
    auto* manager = new CCActionManager();
    CCScheduler* original = director()->getScheduler();
    original->retain();

    director()->setScheduler(scheduler);
    director()->setScheduler(scheduler);
    director()->setActionManager(manager);

    EXPECT_EQ(scheduler->retainCount(), 2u);
    EXPECT_EQ(manager->retainCount(), 2u);
    // Replacing the original scheduler released the director's reference to it, leaving only the
    // test's.
    EXPECT_EQ(original->retainCount(), 1u);
    // The original is put back before the references are dropped, so the fixture ends with the
    // director's own scheduler.
    director()->setScheduler(original);
    original->release();
    scheduler->release();
    manager->release();
}

TEST_F(DirectorTest, ConvertsBetweenUIAndGLCoordinates)
{
    director()->setWinSizeInPoints(CCSize(640, 960));
    // setProjection loads new matrices into the kazmath stacks. Pushing both stacks here and
    // popping them at the end keeps other tests' matrices unchanged.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    director()->setProjection(kCCDirectorProjection3D);

    struct Case
    {
        CCPoint ui;
        CCPoint gl;
    };
    // The perspective's depth range (0.1 to 1660) leaves float rounding of about half a point.
    const float kTolerance = 1.0f;
    // UI space has its origin at the top left and GL space at the bottom left, so y flips across
    // the 960-point height: (0,0) maps to (0,960), the centre (320,480) maps to itself, and
    // (640,960) maps to (640,0).
    for (const Case& c : {Case{{0, 0}, {0, 960}}, Case{{320, 480}, {320, 480}}, Case{{640, 960}, {640, 0}}})
    {
        CCPoint gl = director()->convertToGL(c.ui);
        EXPECT_NEAR(gl.x, c.gl.x, kTolerance);
        EXPECT_NEAR(gl.y, c.gl.y, kTolerance);
        CCPoint ui = director()->convertToUI(c.gl);
        EXPECT_NEAR(ui.x, c.ui.x, kTolerance);
        EXPECT_NEAR(ui.y, c.ui.y, kTolerance);
    }
    // The 2D projection flips y the same way, with far less rounding.
    director()->setProjection(kCCDirectorProjection2D);
    CCPoint gl = director()->convertToGL(CCPoint(0, 0));
    EXPECT_NEAR(gl.y, 960, 0.01f);
    EXPECT_EQ(director()->getProjection(), kCCDirectorProjection2D);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

TEST_F(DirectorTest, NoWindowSizeMeansNoConversion)
{
    // With a zero window size there is nothing to map against, so convertToGL returns the point
    // unchanged.
    director()->setWinSizeInPoints(CCSizeZero);

    CCPoint p = director()->convertToGL(CCPoint(3, 4));

    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
}


TEST_F(DirectorTest, ReplacingTheDispatchersRetainsTheNewOnes)
{
    auto* touches = new CCTouchDispatcher();
    // The touch dispatcher is initialised before it is handed over; the keypad dispatcher is used
    // as constructed.
    touches->init();
    auto* keypad = new CCKeypadDispatcher();

    director()->setTouchDispatcher(touches);
    director()->setTouchDispatcher(touches);
    director()->setKeypadDispatcher(keypad);
    director()->setKeypadDispatcher(keypad);

    // Each object carries the test's reference plus exactly one from the director, even though
    // each was set twice.
    EXPECT_EQ(touches->retainCount(), 2u);
    EXPECT_EQ(keypad->retainCount(), 2u);
    EXPECT_EQ(director()->getTouchDispatcher(), touches);
    EXPECT_EQ(director()->getKeypadDispatcher(), keypad);
    touches->release();
    keypad->release();
}

TEST_F(DirectorTest, ReplacingTheAccelerometerDeletesTheOldOne)
{
    // The sanitizer reports the old one if it leaks, and a double delete if the same one
    // set again were deleted.
    auto* accelerometer = new CCAccelerometer();
    director()->setAccelerometer(accelerometer);
    director()->setAccelerometer(accelerometer);

    EXPECT_EQ(director()->getAccelerometer(), accelerometer);
}

TEST_F(DirectorTest, NotificationNodeIsRetainedUntilReplaced)
{
    // create returns the node at a count of 1. The director's reference makes it 2, setting the
    // same node again leaves it at 2, and setting null drops it back to 1.
    CCNode* node = CCNode::create();

    director()->setNotificationNode(node);
    EXPECT_EQ(director()->getNotificationNode(), node);
    EXPECT_EQ(node->retainCount(), 2u);
    director()->setNotificationNode(node);
    EXPECT_EQ(node->retainCount(), 2u);
    director()->setNotificationNode(nullptr);
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(DirectorTest, ClassTypeInfoHashesTheTypeName)
{
    uint32_t expected = 0;
    // The expected hash starts at 0 and, for each character of the mangled type name, multiplies
    // by the constant in wrapping unsigned arithmetic and then XORs in the character's upper-case
    // value. Multiplication binds tighter than XOR, so the product is taken first.
    for (const char* p = "N7lantern10CCDirectorE"; *p; ++p)
    {
        expected = expected * 16777619u ^ static_cast<uint32_t>(toupper(static_cast<unsigned char>(*p)));
    }

    EXPECT_EQ(director()->getClassTypeInfo(), static_cast<long>(expected));
    // A second call gives the same value, so the hash is stable from call to call.
    EXPECT_EQ(director()->getClassTypeInfo(), static_cast<long>(expected));
}

TEST_F(DirectorTest, WinSizeInPixelsFollowsTheContentScale)
{
    director()->setContentScaleFactor(2.0f);

    // A scale factor of 2 doubles the 480 by 320 point window to 960 by 640 pixels.
    EXPECT_TRUE(director()->getWinSizeInPixels().equals(CCSize(960, 640)));
    // The eye distance is taken from the point height, 320, rather than the pixel height, so the
    // scale factor leaves it unchanged.
    EXPECT_EQ(director()->getZEye(), 320 / 1.1566f);
}

// The file the test reads, removed at the end.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& contents)
    {
        char name[] = "/tmp/lantern-director-XXXXXX";
        // mkstemp fills in the XXXXXX of name in place and opens a file under that new name.
        const int fd = mkstemp(name);
        m_path = name;
        if (fd >= 0)
        {
            // A short write fails the test here rather than showing up later as a wrong read.
            EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
            close(fd);
        }
    }
    // The file is removed when the object goes out of scope, even if the test fails an assertion
    // first.
    ~TemporaryFile() { unlink(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string readThroughFileUtils(const std::string& path)
{
    unsigned long size = 0;
    // The returned buffer belongs to the caller, which frees it with delete[] once it has been
    // copied into the string.
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size, true);
    std::string text(reinterpret_cast<char*>(data), size);
    delete[] data;
    return text;
}

TEST_F(DirectorTest, NeedEncryptIsTheDescramblingSwitch)
{
    // Twenty bytes is longer than one 16-byte key period, so bytes 16 to 19 can be checked against
    // bytes 0 to 3.
    const std::string plain = "0123456789abcdef0123";
    TemporaryFile file(plain);

    director()->setNeedEncrypt(false);
    EXPECT_EQ(readThroughFileUtils(file.path()), plain);

    director()->setNeedEncrypt(true);
    EXPECT_TRUE(director()->isNeedEncrypt());
    const std::string descrambled = readThroughFileUtils(file.path());
    ASSERT_EQ(descrambled.size(), plain.size());
    EXPECT_NE(descrambled, plain);
    // The key repeats every 16 bytes.
    for (size_t i = 16; i < plain.size(); ++i)
    {
        // XORing each output byte with its plain byte gives the key byte; equal values 16 places
        // apart show that the key repeats without the test knowing what it is.
        EXPECT_EQ(descrambled[i] ^ plain[i], descrambled[i - 16] ^ plain[i - 16]);
    }
}

TEST_F(DirectorTest, NoDirectorMeansNoDescrambling)
{
    const std::string plain = "scrambled only while a director says so";
    TemporaryFile file(plain);
    director()->setNeedEncrypt(true);

    // The switch lives on the director, so purging it turns descrambling off for later reads.
    director()->purgeDirector();

    EXPECT_EQ(readThroughFileUtils(file.path()), plain);
}

}
