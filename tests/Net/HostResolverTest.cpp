// Host lookups that never answer: the connect attempt's time-out covers them, and a cancel,
// a shutdown or the handler's end never waits for one. The lookups go to a silent local
// name server through the resolver's lookup seam.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "HostResolver.h"
#include "NetTestSupport.h"
#include "SilentDnsServer.h"
#include "SocketErrors.h"
#include "TCPSocket.h"

namespace lantern_test {
namespace {

using Talvok::Network::HostResolver;

const char* const kGameHost = "game.lantern.invalid";

class SilentResolverTest : public NetPumpTest
{
protected:
    void SetUp() override
    {
        NetPumpTest::SetUp();
        m_previous = HostResolver::setLookup(silentDnsLookup);
        m_finishedBefore = SilentDnsServer::finishedLookups();
    }
    void TearDown() override
    {
        HostResolver::setLookup(m_previous);
        NetPumpTest::TearDown();
    }

    // Whether every lookup this case started is still waiting for its answer.
    bool lookupsStillPending() { return SilentDnsServer::finishedLookups() == m_finishedBefore; }

    SilentDnsServer dns;

private:
    HostResolver::Lookup m_previous = nullptr;
    int m_finishedBefore = 0;
};

std::atomic<int> s_countedLookups{0};

int countingLookup(const std::string& host, struct in_addr* address)
{
    ++s_countedLookups;
    return HostResolver::systemLookup(host, address);
}

TEST(HostResolver, ANumericAddressNeedsNoLookup)
{
    HostResolver::Lookup previous = HostResolver::setLookup(countingLookup);
    struct in_addr address = {};
    EXPECT_EQ(HostResolver::Resolve("127.0.0.1", &address, HostResolver::Clock::now(), nullptr), Talvok::kSocketOk);
    EXPECT_EQ(address.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(s_countedLookups.load(), 0);
    HostResolver::setLookup(previous);
}

TEST_F(SilentResolverTest, ALookupEndsAtItsDeadlineOrCancelAndIsLeftRunning)
{
    struct in_addr address = {};
    const int late = HostResolver::Resolve(kGameHost, &address, HostResolver::Clock::now() + std::chrono::milliseconds(50),
                                           nullptr);
    EXPECT_EQ(late, Talvok::kSocketTimedOut);
    EXPECT_TRUE(lookupsStillPending());

    const int cancelled = HostResolver::Resolve(kGameHost, &address, HostResolver::Clock::now() + std::chrono::hours(1),
                                                [this] { return dns.queries() >= 2; });
    EXPECT_EQ(cancelled, Talvok::kSocketTimedOut);
    EXPECT_TRUE(lookupsStillPending());
    EXPECT_TRUE(dns.waitForQueries(2));
}

TEST_F(SilentResolverTest, TheLookupCountsAgainstTheConnectTimeOut)
{
    handler().setConnectTimeout(std::chrono::milliseconds(200));
    handler().StartNetConnect(kGameHost, 4000);
    frame();
    EXPECT_EQ(state(), eNET_STATE_CONNECTING);
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_NOT_CREATED; }));
    EXPECT_TRUE(lookupsStillPending());
    EXPECT_TRUE(dns.waitForQueries(1));
    handler().stopConnect();
}

// Cancelling, shutting down and ending the handler (the client's exit) each while a lookup
// hangs: each returns with the lookup still waiting for its answer.
TEST_F(SilentResolverTest, NeitherCancelNorShutdownNorTheEndWaitsForALookup)
{
    handler().setConnectTimeout(std::chrono::hours(1));

    handler().StartNetConnect(kGameHost, 4000);
    frame();
    ASSERT_TRUE(dns.waitForQueries(1));
    handler().stopConnect();
    EXPECT_TRUE(lookupsStillPending());
    EXPECT_EQ(state(), eNET_STATE_NOT_CREATED);
    EXPECT_FALSE(handler().IsConnectThreadRunning());

    handler().StartNetConnect(kGameHost, 4000);
    frame();
    ASSERT_TRUE(dns.waitForQueries(2));
    handler().Shutdown();
    handler().stopConnect();
    EXPECT_TRUE(lookupsStillPending());
    EXPECT_EQ(state(), eNET_STATE_CLOSED);

    std::unique_ptr<NetEventHandler> other(new NetEventHandler());
    other->setConnectTimeout(std::chrono::hours(1));
    other->StartNetConnect(kGameHost, 4000);
    netFrame(*other);
    ASSERT_TRUE(dns.waitForQueries(3));
    other.reset();
    EXPECT_TRUE(lookupsStillPending());
}

}
}
