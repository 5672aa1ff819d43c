/*
 * Tests the notification center and its observer type with gtest. A center takes script observers,
 * which carry an integer handler, and native observers, which carry a selector and an optional
 * sender filter. A NotificationEngine is installed as the script engine for each test. Every post
 * that reaches a script observer goes through executeNotificationEvent, which asks the center for
 * the current handler and logs it as "handler name". The tests then read from the handled vector
 * which observers ran and in what order. Each test gets a fresh center, and TearDown clears the
 * hook, the center, the shared center and the engine in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCPoolManager.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/CCNotificationCenter.h"
#include "support/CCNotificationObserver.h"
#include "support/RecordingScriptEngine.h"

using namespace lantern;
using lantern_test::RecordingScriptEngine;

namespace {

// Runs a notification the way the Lua engine does: asks the center for the handler by
// name, then "calls" it; records "handler name" and runs a hook in place of the script.
class NotificationEngine : public RecordingScriptEngine
{
public:
    // The base gets the record, where it logs each engine call as a line of text. The handled
    // vector is not owned: it points at the fixture's member, which outlives the engine.
    NotificationEngine(Record* record, std::vector<std::string>* handled)
        : RecordingScriptEngine(record), m_handled(handled) {}

    // The base runs first, so record.calls gets its line before anything else happens. During a
    // post, the lookup by name gives the handler of the observer being run, not the first one
    // registered. That is why "11 levelUp" and then "12 levelUp" appear when two observers share
    // the name. The return value is always 0.
    int executeNotificationEvent(CCNotificationCenter* pCenter, const char* pszName) override
    {
        RecordingScriptEngine::executeNotificationEvent(pCenter, pszName);
        int handler = pCenter->getObserverHandlerByName(pszName);
        m_handled->push_back(std::to_string(handler) + " " + pszName);
        // The hook is empty by default. Tests set it to act from inside a post, for example to
        // unregister observers, post again or purge the shared center. It runs after the entry is
        // logged, so nested posts log after the outer entry.
        if (onHandler)
        {
            onHandler(handler);
        }
        return 0;
    }

    // The hook receives the handler that was just looked up, so a test can react to one observer
    // only.
    std::function<void(int)> onHandler;

private:
    std::vector<std::string>* m_handled;
};

// A native observer target: logs each call with the object it got.
class Listener : public CCObject
{
public:
    // This keeps every sender as delivered. If an observer has an object filter and the post's
    // sender is null, the observer receives its own filter object here.
    void heard(CCObject* pSender) { senders.push_back(pSender); }
    std::vector<CCObject*> senders;
};

class NotificationCenterTest : public ::testing::Test
{
protected:
    // The engine is installed before the center exists, so every post in a test reaches it. The
    // fixture keeps a raw pointer to it, and TearDown uses that pointer.
    void SetUp() override
    {
        engine = new NotificationEngine(&record, &handled);
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
        center = new CCNotificationCenter();
    }

    // The hook is cleared first, because test lambdas capture locals of the test body by
    // reference, and those locals no longer exist here.
    void TearDown() override
    {
        engine->onHandler = nullptr;
        // The center was made with new, so this release balances that creation, and the pointer is
        // set to null.
        CC_SAFE_RELEASE_NULL(center);
        // Tests that use sharedNotificationCenter leave observers in the shared instance. Purging
        // it gives the next test an empty shared center.
        CCNotificationCenter::purgeNotificationCenter();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    RecordingScriptEngine::Record record;
    std::vector<std::string> handled;
    NotificationEngine* engine = nullptr;
    CCNotificationCenter* center = nullptr;
    // These three plain objects serve only as target and sender identities. As fixture members,
    // their addresses stay valid for the whole test, including TearDown.
    CCObject first;
    CCObject second;
    CCObject third;
};

// Two observers share "levelUp" and one listens to "other". Only the two "levelUp" observers run,
// in registration order, and the engine gets one call per observer, each with this center's
// pointer.
TEST_F(NotificationCenterTest, EachScriptObserverRunsItsOwnHandler)
{
    center->registerScriptObserver(&first, 11, "levelUp");
    center->registerScriptObserver(&second, 12, "levelUp");
    center->registerScriptObserver(&third, 13, "other");
    center->postNotification("levelUp");
    EXPECT_EQ((std::vector<std::string>{"11 levelUp", "12 levelUp"}), handled);
    const std::string line = "executeNotificationEvent " + lantern_test::pointerText(center) + " levelUp";
    EXPECT_EQ((std::vector<std::string>{line, line}), record.calls);
    // Outside a post the lookup gives the first observer registered under the name.
    EXPECT_EQ(11, center->getObserverHandlerByName("levelUp"));
}

// Registering a second time with the same target and name keeps the first handler. Only 11 runs,
// and a different target under the same name does not count as existing.
TEST_F(NotificationCenterTest, SecondRegistrationOfATargetAndNameIsIgnored)
{
    center->registerScriptObserver(&first, 11, "n");
    center->registerScriptObserver(&first, 12, "n");
    EXPECT_TRUE(center->observerExisted(&first, "n"));
    EXPECT_FALSE(center->observerExisted(&second, "n"));
    center->postNotification("n");
    EXPECT_EQ(std::vector<std::string>{"11 n"}, handled);
}

// Trace of the filter. The filtered listener accepts the post with &first, skips the one with
// &second, and gets the null post as &first. The open listener gets all three senders as posted,
// including nullptr. Native observers never call the engine, so the record stays empty.
TEST_F(NotificationCenterTest, ObjectFilterLetsThroughItsSenderAndNullOnly)
{
    Listener filtered;
    Listener open;
    center->addObserver(&filtered, callfuncO_selector(Listener::heard), "n", &first);
    center->addObserver(&open, callfuncO_selector(Listener::heard), "n", nullptr);
    center->postNotification("n", &first);
    center->postNotification("n", &second);
    center->postNotification("n");
    // A null sender hands the observer its own object.
    EXPECT_EQ((std::vector<CCObject*>{&first, &first}), filtered.senders);
    EXPECT_EQ((std::vector<CCObject*>{&first, &second, nullptr}), open.senders);
    EXPECT_TRUE(record.calls.empty());
}

// Handler 11 unregisters both observers and registers third. Handler 12 still runs in that same
// post, and 13 only runs on the next post.
TEST_F(NotificationCenterTest, HandlersMayChangeTheObserversDuringAPost)
{
    center->registerScriptObserver(&first, 11, "n");
    center->registerScriptObserver(&second, 12, "n");
    engine->onHandler = [&](int handler) {
        if (handler == 11)
        {
            center->unregisterScriptObserver(&first, "n");
            center->unregisterScriptObserver(&second, "n");
            center->registerScriptObserver(&third, 13, "n");
        }
    };
    // The post runs over the observers it started with.
    center->postNotification("n");
    EXPECT_EQ((std::vector<std::string>{"11 n", "12 n"}), handled);
    handled.clear();
    center->postNotification("n");
    EXPECT_EQ(std::vector<std::string>{"13 n"}, handled);
}

// Each outer handler posts "inner" (handler 13 returns early, so it posts nothing). After the
// nested post returns, the lookup for "outer" must give the running outer handler again: 11, then
// 12.
TEST_F(NotificationCenterTest, PostingFromAHandlerRestoresTheOuterHandler)
{
    center->registerScriptObserver(&first, 11, "outer");
    center->registerScriptObserver(&second, 12, "outer");
    center->registerScriptObserver(&third, 13, "inner");
    std::vector<int> outerHandlers;
    engine->onHandler = [&](int handler) {
        if (handler == 13)
        {
            return;
        }
        center->postNotification("inner");
        outerHandlers.push_back(center->getObserverHandlerByName("outer"));
    };
    center->postNotification("outer");
    EXPECT_EQ((std::vector<int>{11, 12}), outerHandlers);
}

// Purging the shared center from a handler does not cut the post short, because both handlers
// still run. Afterwards, sharedNotificationCenter gives a new center with no observers, so the
// lookup returns -1.
TEST_F(NotificationCenterTest, HandlerMayPurgeTheSharedCenterWhilePosting)
{
    CCNotificationCenter* shared = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(shared, CCNotificationCenter::sharedNotificationCenter());
    shared->registerScriptObserver(&first, 11, "quit");
    shared->registerScriptObserver(&second, 12, "quit");
    engine->onHandler = [](int) { CCNotificationCenter::purgeNotificationCenter(); };
    shared->postNotification("quit");
    EXPECT_EQ((std::vector<std::string>{"11 quit", "12 quit"}), handled);
    CCNotificationCenter* fresh = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(-1, fresh->getObserverHandlerByName("quit"));
}

// Only an exact, case-sensitive name finds a handler, and it gives the first one registered, 11.
// Empty, null, unknown and differently cased names give -1.
TEST_F(NotificationCenterTest, HandlerLookupByName)
{
    center->registerScriptObserver(&first, 11, "a");
    center->registerScriptObserver(&second, 12, "a");
    struct Case
    {
        const char* name;
        int handler;
    };
    for (const Case& c : {Case{"a", 11}, Case{"", -1}, Case{nullptr, -1}, Case{"b", -1}, Case{"A", -1}})
    {
        EXPECT_EQ(c.handler, center->getObserverHandlerByName(c.name)) << (c.name ? c.name : "(null)");
    }
    // With no script handler set on the center itself, getScriptHandler reads 0.
    EXPECT_EQ(0, center->getScriptHandler());
}

// Trace: unregistering a target that never registered, a name the target lacks, or a null name
// changes nothing. removeAllObservers returns how many it removed: 0 for third, 2 for first (its
// "a" and "b"). Only second's "a" is left, so the posts log just "13 a", and unregistering that
// observer leaves no match.
TEST_F(NotificationCenterTest, RemovingObserversByTargetAndName)
{
    center->registerScriptObserver(&first, 11, "a");
    center->registerScriptObserver(&first, 12, "b");
    center->registerScriptObserver(&second, 13, "a");
    center->unregisterScriptObserver(&third, "a");
    center->unregisterScriptObserver(&second, "b");
    center->unregisterScriptObserver(&second, nullptr);
    EXPECT_EQ(0, center->removeAllObservers(&third));
    EXPECT_EQ(2, center->removeAllObservers(&first));
    center->postNotification("a");
    center->postNotification("b");
    EXPECT_EQ(std::vector<std::string>{"13 a"}, handled);
    center->unregisterScriptObserver(&second, "a");
    EXPECT_FALSE(center->observerExisted(&second, "a"));
}

// Handler 0 with no selector means a post has nothing to run. A post or a registration with a null
// name must not reach the engine either.
TEST_F(NotificationCenterTest, ObserverWithoutHandlerOrSelectorIsSkipped)
{
    center->registerScriptObserver(&first, 0, "n");
    center->postNotification("n");
    center->postNotification(nullptr);
    center->registerScriptObserver(&first, 11, nullptr);
    EXPECT_TRUE(record.calls.empty());
}

// With no engine installed, a post to a script observer runs nothing. A new engine is installed at
// the end because TearDown dereferences engine and removes it again.
TEST_F(NotificationCenterTest, ScriptObserversAreSkippedWithoutAnEngine)
{
    center->registerScriptObserver(&first, 11, "n");
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    center->postNotification("n");
    EXPECT_TRUE(handled.empty());
    engine = new NotificationEngine(&record, &handled);
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
}

// The observer keeps its own copy of the name, so reassigning the string afterwards still leaves
// "event". performSelector with nullptr passes the observer's object, and with a sender it passes
// that sender.
TEST(CCNotificationObserver, CopiesItsNameAndCallsItsSelector)
{
    Listener listener;
    CCObject object;
    std::string name = "event";
    CCNotificationObserver observer(&listener, callfuncO_selector(Listener::heard), name.c_str(), &object);
    name = "changed";
    EXPECT_STREQ("event", observer.getName());
    EXPECT_EQ(&listener, observer.getTarget());
    EXPECT_EQ(&object, observer.getObject());
    EXPECT_EQ(0, observer.getHandler());
    observer.setHandler(4);
    EXPECT_EQ(4, observer.getHandler());
    observer.performSelector(nullptr);
    observer.performSelector(&listener);
    EXPECT_EQ((std::vector<CCObject*>{&object, &listener}), listener.senders);

    // An observer with a null target and a null name must survive performSelector and report an
    // empty name.
    CCNotificationObserver targetless(nullptr, callfuncO_selector(Listener::heard), nullptr, nullptr);
    targetless.performSelector(&object);
    EXPECT_STREQ("", targetless.getName());
}

}
