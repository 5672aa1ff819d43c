/*
 * Tests the Linux accelerometer path by pushing samples straight into the shared
 * AccelerometerDispatcher and checking what reaches the delegate set on a CCAccelerometer. The
 * fixture owns one CCAccelerometer and one recorder. The dispatcher and the status-bar orientation
 * are both process-wide, so TearDown clears the delegate and puts portrait back before the next
 * test.
 */
#include <gtest/gtest.h>

#include "platform/linux/AccelerometerDispatcher.h"
#include "platform/linux/CCAccelerometer.h"
#include "platform/linux/StatusBarOrientation.h"

using namespace lantern;

namespace {

// Keeps a copy of the latest sample and a call count, so a test can check both the values and
// whether delivery stopped.
class AccelerationRecorder : public CCAccelerometerDelegate
{
public:
    void didAccelerate(CCAcceleration* value) override
    {
        last = *value;
        ++calls;
    }

    CCAcceleration last = {};
    int calls = 0;
};

class Accelerometer : public ::testing::Test
{
protected:
    void TearDown() override
    {
        accelerometer.setDelegate(nullptr);
        StatusBarOrientation::set(kStatusBarOrientationPortrait);
    }

    // Enters at the dispatcher, as platform input would, rather than through the CCAccelerometer
    // under test.
    static void inject(double x, double y, double z, double timestamp)
    {
        AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(x, y, z, timestamp);
    }

    CCAccelerometer accelerometer;
    AccelerationRecorder recorder;
};

}

TEST_F(Accelerometer, SamplesAreTurnedByTheInterfaceOrientation)
{
    struct Case
    {
        int orientation;
        double x;
        double y;
    };
    // With the input (0.5, -0.25), portrait keeps (x, y), upside down gives (-y, -x), landscape
    // right gives (-y, x) and landscape left gives (y, -x); orientation 0 is treated like
    // portrait.
    const Case cases[] = {
        {kStatusBarOrientationPortrait, 0.5, -0.25},
        {kStatusBarOrientationPortraitUpsideDown, 0.25, -0.5},
        {kStatusBarOrientationLandscapeRight, 0.25, 0.5},
        {kStatusBarOrientationLandscapeLeft, -0.25, -0.5},
        {0, 0.5, -0.25},
    };
    accelerometer.setDelegate(&recorder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        StatusBarOrientation::set(c.orientation);
        // z and the timestamp must pass through unchanged whatever the orientation.
        inject(0.5, -0.25, -1, 12.5);
        EXPECT_DOUBLE_EQ(recorder.last.x, c.x);
        EXPECT_DOUBLE_EQ(recorder.last.y, c.y);
        EXPECT_DOUBLE_EQ(recorder.last.z, -1);
        EXPECT_DOUBLE_EQ(recorder.last.timestamp, 12.5);
    }
}

TEST_F(Accelerometer, NullDelegateStopsTheSamples)
{
    accelerometer.setDelegate(&recorder);
    inject(0, 0, -1, 1);
    accelerometer.setDelegate(nullptr);
    // Clearing the delegate also stops the dispatcher, so the second sample never reaches the
    // recorder and calls stays at 1.
    EXPECT_FALSE(AccelerometerDispatcher::sharedAccelerometerDispather()->isReceivingSamples());
    inject(0, 0, -1, 2);
    EXPECT_EQ(recorder.calls, 1);
}

TEST_F(Accelerometer, IntervalIsKeptWhateverTheDelegate)
{
    // No delegate is set here; the interval still has to reach the shared dispatcher.
    accelerometer.setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->getAccelerometerInterval(), 0.1f);
}
