#ifndef LANTERN_TEST_ACTIONPROBE_H
#define LANTERN_TEST_ACTIONPROBE_H

// Actions that write down what is done to them, one line each ("a start", "a update 0.25",
// "a stop"), so that tests can read how containers and eases drive their inner actions; and
// the frame count of a node's actions.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "support/TimeTable.h"

namespace lantern_test {

using ProbeLog = std::vector<std::string>;

// Steps the action manager at dt until the node has no action left; the frames taken, or -1
// past the limit.
inline int framesUntilFinished(lantern::CCNode* node, float dt, int limit)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        lantern::CCDirector::sharedDirector()->getActionManager()->update(dt);
        if (node->numberOfRunningActions() == 0)
        {
            return frame;
        }
    }
    return -1;
}

// Steps the action manager with the stepper's steps until the node has no action left, for
// at most limit seconds; the seconds the actions took from their first step, which only
// starts them, or -1 past the limit.
inline double secondsUntilFinished(lantern::CCNode* node, FrameStepper& stepper, double limit)
{
    lantern::CCActionManager* manager = lantern::CCDirector::sharedDirector()->getActionManager();
    manager->update(stepper.next());
    const double start = stepper.time();
    while (node->numberOfRunningActions() > 0)
    {
        if (stepper.time() - start > limit)
        {
            return -1.0;
        }
        manager->update(stepper.next());
    }
    return stepper.time() - start;
}

inline std::string probeNumber(float value)
{
    char text[32];
    snprintf(text, sizeof(text), "%.4g", value);
    return text;
}

// An interval action of a given duration; its reverse is a probe named name + "'".
class ActionProbe : public lantern::CCActionInterval
{
public:
    static ActionProbe* create(const std::string& name, float duration, ProbeLog* log)
    {
        ActionProbe* probe = new ActionProbe(name, log);
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }

    void startWithTarget(lantern::CCNode* target) override
    {
        m_log->push_back(m_name + " start");
        lantern::CCActionInterval::startWithTarget(target);
    }
    void update(float t) override { m_log->push_back(m_name + " update " + probeNumber(t)); }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        lantern::CCActionInterval::stop();
    }
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override
    {
        CC_UNUSED_PARAM(zone);
        ActionProbe* copy = new ActionProbe(m_name, m_log);
        copy->initWithDuration(m_fDuration);
        return copy;
    }
    lantern::CCActionInterval* reverse() override { return create(m_name + "'", m_fDuration, m_log); }

private:
    ActionProbe(std::string name, ProbeLog* log) : m_name(std::move(name)), m_log(log) {}

    std::string m_name;
    ProbeLog* m_log;
};

// An instant action that counts its updates and gives up, by throwing, past a limit: a loop
// that would run it without end fails the test instead of hanging it.
class InstantProbe : public lantern::CCActionInstant
{
public:
    static InstantProbe* create(int* count, int limit = 1000)
    {
        InstantProbe* probe = new InstantProbe(count, limit);
        probe->autorelease();
        return probe;
    }

    void update(float t) override
    {
        CC_UNUSED_PARAM(t);
        if (++*m_count > m_limit)
            throw std::runtime_error("an instant action ran away");
    }
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override
    {
        CC_UNUSED_PARAM(zone);
        return new InstantProbe(m_count, m_limit);
    }

private:
    InstantProbe(int* count, int limit) : m_count(count), m_limit(limit) {}

    int* m_count;
    int m_limit;
};

// An interval action that keeps the last progress it was given; its reverse is another one.
class ProgressProbe : public lantern::CCActionInterval
{
public:
    static ProgressProbe* create(float duration)
    {
        ProgressProbe* probe = new ProgressProbe();
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }

    void update(float t) override { m_last = t; }
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override
    {
        CC_UNUSED_PARAM(zone);
        ProgressProbe* copy = new ProgressProbe();
        copy->initWithDuration(m_fDuration);
        return copy;
    }
    lantern::CCActionInterval* reverse() override { return create(m_fDuration); }

    float last() const { return m_last; }

private:
    float m_last = -1.0f;
};

// An interval action that counts its starts, with the same limit.
class IntervalCounter : public lantern::CCActionInterval
{
public:
    static IntervalCounter* create(float duration, int* starts, int limit)
    {
        IntervalCounter* counter = new IntervalCounter(starts, limit);
        counter->initWithDuration(duration);
        counter->autorelease();
        return counter;
    }

    void startWithTarget(lantern::CCNode* target) override
    {
        if (++*m_starts > m_limit)
            throw std::runtime_error("an interval action ran away");
        lantern::CCActionInterval::startWithTarget(target);
    }

private:
    IntervalCounter(int* starts, int limit) : m_starts(starts), m_limit(limit) {}

    int* m_starts;
    int m_limit;
};

// An interval action that counts its runs: each start, each end (progress 1), and every
// fault: progress going back within a run, or an update after the run's end.
class RunCounter : public lantern::CCActionInterval
{
public:
    struct Counts
    {
        unsigned int starts = 0;
        unsigned int ends = 0;
        unsigned int faults = 0;
    };

    static RunCounter* create(float duration, Counts* counts)
    {
        RunCounter* counter = new RunCounter(counts);
        counter->initWithDuration(duration);
        counter->autorelease();
        return counter;
    }

    void startWithTarget(lantern::CCNode* target) override
    {
        ++m_counts->starts;
        m_last = 0.0f;
        m_ended = false;
        lantern::CCActionInterval::startWithTarget(target);
    }
    void update(float t) override
    {
        if (m_ended || t < m_last)
        {
            ++m_counts->faults;
        }
        m_last = t;
        if (t >= 1.0f && !m_ended)
        {
            ++m_counts->ends;
            m_ended = true;
        }
    }
    lantern::CCObject* copyWithZone(lantern::CCZone* zone) override
    {
        CC_UNUSED_PARAM(zone);
        RunCounter* copy = new RunCounter(m_counts);
        copy->initWithDuration(m_fDuration);
        return copy;
    }

private:
    explicit RunCounter(Counts* counts) : m_counts(counts) {}

    Counts* m_counts;
    float m_last = 0.0f;
    bool m_ended = false;
};

}

#endif
