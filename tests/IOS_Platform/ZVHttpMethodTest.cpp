/*
 * Tests ZVHttpMethod's escaping, reply decoding, form bodies and URL checks, then its time limits
 * on a SteppedClock installed through setClock. In a limit case a SteppedPeer answers in timed
 * steps and moves the clock on only after the call has read it, so the call sees exact elapsed
 * seconds without any real waiting. The limits are a minute from the call's start and ten seconds
 * without a byte, and ZVWebApi reports a call so ended as a connect error whose log line names the
 * limit.
 */
#include <gtest/gtest.h>

#include "SteppedClock.h"
#include "SteppedPeer.h"
#include "ServiceException.h"
#include "ZVWebApi.h"
#include "http/ZVHttpMethod.h"
#include "support/LogLines.h"

using lantern_test::PeerStep;
using lantern_test::SteppedClock;
using lantern_test::SteppedPeer;

namespace {

struct EscapeCase
{
    const char* text;
    const char* escaped;
};

TEST(ZVHttpMethod, PercentEscapesAllButUnreservedBytes)
{
    const EscapeCase cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"-_.~", "-_.~"},
        {"a b", "a%20b"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const EscapeCase& c : cases)
    {
        // Only letters, digits and -_.~ pass through; every other byte, multi-byte text included,
        // becomes % and two uppercase hex digits.
        EXPECT_EQ(ZVHttpMethod::encodeToPercentEscapeString(c.text), c.escaped) << c.text;
    }
}

struct DecodeCase
{
    const char* text;
    bool decodes;
    const char* decoded;
};

TEST(ZVHttpMethod, DecodesRepliesAsFormText)
{
    // A plus reads as a space, hex digits may be lowercase, and a bad or cut-off escape gives
    // nothing.
    const DecodeCase cases[] = {
        {"%7B%22a%22%3A1%7D", true, "{\"a\":1}"},
        {"a+b", true, "a b"},
        {"a%2Bb", true, "a+b"},
        {"%c3%a9", true, "\xC3\xA9"},
        {"plain", true, "plain"},
        {"", true, ""},
        {"%G1", false, ""},
        {"abc%4", false, ""},
        {"abc%", false, ""},
        // Bytes that are no UTF-8 give nothing, as an undecodable reply.
        {"%FF%FE", false, ""},
        {"%C3", false, ""},
        {"%ED%A0%80", false, ""},
    };
    for (const DecodeCase& c : cases)
    {
        const std::optional<std::string> decoded = ZVHttpMethod::decodeFromPercentEscapeString(c.text);
        ASSERT_EQ(decoded.has_value(), c.decodes) << c.text;
        if (c.decodes)
        {
            EXPECT_EQ(*decoded, c.decoded) << c.text;
        }
    }
}

TEST(ZVHttpMethod, FormBodyEscapesEachValueTwice)
{
    // Two passes of escaping: a b becomes a%20b, then its % becomes %25, giving a%2520b; the
    // unreserved ~ survives both.
    const EscapeCase cases[] = {
        {"a b", "key=a%2520b"},
        {"+", "key=%252B"},
        {"~", "key=%7E"},
        {"\xC3\xA9", "key=%25C3%25A9"},
        {"plain", "key=plain"},
        {"", "key="},
    };
    for (const EscapeCase& c : cases)
    {
        EXPECT_EQ(ZVHttpMethod::formBody({{"key", c.text}}), c.escaped) << c.text;
    }
    // A repeated key keeps one pair, with the later value.
    EXPECT_EQ(ZVHttpMethod::formBody({{"a", "1"}, {"b", "2"}, {"a", "3"}}), "a=3&b=2");
}

TEST(ZVHttpMethod, UnparsableUrlFailsAsTransportError)
{
    for (const char* url : {"not a url", "ftp://127.0.0.1/", "file:///etc/passwd", ""})
    {
        ZVHttpMethod method;
        method.syncPOST(url, {{"k", "v"}});
        EXPECT_TRUE(method.error().has_value()) << url;
        EXPECT_FALSE(method.responseString().has_value()) << url;
        // The URL is reported even when it could not be used.
        EXPECT_EQ(method.requestURL(), url);
    }
}

// Account-server calls on a stepped clock against a peer answering in steps.
class ZVHttpMethodLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaced per case in the limit test, which needs a fresh clock each time.
        ZVHttpMethod::setClock([this] { return m_clock.now(); });
    }
    // Cleared before m_clock is destroyed, so no later call reads it.
    void TearDown() override { ZVHttpMethod::setClock(nullptr); }

    SteppedClock m_clock;
};

const char* const kStatusLine = "HTTP/1.1 200 OK\r\n";

std::string head(size_t bodyBytes)
{
    // A reply head announcing bodyBytes bytes of body.
    return std::string(kStatusLine) + "Content-Length: " + std::to_string(bodyBytes) + "\r\n\r\n";
}

// Each byte of the text as a step of its own, seconds apart.
std::vector<PeerStep> trickled(const std::string& text, long seconds)
{
    std::vector<PeerStep> steps;
    for (char c : text)
    {
        steps.push_back({std::string(1, c), seconds});
    }
    return steps;
}

std::vector<PeerStep> joined(std::vector<PeerStep> first, const std::vector<PeerStep>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct LimitCase
{
    const char* name;
    std::vector<PeerStep> steps;
    bool answered;
    long endsAtSeconds;  // where a call not answered ends
    const char* reason;  // what the error names
};

std::vector<LimitCase> limitCases()
{
    // On these steps the head goes at 0 s and body byte k, after k steps of 3 s, at 3k s: with 20
    // body bytes the last lands at 60 s, after the call has ended, and with 19 it lands at 57 s
    // and the reply is whole; at 4 s apart, 100 bytes would need 400 s.
    const std::string body(100, 'a');
    const std::string twenty(20, 'a');
    const std::string nineteen(19, 'a');
    return {
        // Steady, never silent, and ended by the minute where it would have taken 400 s.
        {"a body byte every 4 s", joined({{head(100), 4}}, trickled(body, 4)), false, 60, "60 s"},
        // Its last byte at 60 s: one step too late.
        {"a body byte every 3 s, the last at 60 s", joined({{head(20), 3}}, trickled(twenty, 3)), false, 60, "60 s"},
        // The largest honest trickle: its last byte at 57 s.
        {"a body byte every 3 s, the last at 57 s", joined({{head(19), 3}}, trickled(nineteen, 3)), true, 0, ""},
        // Bytes of a header line not yet whole are signs of life too.
        {"a status line a byte every 3 s", joined(trickled(kStatusLine, 3), {{"Content-Length: 2\r\n\r\nok", 0}}), true,
         0, ""},
        {"silent for 9 s after the status line", {{kStatusLine, 9}, {"Content-Length: 2\r\n\r\nok", 0}}, true, 0, ""},
        {"silent for 10 s after the status line", {{kStatusLine, 10}, {"Content-Length: 2\r\n\r\nok", 0}}, false, 10,
         "10 s"},
    };
}

TEST_F(ZVHttpMethodLimits, EachCallEndsAMinuteAfterItBeganOrAfterTenSecondsOfSilence)
{
    for (const LimitCase& c : limitCases())
    {
        SCOPED_TRACE(c.name);
        SteppedClock clock;
        ZVHttpMethod::setClock([&clock] { return clock.now(); });
        SteppedPeer peer(clock, c.steps);
        // False if the peer could not bind or listen.
        ASSERT_TRUE(peer.running());
        ZVHttpMethod method;
        method.syncPOST(peer.url(), {{"k", "v"}});
        // elapsedSeconds does not count as a reading, so it does not move the peer on.
        const long elapsed = clock.elapsedSeconds();
        peer.finish();
        EXPECT_EQ(method.responseString().has_value(), c.answered);
        EXPECT_EQ(method.error().has_value(), !c.answered);
        if (c.answered)
        {
            EXPECT_LT(elapsed, 60);
            continue;
        }
        EXPECT_EQ(elapsed, c.endsAtSeconds);
        // The EXPECT above has already failed; this avoids dereferencing an empty error.
        if (!method.error())
        {
            continue;
        }
        EXPECT_NE(method.error()->find(c.reason), std::string::npos) << *method.error();
    }
}

// Scripts see the transport failure they always saw; the log names the limit.
TEST_F(ZVHttpMethodLimits, ACallEndedByTheMinuteIsAConnectErrorLoggedWithItsLimit)
{
    // The first limit case again, on the fixture's clock and through the web API.
    SteppedPeer peer(m_clock, joined({{head(100), 4}}, trickled(std::string(100, 'a'), 4)));
    ASSERT_TRUE(peer.running());
    lantern_test::LogLines log;
    ZVHttpParameters parameters;
    try
    {
        ZVWebApi().connect(peer.url(), parameters, false);
        ADD_FAILURE() << "the call succeeded";
    }
    catch (const ServiceException& e)
    {
        EXPECT_EQ(e.errorCode(), 0);
        EXPECT_EQ(e.reason(), "connect error");
    }
    peer.finish();
    ASSERT_FALSE(log.lines().empty());
    // The last log line is expected to name the URL and the limit.
    const std::string& line = log.lines().back();
    EXPECT_NE(line.find(peer.url()), std::string::npos) << line;
    EXPECT_NE(line.find("60 s"), std::string::npos) << line;
}

}
