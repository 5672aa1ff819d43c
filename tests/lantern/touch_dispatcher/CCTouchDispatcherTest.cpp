/*
 * Tests CCTouchDispatcher through TouchRecorder delegates that append lines to a shared CallLog. A
 * table of scripts lists registrations, a sequence of touch phases and dispatch switches, and the
 * exact log expected. The fixture replays each script against a new dispatcher and new recorders.
 * The separate cases cover adds and removes made from inside a callback, priority changes, handler
 * lookup, how registrations hold their delegates, refused delegates and missing touch sets. Touch
 * sets come from a TouchPool, and the tests release each set they get from it.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TouchDelegateRecorder.h"
#include "cocoa/CCPoolManager.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace lantern;
using lantern_test::CallLog;
using lantern_test::TouchPool;
using lantern_test::TouchRecorder;

namespace {

// The first four steps send touches in that phase. The last two only switch setDispatchEvents and
// send nothing.
enum Step
{
    kBegan,
    kMoved,
    kEnded,
    kCancelled,
    kDispatchOff,
    kDispatchOn,
};

// One addTargetedDelegate or addStandardDelegate call. swallows is passed only for targeted ones.
struct Registration
{
    const char* name;
    bool targeted;
    int priority;
    bool swallows;
    // Touch ids added to the recorder's claims. The scripts expect a targeted recorder to get
    // later phases only for touches listed here.
    std::set<int> claims;
};

struct Event
{
    Step step;
    std::vector<int> ids;
};

struct Script
{
    const char* title;
    std::vector<Registration> registrations;
    std::vector<Event> events;
    // The exact log lines, in order.
    CallLog expected;
};

const std::vector<Script>& scripts()
{
    // Log lines read as name, phase and ids, with standard handlers logged as touchesX. Across
    // these scripts, lower priority values are called first, and all targeted handlers are called
    // before the standard ones.
    static const std::vector<Script> all = {
        {"targeted handlers by priority, then standard ones",
         {{"T1", true, 5, false, {}}, {"T2", true, -3, false, {}}, {"S", false, 0, false, {}}},
         {{kBegan, {1}}},
         {"T2 began 1", "T1 began 1", "S touchesBegan 1"}},
        {"at equal priority the later registration comes first",
         {{"A", true, 0, false, {}}, {"B", true, 0, false, {}}},
         {{kBegan, {1}}},
         {"B began 1", "A began 1"}},
        {"later phases reach only the handlers that claimed the touch",
         {{"A", true, 0, false, {1}}, {"B", true, 1, false, {2}}},
         {{kBegan, {1, 2}}, {kMoved, {1, 2}}, {kEnded, {1, 2}}, {kMoved, {1, 2}}},
         {"A began 1", "B began 1", "A began 2", "B began 2", "A moved 1", "B moved 2", "A ended 1",
          "B ended 2"}},
        {"a swallowed touch hides from later handlers in every phase",
         {{"A", true, 0, true, {1}}, {"B", true, 1, false, {1, 2}}, {"S", false, 0, false, {}}},
         {{kBegan, {1, 2}}, {kMoved, {1, 2}}, {kEnded, {1, 2}}},
         {"A began 1", "A began 2", "B began 2", "S touchesBegan 2", "A moved 1", "B moved 2",
          "S touchesMoved 2", "A ended 1", "B ended 2", "S touchesEnded 2"}},
        {"when every touch is swallowed the standard handlers are not called",
         {{"A", true, 0, true, {1, 2}}, {"S", false, 0, false, {}}},
         {{kBegan, {1, 2}}, {kCancelled, {1, 2}}},
         {"A began 1", "A began 2", "A cancelled 1", "A cancelled 2"}},
        {"claims that do not swallow let everyone see the touch",
         {{"A", true, 0, false, {1}}, {"B", true, 1, false, {1}}, {"S", false, 0, false, {}}},
         {{kBegan, {1}}, {kEnded, {1}}},
         {"A began 1", "B began 1", "S touchesBegan 1", "A ended 1", "B ended 1", "S touchesEnded 1"}},
        {"dispatch off calls nobody and keeps the claims",
         {{"A", true, 0, true, {1}}, {"S", false, 0, false, {}}},
         {{kBegan, {1}}, {kDispatchOff, {}}, {kMoved, {1}}, {kBegan, {2}}, {kDispatchOn, {}}, {kEnded, {1}}},
         {"A began 1", "A ended 1"}},
        {"a claimed touch that ends while dispatch is off is cancelled when it comes back on",
         {{"A", true, 0, true, {1, 2}}, {"S", false, 0, false, {}}},
         {{kBegan, {1, 2}}, {kDispatchOff, {}}, {kEnded, {1}}, {kDispatchOn, {}}, {kMoved, {1, 2}}},
         {"A began 1", "A began 2", "A cancelled 1", "A moved 2", "S touchesMoved 1"}},
        {"a cancelled touch is no longer claimed",
         {{"A", true, 0, false, {1}}},
         {{kBegan, {1}}, {kCancelled, {1}}, {kMoved, {1}}},
         {"A began 1", "A cancelled 1"}},
        {"a touch begun again must be claimed again",
         {{"A", true, 0, false, {}}, {"B", true, 1, false, {1}}},
         {{kBegan, {1}}, {kEnded, {1}}, {kBegan, {1}}, {kMoved, {1}}},
         {"A began 1", "B began 1", "B ended 1", "A began 1", "B began 1", "B moved 1"}},
        {"a second registration in the same list is ignored",
         {{"A", true, 0, false, {}}, {"A", true, -5, true, {}}, {"B", true, -1, false, {}}},
         {{kBegan, {1}}},
         {"B began 1", "A began 1"}},
        {"one delegate may be targeted and standard at once",
         {{"A", true, 0, false, {}}, {"A", false, 0, false, {}}},
         {{kBegan, {1}}},
         {"A began 1", "A touchesBegan 1"}},
    };
    return all;
}

class TouchDispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each case gets a new dispatcher, initialised before any registration.
        m_dispatcher = new CCTouchDispatcher();
        m_dispatcher->init();
    }
    void TearDown() override
    {
        // The fixture holds one reference to each recorder from its new, dropped here after the
        // dispatcher.
        m_dispatcher->release();
        for (auto& entry : m_recorders)
        {
            entry.second->release();
        }
    }

    // The first request for a name creates its recorder, and later requests return the same
    // object. A name listed twice in a script therefore registers the same delegate twice.
    TouchRecorder* recorder(const std::string& name)
    {
        auto found = m_recorders.find(name);
        if (found != m_recorders.end())
        {
            return found->second;
        }
        TouchRecorder* created = new TouchRecorder(name, &m_log);
        m_recorders[name] = created;
        return created;
    }

    void registerAll(const std::vector<Registration>& registrations)
    {
        for (const Registration& r : registrations)
        {
            TouchRecorder* delegate = recorder(r.name);
            // Claims add up across registrations of the same name.
            delegate->claims.insert(r.claims.begin(), r.claims.end());
            if (r.targeted)
            {
                m_dispatcher->addTargetedDelegate(delegate, r.priority, r.swallows);
            }
            else
            {
                m_dispatcher->addStandardDelegate(delegate, r.priority);
            }
        }
    }

    void send(const Event& event)
    {
        if (event.step == kDispatchOff || event.step == kDispatchOn)
        {
            m_dispatcher->setDispatchEvents(event.step == kDispatchOn);
            return;
        }
        // Every phase call passes a null event.
        CCSet* touches = m_touches.set(event.ids);
        switch (event.step)
        {
        case kBegan:
            m_dispatcher->touchesBegan(touches, nullptr);
            break;
        case kMoved:
            m_dispatcher->touchesMoved(touches, nullptr);
            break;
        case kEnded:
            m_dispatcher->touchesEnded(touches, nullptr);
            break;
        // Only kCancelled reaches this branch, because the two switch steps have already returned.
        default:
            m_dispatcher->touchesCancelled(touches, nullptr);
            break;
        }
        touches->release();
    }

    void began(std::vector<int> ids) { send({kBegan, std::move(ids)}); }

    CCTouchDispatcher* m_dispatcher = nullptr;
    std::map<std::string, TouchRecorder*> m_recorders;
    TouchPool m_touches{3};
    CallLog m_log;
};

TEST_F(TouchDispatcher, EventScriptsGiveTheDelegateCallLogs)
{
    for (const Script& script : scripts())
    {
        SCOPED_TRACE(script.title);
        // Between scripts, the fixture is torn down and set up again so no registration or claim
        // carries over. m_recorders is cleared after TearDown released its recorders, so
        // recorder() creates new ones instead of returning released pointers.
        TearDown();
        m_recorders.clear();
        m_log.clear();
        SetUp();

        registerAll(script.registrations);
        for (const Event& event : script.events)
        {
            send(event);
        }

        // EXPECT keeps going through the remaining scripts, and SCOPED_TRACE names the one that
        // failed.
        EXPECT_EQ(m_log, script.expected);
    }
}

TEST_F(TouchDispatcher, WithoutTargetedHandlersTheStandardOnesGetTheVerySameSet)
{
    registerAll({{"S", false, 0, false, {}}});
    CCSet* touches = m_touches.set({1, 2});

    m_dispatcher->touchesBegan(touches, nullptr);

    // With no targeted handler, the caller's set pointer itself is expected to reach the standard
    // delegate.
    EXPECT_EQ(recorder("S")->lastSet, touches);
    touches->release();
}

TEST_F(TouchDispatcher, SwallowingDoesNotChangeTheCallersSet)
{
    registerAll({{"A", true, 0, true, {1}}, {"S", false, 0, false, {}}});
    CCSet* touches = m_touches.set({1, 2});

    m_dispatcher->touchesBegan(touches, nullptr);

    // Once A swallows touch 1, S gets a different set, while the caller's set still holds both
    // touches.
    EXPECT_NE(recorder("S")->lastSet, touches);
    EXPECT_EQ(touches->count(), 2);
    touches->release();
}

TEST_F(TouchDispatcher, RegistrationsMadeDuringADispatchWaitForItsEnd)
{
    registerAll({{"A", true, 0, false, {}}});
    bool added = false;
    // onCall runs on every call to A, so the flag adds B only once.
    recorder("A")->onCall = [&](TouchRecorder*) {
        if (!added)
        {
            added = true;
            m_dispatcher->addTargetedDelegate(recorder("B"), -10, false);
        }
    };

    began({1, 2});
    began({3});

    // B (priority −10) is not called for touch 2 in the dispatch that added it, but comes before A
    // in the next one.
    EXPECT_EQ(m_log, (CallLog{"A began 1", "A began 2", "B began 3", "A began 3"}));
}

TEST_F(TouchDispatcher, ADelegateThatRemovesItselfStaysForTheRestOfTheDispatch)
{
    registerAll({{"A", true, 0, false, {}}, {"S", false, 0, false, {}}});
    // The removal waits for the dispatch to end. A still gets touch 2, and only S sees touch 3.
    recorder("A")->onCall = [&](TouchRecorder* self) { m_dispatcher->removeDelegate(self); };

    began({1, 2});
    began({3});

    EXPECT_EQ(m_log, (CallLog{"A began 1", "A began 2", "S touchesBegan 1,2", "S touchesBegan 3"}));
}

TEST_F(TouchDispatcher, DeferredRemovalsRunBeforeDeferredAdditions)
{
    registerAll({{"A", true, 0, false, {}}, {"C", true, 5, false, {}}});
    recorder("A")->onCall = [&](TouchRecorder*) {
        // The hook clears itself so the sequence runs only during the first dispatch.
        recorder("A")->onCall = nullptr;
        m_dispatcher->removeDelegate(recorder("C"));
        m_dispatcher->addTargetedDelegate(recorder("C"), -5, false);
        m_dispatcher->removeDelegate(recorder("C"));
        m_dispatcher->addStandardDelegate(recorder("S"), 0);
    };

    began({1});
    // Only the second dispatch's log is compared, which reflects the state after the deferred
    // changes.
    m_log.clear();
    began({2});

    // C's removal and re-adding cancelled each other, then its second removal stood.
    EXPECT_EQ(m_log, (CallLog{"A began 2", "S touchesBegan 2"}));
}

TEST_F(TouchDispatcher, RemovingAndAddingAgainDuringADispatchKeepsTheOldRegistration)
{
    registerAll({{"A", true, 0, false, {}}, {"B", true, 5, false, {}}});
    recorder("A")->onCall = [&](TouchRecorder*) {
        recorder("A")->onCall = nullptr;
        m_dispatcher->removeDelegate(recorder("B"));
        m_dispatcher->addTargetedDelegate(recorder("B"), -10, true);
    };

    began({1});
    m_log.clear();
    began({2});

    // B keeps its old priority 5 and does not swallow, so it follows A. Under the new registration
    // at −10 it would come first and hide touch 2.
    EXPECT_EQ(m_log, (CallLog{"A began 2", "B began 2"}));
}

TEST_F(TouchDispatcher, AddingAndRemovingAgainDuringADispatchLeavesNoRegistration)
{
    registerAll({{"A", true, 0, false, {}}});
    recorder("A")->onCall = [&](TouchRecorder*) {
        m_dispatcher->addTargetedDelegate(recorder("B"), -10, false);
        m_dispatcher->removeDelegate(recorder("B"));
    };

    began({1});
    began({2});

    EXPECT_EQ(m_log, (CallLog{"A began 1", "A began 2"}));
    EXPECT_EQ(m_dispatcher->findHandler(recorder("B")), nullptr);
}

TEST_F(TouchDispatcher, RemovingAllDuringADispatchAlsoRemovesWhatItAdded)
{
    registerAll({{"A", true, 0, false, {}}, {"S", false, 0, false, {}}});
    recorder("A")->onCall = [&](TouchRecorder*) {
        m_dispatcher->addStandardDelegate(recorder("B"), 0);
        m_dispatcher->removeAllDelegates();
    };

    began({1});
    began({2});

    // S is still called in the dispatch where removeAllDelegates ran. After that, no one is
    // called.
    EXPECT_EQ(m_log, (CallLog{"A began 1", "S touchesBegan 1"}));
    EXPECT_EQ(m_dispatcher->findHandler(recorder("A")), nullptr);
    EXPECT_EQ(m_dispatcher->findHandler(recorder("B")), nullptr);
}

TEST_F(TouchDispatcher, RemoveDelegateTakesBothRegistrations)
{
    // A is registered in both lists. Removing a null or unknown delegate is expected to change
    // nothing.
    registerAll({{"A", true, 0, false, {}}, {"A", false, 0, false, {}}, {"B", false, 1, false, {}}});

    m_dispatcher->removeDelegate(recorder("A"));
    m_dispatcher->removeDelegate(nullptr);
    m_dispatcher->removeDelegate(recorder("never registered"));
    began({1});

    EXPECT_EQ(m_log, (CallLog{"B touchesBegan 1"}));
}

TEST_F(TouchDispatcher, SetPriorityReordersTheHandlers)
{
    registerAll({{"A", true, 0, false, {}}, {"B", true, 10, false, {}}, {"S", false, 0, false, {}}});

    m_dispatcher->setPriority(-1, recorder("B"));
    m_dispatcher->setPriority(3, recorder("never registered"));
    began({1});

    EXPECT_EQ(m_log, (CallLog{"B began 1", "A began 1", "S touchesBegan 1"}));
    EXPECT_EQ(m_dispatcher->findHandler(recorder("B"))->getPriority(), -1);
    // setPriority on B leaves S's priority as it was.
    EXPECT_EQ(m_dispatcher->findHandler(recorder("S"))->getPriority(), 0);
}

TEST_F(TouchDispatcher, FindHandlerPrefersTheTargetedRegistration)
{
    registerAll({{"A", false, 4, false, {}}, {"A", true, 7, false, {}}});

    CCTouchHandler* handler = m_dispatcher->findHandler(recorder("A"));

    ASSERT_NE(handler, nullptr);
    // The targeted priority 7 is returned even though the standard registration came first.
    EXPECT_EQ(handler->getPriority(), 7);
}

TEST_F(TouchDispatcher, ARegistrationKeepsItsDelegateAlive)
{
    TouchRecorder* delegate = new TouchRecorder("D", &m_log);
    // After this call, the recorder's destruction adds "D destroyed" to the log.
    delegate->logDestruction();
    m_dispatcher->addTargetedDelegate(delegate, 0, false);
    m_dispatcher->addStandardDelegate(delegate, 0);
    // From here, only the dispatcher's handlers hold the delegate.
    delegate->release();
    // The handlers were autoreleased: the frame's pool must not be what keeps it.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(m_log.empty());

    m_dispatcher->removeDelegate(delegate);
    CCPoolManager::sharedPoolManager()->pop();

    // The delegate dies only after removal and a pool pop, so the handlers' references were the
    // last ones.
    EXPECT_EQ(m_log, CallLog{"D destroyed"});
}

TEST_F(TouchDispatcher, DelegatesThatAreNotObjectsAreRefused)
{
    // This delegate is not a CCObject, so any call into it fails the test.
    struct PlainDelegate : CCTouchDelegate
    {
        bool ccTouchBegan(CCTouch*, CCEvent*) override
        {
            ADD_FAILURE() << "a refused delegate was called";
            return false;
        }
    };
    PlainDelegate plain;

    m_dispatcher->addTargetedDelegate(&plain, 0, true);
    m_dispatcher->addStandardDelegate(&plain, 0);
    // A null delegate is also expected to be refused without effect.
    m_dispatcher->addTargetedDelegate(nullptr, 0, true);
    began({1});

    EXPECT_EQ(m_dispatcher->findHandler(&plain), nullptr);
}

TEST_F(TouchDispatcher, ADispatchWithoutATouchSetIsIgnored)
{
    registerAll({{"A", true, 0, false, {}}});

    // A null set must reach no delegate.
    m_dispatcher->touchesBegan(nullptr, nullptr);
    CCSet* touches = m_touches.set({1});
    m_dispatcher->touches(touches, nullptr, 4);
    touches->release();

    EXPECT_TRUE(m_log.empty());
}

}
