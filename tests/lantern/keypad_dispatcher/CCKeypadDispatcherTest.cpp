/*
 * Tests how CCKeypadDispatcher holds its delegates' retain counts: each add retains the receiver,
 * each remove releases one reference, and releasing the dispatcher releases what it still holds.
 * KeyReceiver records its name in m_destroyed when destroyed, so a test sees exactly when its last
 * reference went. Tests drain the autorelease pool after each change so that only the dispatcher's
 * and the test's own references remain.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cocoa/CCPoolManager.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "support/LifetimeProbe.h"

using namespace lantern;

namespace {

class KeyReceiver : public lantern_test::LifetimeProbe, public CCKeypadDelegate
{
public:
    using LifetimeProbe::LifetimeProbe;
};

class KeypadDispatcher : public ::testing::Test
{
protected:
    void TearDown() override { m_dispatcher->release(); }

    // Handlers are autoreleased; only the registration may keep a receiver alive.
    static void drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

    // Made with new for each test; TearDown's release is its matching release, so a test that
    // releases it must put a new one here.
    CCKeypadDispatcher* m_dispatcher = new CCKeypadDispatcher();
    std::vector<std::string> m_destroyed;
};

TEST_F(KeypadDispatcher, ARegistrationKeepsItsReceiverAlive)
{
    KeyReceiver* receiver = new KeyReceiver("receiver", &m_destroyed);
    m_dispatcher->addDelegate(receiver);
    // The test gives up the reference from new, leaving the registration as the receiver's only
    // owner.
    receiver->release();
    drainPool();
    EXPECT_TRUE(m_destroyed.empty());

    m_dispatcher->removeDelegate(receiver);
    drainPool();

    EXPECT_EQ(m_destroyed, std::vector<std::string>{"receiver"});
}

TEST_F(KeypadDispatcher, AReceiverAddedTwiceNeedsTwoRemovals)
{
    KeyReceiver* receiver = new KeyReceiver("receiver", &m_destroyed);
    m_dispatcher->addDelegate(receiver);
    m_dispatcher->addDelegate(receiver);
    drainPool();
    // One reference from new plus one per addDelegate: 1 + 2 = 3.
    EXPECT_EQ(receiver->retainCount(), 3u);

    m_dispatcher->removeDelegate(receiver);
    drainPool();
    EXPECT_EQ(receiver->retainCount(), 2u);
    m_dispatcher->removeDelegate(receiver);
    drainPool();
    EXPECT_EQ(receiver->retainCount(), 1u);
    // No registration is left here; the test's own release below is the one expected to destroy
    // the receiver, recorded exactly once.
    m_dispatcher->removeDelegate(receiver);
    receiver->release();
    EXPECT_EQ(m_destroyed, std::vector<std::string>{"receiver"});
}

TEST_F(KeypadDispatcher, NullAndPlainReceiversAreRefused)
{
    struct PlainReceiver : CCKeypadDelegate
    {
    };
    PlainReceiver plain;

    // No expectation follows: the test passes when adding and removing nullptr and a stack
    // delegate that is not reference counted completes without a crash.
    m_dispatcher->addDelegate(nullptr);
    m_dispatcher->addDelegate(&plain);
    m_dispatcher->removeDelegate(nullptr);
    m_dispatcher->removeDelegate(&plain);
    drainPool();
}

TEST_F(KeypadDispatcher, TheDispatcherReleasesItsReceiversWhenItGoes)
{
    KeyReceiver* receiver = new KeyReceiver("receiver", &m_destroyed);
    m_dispatcher->addDelegate(receiver);
    receiver->release();
    drainPool();

    m_dispatcher->release();
    // Replaced so that TearDown still has a dispatcher to release.
    m_dispatcher = new CCKeypadDispatcher();

    EXPECT_EQ(m_destroyed, std::vector<std::string>{"receiver"});
}

}
