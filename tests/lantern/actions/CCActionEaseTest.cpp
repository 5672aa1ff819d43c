/*
 * Checks the ease actions by wrapping a ProgressProbe, an interval action that keeps the last
 * progress handed to it, and comparing what each ease passes on against reference curves written
 * out in this file. The kEases table pairs a factory for each ease class with its reference curve,
 * the class its reverse must have, and the reverse's value at 0.25. The eased helper drives one
 * update and reads the probe back. Other tests check exact end values, overshoot and dips, an
 * elastic period of zero, null reverses, copies, and the forwarding of start and stop to the inner
 * action.
 */
#include <cmath>
#include <functional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCActionEase.h"
#include "actions/CCEaseBackIn.h"
#include "actions/CCEaseBackInOut.h"
#include "actions/CCEaseBackOut.h"
#include "actions/CCEaseBounce.h"
#include "actions/CCEaseBounceIn.h"
#include "actions/CCEaseBounceInOut.h"
#include "actions/CCEaseBounceOut.h"
#include "actions/CCEaseElastic.h"
#include "actions/CCEaseElasticIn.h"
#include "actions/CCEaseElasticInOut.h"
#include "actions/CCEaseElasticOut.h"
#include "actions/CCEaseExponentialIn.h"
#include "actions/CCEaseExponentialInOut.h"
#include "actions/CCEaseExponentialOut.h"
#include "actions/CCEaseIn.h"
#include "actions/CCEaseInOut.h"
#include "actions/CCEaseOut.h"
#include "actions/CCEaseRateAction.h"
#include "actions/CCEaseSineIn.h"
#include "actions/CCEaseSineInOut.h"
#include "actions/CCEaseSineOut.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::ProgressProbe;

namespace {

class Ease : public lantern_test::SceneTest
{
};

using Make = std::function<CCActionEase*(CCActionInterval*)>;
using Curve = std::function<double(double)>;

// kPeriod is the elastic period the reference curves assume; the elastic eases made without a
// period, and the in-out one made with kPeriod, must match it.
const double kPi = 3.14159265358979323846;
const double kPeriod = 0.3;

double bounce(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75)
        return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75)
        return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

// An exponentially growing sine. At t = 1 the formula already gives sin(pi/2) = 1, but at t = 0 it
// gives 2^-10 times a sine rather than 0, so both ends are fixed by hand.
double elasticIn(double t)
{
    if (t == 0 || t == 1)
        return t;
    return std::pow(2, 10 * (t - 1)) * std::sin(-2 * kPi * ((t - 1) - kPeriod / 4) / kPeriod);
}

// At t = 0 the formula gives sin(-pi/2) + 1 = 0, but at t = 1 it gives 1 plus 2^-10 times a sine,
// so both ends are fixed by hand.
double elasticOut(double t)
{
    if (t == 0 || t == 1)
        return t;
    return std::pow(2, -10 * t) * std::sin(2 * kPi * (t - kPeriod / 4) / kPeriod) + 1;
}

// Maps t to u = 2t - 1 in [-1, 1]. The first half is elastic-in at half height and the second half
// is elastic-out at half height, lifted by 0.5.
double elasticInOut(double t)
{
    if (t == 0 || t == 1)
        return t;
    const double u = 2 * t - 1;
    const double a = 2 * kPi * (u - kPeriod / 4) / kPeriod;
    return u < 0 ? -0.5 * std::pow(2, 10 * u) * std::sin(a) : std::pow(2, -10 * u) * std::sin(a) * 0.5 + 1;
}

// One ease under test: its factory, its reference curve, and what its reverse must be.
struct EaseCase
{
    const char* name;
    Make make;
    Curve curve;
    // The class of the reverse, made from a fresh ease, and its value at 0.25.
    const std::type_info& reverseClass;
    double reverseAtQuarter;
};

const EaseCase kEases[] = {
    {"ease", [](CCActionInterval* a) { return CCActionEase::create(a); }, [](double t) { return t; },
     typeid(CCActionEase), 0.25},
    {"rate", [](CCActionInterval* a) { return CCEaseRateAction::create(a, 2); }, [](double t) { return t; },
     typeid(CCEaseRateAction), 0.25},
    {"in", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, [](double t) { return t * t; },
     typeid(CCEaseIn), 0.5},
    {"out", [](CCActionInterval* a) { return CCEaseOut::create(a, 2); }, [](double t) { return std::sqrt(t); },
     typeid(CCEaseOut), 0.0625},
    {"in out", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); },
     [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }, typeid(CCEaseInOut), 0.125},
    {"exponential in", [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
     [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)) - 0.001; }, typeid(CCEaseExponentialOut),
     1 - std::pow(2, -2.5)},
    {"exponential out", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
     [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }, typeid(CCEaseExponentialIn),
     std::pow(2, -7.5) - 0.001},
    {"exponential in out", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
     [](double t) { return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1))); },
     typeid(CCEaseExponentialInOut), 0.5 * std::pow(2, -5)},
    {"sine in", [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
     [](double t) { return 1 - std::cos(t * kPi / 2); }, typeid(CCEaseSineOut), std::sin(kPi / 8)},
    {"sine out", [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
     [](double t) { return std::sin(t * kPi / 2); }, typeid(CCEaseSineIn), 1 - std::cos(kPi / 8)},
    {"sine in out", [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
     [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }, typeid(CCEaseSineInOut), -0.5 * (std::cos(kPi / 4) - 1)},
    {"elastic in", [](CCActionInterval* a) { return CCEaseElasticIn::create(a); }, elasticIn, typeid(CCEaseElasticOut),
     elasticOut(0.25)},
    {"elastic out", [](CCActionInterval* a) { return CCEaseElasticOut::create(a); }, elasticOut, typeid(CCEaseElasticIn),
     elasticIn(0.25)},
    {"elastic in out", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, kPeriod); }, elasticInOut,
     typeid(CCEaseElasticInOut), elasticInOut(0.25)},
    {"bounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, [](double t) { return t; },
     typeid(CCEaseBounce), 0.25},
    {"bounce in", [](CCActionInterval* a) { return CCEaseBounceIn::create(a); }, [](double t) { return 1 - bounce(1 - t); },
     typeid(CCEaseBounceOut), bounce(0.25)},
    {"bounce out", [](CCActionInterval* a) { return CCEaseBounceOut::create(a); }, bounce, typeid(CCEaseBounceIn),
     1 - bounce(0.75)},
    {"bounce in out", [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
     [](double t) { return t < 0.5 ? (1 - bounce(1 - 2 * t)) * 0.5 : bounce(2 * t - 1) * 0.5 + 0.5; },
     typeid(CCEaseBounceInOut), (1 - bounce(0.5)) * 0.5},
    {"back in", [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
     [](double t) { return t * t * (2.70158 * t - 1.70158); }, typeid(CCEaseBackOut),
     -0.75 * -0.75 * (2.70158 * -0.75 + 1.70158) + 1},
    {"back out", [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
     [](double t) { return (t - 1) * (t - 1) * (2.70158 * (t - 1) + 1.70158) + 1; }, typeid(CCEaseBackIn),
     0.0625 * (2.70158 * 0.25 - 1.70158)},
    {"back in out", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
     [](double t) {
         // Back in-out applies the overshoot constant 3.5949095 to u = 2t and scales each half by
         // 0.5.
         const double u = 2 * t;
         return u < 1 ? u * u * (3.5949095 * u - 2.5949095) * 0.5
                      : (u - 2) * (u - 2) * (3.5949095 * (u - 2) + 2.5949095) * 0.5 + 1;
     },
     typeid(CCEaseBackInOut), 0.25 * (3.5949095 * 0.5 - 2.5949095) * 0.5},
};

// What the ease hands its inner action at progress t.
float eased(CCActionEase* ease, float t)
{
    // The cast is static, so the ease must have been built over a ProgressProbe; its last() is -1
    // until the first update reaches it.
    ProgressProbe* inner = static_cast<ProgressProbe*>(ease->getInnerAction());
    ease->update(t);
    return inner->last();
}

TEST_F(Ease, EachCurveAtItsQuartersAndItsReverse)
{
    const float quarters[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const EaseCase& c : kEases)
    {
        SCOPED_TRACE(c.name);
        CCActionEase* ease = c.make(ProgressProbe::create(2.0f));
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        ease->startWithTarget(CCNode::create());
        for (float t : quarters)
        {
            EXPECT_NEAR(eased(ease, t), c.curve(t), 2e-5) << "t = " << t;
        }

        // reverse returns a CCActionInterval; dynamic_cast gives null if the result is not an
        // ease, which the ASSERT then reports.
        CCActionEase* reversed = dynamic_cast<CCActionEase*>(c.make(ProgressProbe::create(2.0f))->reverse());
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), c.reverseClass);
        EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
        reversed->startWithTarget(CCNode::create());
        EXPECT_NEAR(eased(reversed, 0.25f), c.reverseAtQuarter, 2e-5);
    }
}

// These use EXPECT_EQ rather than a tolerance, so the ends must come out bit for bit. Exponential
// in-out gives 0.5 times 2^-10 = 0.00048828125 at 0 and 1 minus that at 1, and exponential in
// stops at 0.999 rather than 1.
TEST_F(Ease, EndsAreExactWhereTheCurvesPromiseThem)
{
    struct Exact
    {
        const char* name;
        Make make;
        float t;
        float value;
    };
    const Exact cases[] = {
        {"exponential in ends short", [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); }, 1, 0.999f},
        {"exponential in out start", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, 0, 0.00048828125f},
        {"exponential in out end", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, 1, 0.99951171875f},
        {"exponential out start", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); }, 0, 0},
        {"exponential out end", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); }, 1, 1},
        {"elastic in start", [](CCActionInterval* a) { return CCEaseElasticIn::create(a); }, 0, 0},
        {"elastic in end", [](CCActionInterval* a) { return CCEaseElasticIn::create(a); }, 1, 1},
        {"elastic out start", [](CCActionInterval* a) { return CCEaseElasticOut::create(a); }, 0, 0},
        {"elastic out end", [](CCActionInterval* a) { return CCEaseElasticOut::create(a); }, 1, 1},
        {"elastic in out start", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a); }, 0, 0},
        {"elastic in out end", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a); }, 1, 1},
        {"sine in end", [](CCActionInterval* a) { return CCEaseSineIn::create(a); }, 1, 1},
        {"sine out end", [](CCActionInterval* a) { return CCEaseSineOut::create(a); }, 1, 1},
        {"sine in out end", [](CCActionInterval* a) { return CCEaseSineInOut::create(a); }, 1, 1},
        {"back out start", [](CCActionInterval* a) { return CCEaseBackOut::create(a); }, 0, 0},
        {"bounce out end", [](CCActionInterval* a) { return CCEaseBounceOut::create(a); }, 1, 1},
    };
    for (const Exact& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCActionEase* ease = c.make(ProgressProbe::create(1.0f));
        ease->startWithTarget(CCNode::create());
        EXPECT_EQ(eased(ease, c.t), c.value);
    }
}

// Back in dips below zero, about -0.0998 at t = 0.42, and back out rises above 1.09 at t = 0.58.
// Bounce out reaches 1 at the piece boundaries 1/2.75 and 2/2.75 and falls to 0.75, 0.9375 and
// 0.984375 at the piece centres.
TEST_F(Ease, BackAndBounceCurvesOvershootAndDip)
{
    CCActionEase* backIn = CCEaseBackIn::create(ProgressProbe::create(1.0f));
    CCActionEase* backOut = CCEaseBackOut::create(ProgressProbe::create(1.0f));
    CCActionEase* bounceOut = CCEaseBounceOut::create(ProgressProbe::create(1.0f));
    EXPECT_NEAR(eased(backIn, 0.42f), -0.0998, 1e-3);
    EXPECT_GT(eased(backOut, 0.58f), 1.09f);
    EXPECT_NEAR(eased(bounceOut, 1 / 2.75f), 1, 1e-5);
    EXPECT_NEAR(eased(bounceOut, 2 / 2.75f), 1, 1e-5);
    EXPECT_NEAR(eased(bounceOut, 1.5f / 2.75f), 0.75, 1e-6);
    EXPECT_NEAR(eased(bounceOut, 2.25f / 2.75f), 0.9375, 1e-6);
    EXPECT_NEAR(eased(bounceOut, 2.625f / 2.75f), 0.984375, 1e-6);
}

// An elastic in or out ease made with period 0 must give exactly the same values as one set to
// 0.3, while getPeriod still reports the 0 it was given.
TEST_F(Ease, AnElasticPeriodOfZeroCountsAsTheDefault)
{
    struct Case
    {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"in", [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0); }},
        {"out", [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCEaseElastic* zero = static_cast<CCEaseElastic*>(c.make(ProgressProbe::create(1.0f)));
        CCActionEase* byDefault = c.make(ProgressProbe::create(1.0f));
        // setPeriod belongs to CCEaseElastic, so the ease the factory returns as CCActionEase is
        // cast down to reach it.
        static_cast<CCEaseElastic*>(byDefault)->setPeriod(0.3f);
        for (float t : {0.25f, 0.5f, 0.9f})
        {
            EXPECT_EQ(eased(zero, t), eased(byDefault, t));
        }
        EXPECT_EQ(zero->getPeriod(), 0.0f);
    }

    // The in-out curve takes 0.45 for 0 and keeps it.
    CCEaseElasticInOut* inOut = CCEaseElasticInOut::create(ProgressProbe::create(1.0f), 0);
    // At t = 0 the period is still 0, so the change comes from an update inside the curve, here at
    // 0.3, which must not give NaN or infinity.
    eased(inOut, 0.0f);
    EXPECT_EQ(inOut->getPeriod(), 0.0f);
    EXPECT_TRUE(std::isfinite(eased(inOut, 0.3f)));
    EXPECT_EQ(inOut->getPeriod(), 0.3f * 1.5f);
}

// Every ease over a plain CCActionInterval must return a null reverse, and every factory must
// return null when the inner action is null.
TEST_F(Ease, ReversesOverAnActionWithoutReverseAreNull)
{
    for (const EaseCase& c : kEases)
    {
        SCOPED_TRACE(c.name);
        // A plain interval action has no reverse.
        EXPECT_EQ(c.make(CCActionInterval::create(1.0f))->reverse(), nullptr);
        EXPECT_EQ(c.make(nullptr), nullptr);
    }
    // A plain CCEaseElastic has no reverse even over a reversible probe, and an ease wrapped
    // around it passes that null on.
    EXPECT_EQ(CCEaseElastic::create(ProgressProbe::create(1.0f))->reverse(), nullptr);
    EXPECT_EQ(CCEaseIn::create(CCEaseElastic::create(ProgressProbe::create(1.0f)), 2)->reverse(), nullptr);
}

// A copy must have the same dynamic class, its own separate inner action, and the same value at
// 0.3 as the original, which shows the rate or period was carried over. Only the plain
// CCActionEase copies tag 7; the subclasses leave kCCActionTagInvalid.
TEST_F(Ease, CopiesKeepTheirClassAndParameterAndOnlyThePlainEaseItsTag)
{
    for (const EaseCase& c : kEases)
    {
        SCOPED_TRACE(c.name);
        CCActionEase* ease = c.make(ProgressProbe::create(2.0f));
        ease->setTag(7);
        // The copy is autoreleased so the pool releases it, as it does the other actions these
        // factories make.
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy()->autorelease());
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_EQ(copy->getTag(), typeid(*ease) == typeid(CCActionEase) ? 7 : kCCActionTagInvalid);
        EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
        ease->startWithTarget(CCNode::create());
        copy->startWithTarget(CCNode::create());
        EXPECT_EQ(eased(copy, 0.3f), eased(ease, 0.3f));
    }
}

// The ease forwards start, update and stop to its ActionProbe in that order; sine in hands on
// exactly 1 at t = 1, which the probe's %.4g format logs as "a update 1".
TEST_F(Ease, StartAndStopReachTheInnerAction)
{
    lantern_test::ProbeLog log;
    CCActionEase* ease = CCEaseSineIn::create(lantern_test::ActionProbe::create("a", 1.0f, &log));
    CCNode* node = CCNode::create();
    ease->startWithTarget(node);
    ease->update(1.0f);
    ease->stop();
    EXPECT_EQ(log, (lantern_test::ProbeLog{"a start", "a update 1", "a stop"}));
}

}
