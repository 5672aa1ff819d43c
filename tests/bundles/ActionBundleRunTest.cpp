// The action bundle run by the client on fixed frames of 0.0333 s: every traced value matches
// its closed form at the traced time, and the last frame matches the reviewed one.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"

namespace {

const int kFrames = 100;
const char* const kFixedDt = "0.0333";

struct Sample
{
    double elapsed;
    double value;
};

// "trace <elapsed> <name> <value>" lines of the log, by name.
std::map<std::string, std::vector<Sample>> tracesIn(const std::string& log)
{
    std::map<std::string, std::vector<Sample>> traces;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, name;
        Sample sample{};
        if (words >> word && word == "trace" && words >> sample.elapsed >> name >> sample.value)
            traces[name].push_back(sample);
    }
    return traces;
}

double progress(double elapsed, double duration)
{
    return std::min(1.0, std::max(0.0, elapsed / duration));
}

// The cardinal-spline point of one segment at tension 0.5: the Hermite curve from p1 to p2
// whose tangents are a quarter of (p2 - p0) and of (p3 - p1).
double catmullRom(double p0, double p1, double p2, double p3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    const double m1 = 0.25 * (p2 - p0), m2 = 0.25 * (p3 - p1);
    return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 + (t3 - t2) * m2;
}

// The offset along the path (0,0) (60,0) (60,60) (0,60) over 1.5 s; the point before the
// first is the last one.
double walkerOffset(double elapsed, int axis)
{
    const double points[4][2] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    const double t = progress(elapsed, 1.5);
    const double share = 1.0 / 3;
    const int p = t >= 1 ? 3 : static_cast<int>(t / share);
    const double lt = t >= 1 ? 1 : (t - share * p) / share;
    const auto at = [&](int i) { return points[i < 0 ? 3 : std::min(i, 3)][axis]; };
    return catmullRom(at(p - 1), at(p), at(p + 1), at(p + 2), lt);
}

struct ClosedForm
{
    const char* name;
    std::function<double(double)> value;
    double tolerance;
};

class ActionBundleRun : public lantern_test::BundleRunTest
{
};

}

TEST_F(ActionBundleRun, TracedValuesFollowTheirClosedFormsAndTheLastFrameIsTheReviewedOne)
{
    const std::string shot = m_root + "/frame.png";
    const lantern_test::ClientRun run = runClient(ACTION_BUNDLE, "320x480", kFrames, kFixedDt, shot);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::string err = run.log;
    EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(err.find("LUA ERROR"), std::string::npos) << err;

    const ClosedForm forms[] = {
        {"mover.x", [](double e) { return 20 + 200 * progress(e, 2); }, 0.01},
        {"sequenced.x", [](double e) { return 20 + 100 * progress(e, 1); }, 0.01},
        {"sequenced.rotation", [](double e) { return 90 * progress(e - 1, 2); }, 0.01},
        {"eased.y", [](double e) { return 100 + 100 * std::pow(progress(e, 1), 2); }, 0.01},
        {"spinner.rotation", [](double e) { return 360 * e; }, 0.05},
        {"spawned.x", [](double e) { return 20 + 50 * progress(e, 1); }, 0.01},
        {"spawned.scale", [](double e) { return 1 + progress(e, 2); }, 1e-4},
        // opacity bytes are truncated
        {"faded.opacity", [](double e) { return std::floor(255 - 255 * progress(e, 2) + 1e-4); }, 1},
        {"walker.x", [](double e) { return 240 + walkerOffset(e, 0); }, 0.01},
        {"walker.y", [](double e) { return 20 + walkerOffset(e, 1); }, 0.01},
    };
    const std::map<std::string, std::vector<Sample>> traces = tracesIn(err);
    for (const ClosedForm& form : forms) {
        SCOPED_TRACE(form.name);
        const auto found = traces.find(form.name);
        ASSERT_NE(found, traces.end());
        ASSERT_GE(found->second.size(), static_cast<size_t>(kFrames - 2));
        EXPECT_EQ(found->second.front().elapsed, 0);  // the first step shows the start
        for (const Sample& s : found->second)
            EXPECT_NEAR(s.value, form.value(s.elapsed), form.tolerance) << "at " << s.elapsed << " s";
    }

    // The call at the sequence's end comes in the frame that reaches 3 s, and once.
    const std::vector<Sample>& called = traces.at("sequenced.called");
    ASSERT_GT(called.back().elapsed, 3.0);
    for (const Sample& s : called) {
        if (std::fabs(s.elapsed - 3) > 1e-3) {
            EXPECT_EQ(s.value, s.elapsed > 3 ? 1 : 0) << "at " << s.elapsed << " s";
        }
    }

    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "actions_bundle_frame_100", 8));
}
