#ifndef LANTERN_TEST_TIMETABLE_H
#define LANTERN_TEST_TIMETABLE_H

// The cases every test of split or summed time runs over: durations, counts and frame steps
// whose float sums miss the marks they should meet (six steps of 1/60 are not 0.1, ten
// repetitions of 0.1 are not 1), and the check that something ended within one frame of
// the time it should take.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lantern_test {

inline const std::vector<float>& timeTableDurations()
{
    static const std::vector<float> durations{0.05f, 0.1f, 0.2f, 1.0f / 3.0f, 0.0333f, 7.3f};
    return durations;
}

inline const std::vector<unsigned int>& timeTableCounts()
{
    static const std::vector<unsigned int> counts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100, 1000};
    return counts;
}

// Frame steps, taken round and round.
struct FrameSteps
{
    std::string name;
    std::vector<float> steps;
};

inline const std::vector<FrameSteps>& timeTableFrameSteps()
{
    static const std::vector<FrameSteps> steps{
        {"1/60", {1.0f / 60.0f}},
        {"1/30", {1.0f / 30.0f}},
        {"0.0333", {0.0333f}},
        // A frame rate that wanders, with a stall longer than some durations above.
        {"irregular", {1.0f / 60.0f, 0.021f, 0.0125f, 1.0f / 30.0f, 0.009f, 0.05f, 0.017f}},
    };
    return steps;
}

// Hands out the steps of a list in turn and sums them, as the frame loop would.
class FrameStepper
{
public:
    explicit FrameStepper(const FrameSteps& steps) : m_steps(steps.steps) {}

    float next()
    {
        m_last = m_steps[m_index];
        m_index = (m_index + 1) % m_steps.size();
        m_time += m_last;
        return m_last;
    }
    // The time of every step handed out so far.
    double time() const { return m_time; }
    float lastStep() const { return m_last; }
    // The longest step of the list.
    float longestStep() const
    {
        float longest = 0.0f;
        for (float step : m_steps)
            longest = step > longest ? step : longest;
        return longest;
    }

private:
    std::vector<float> m_steps;
    size_t m_index = 0;
    double m_time = 0.0;
    float m_last = 0.0f;
};

// Something seen to end at time `end`, on a step of `step`, ended within one frame of
// `expected`: not before it, and on the first step that reached it.
inline ::testing::AssertionResult endedWithinOneFrame(double end, double step, double expected)
{
    // Frame steps and durations are floats: a few float roundings either way are no frame.
    const double rounding = 1.0e-6 * (expected > 1.0 ? expected : 1.0);
    if (end >= expected - rounding && end - step < expected + rounding)
    {
        return ::testing::AssertionSuccess();
    }
    char text[160];
    snprintf(text, sizeof(text), "ended at %.6f (last step %.6f), expected at %.6f", end, step, expected);
    return ::testing::AssertionFailure() << text;
}

// A label for the case at hand, for SCOPED_TRACE.
inline std::string timeCase(float duration, unsigned int count, const FrameSteps& steps)
{
    char text[96];
    snprintf(text, sizeof(text), "duration %.4f x %u, steps %s", duration, count, steps.name.c_str());
    return text;
}

// Runs check once for every duration, count and list of frame steps, each case traced.
inline void forEachTimeCase(const std::function<void(float duration, unsigned int count, const FrameSteps& steps)>& check)
{
    for (const FrameSteps& steps : timeTableFrameSteps())
    {
        for (float duration : timeTableDurations())
        {
            for (unsigned int count : timeTableCounts())
            {
                SCOPED_TRACE(timeCase(duration, count, steps));
                check(duration, count, steps);
            }
        }
    }
}

}

#endif
