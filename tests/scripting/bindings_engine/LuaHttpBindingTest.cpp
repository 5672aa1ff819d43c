// HTTP requests and the client from Lua: what a script composes reaches a local peer, the
// body never reads past its string, the header list is a collected copy, and a request the
// script lets go of stays with the client until its response is dispatched.

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpTestPeer.h"
#include "LuaBindingFixture.h"
#include "network/CCHttpClient.h"

using lantern::extension::CCHttpClient;
using lantern::extension::CCHttpRequest;
using lantern_test::HttpTestPeer;
using lantern_test::LuaBindingTest;
using lantern_test::ReceivedRequest;
using lantern_test::contains;

namespace {

// Adds two things to the binding fixture: a client torn down after each case, and a way to run
// frames until a condition holds.
class LuaHttpTest : public LuaBindingTest
{
protected:
    void TearDown() override
    {
        // The client singleton is destroyed before the base teardown. The next case then gets a
        // new client with the default timeouts rather than one a script changed.
        CCHttpClient::destroyInstance();
        LuaBindingTest::TearDown();
    }

    // Runs frames until the condition holds; the bound only stops a broken case.
    bool framesUntil(const std::function<bool()>& done)
    {
        // Wall-clock bound of 30 seconds. A case whose condition never holds fails instead of
        // hanging.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            // Each tick advances one 60-per-second frame. The short sleep gives the peer and
            // client time between frames without spinning.
            tick(1.0f / 60);
            usleep(1000);
        }
        return true;
    }
};

}

TEST_F(LuaHttpTest, NewRequestHasNoBodyTypeUnknownAndTheClassConstants)
{
    // new_local makes a request that the script's collector owns.
    ASSERT_EQ(run("r = CCHttpRequest:new_local()"), "");
    const std::pair<const char*, const char*> cases[] = {
        {"r:getRequestDataSize()", "0"},
        {"r:getRequestData()", "nil"},
        {"r:getRequestType()", "4"},
        {"r:getUrl()", ""},
        {"r:getTag()", ""},
        {"tolua.type(r)", "CCHttpRequest"},
        {"CCHttpRequest.kHttpGet", "0"},
        {"CCHttpRequest.kHttpPost", "1"},
        {"CCHttpRequest.kHttpPut", "2"},
        {"CCHttpRequest.kHttpDelete", "3"},
        {"CCHttpRequest.kHttpUnkown", "4"},
        {"CCHttpClient:getInstance():getTimeoutForConnect()", "30"},
        {"CCHttpClient:getInstance():getTimeoutForRead()", "60"},
    };
    // Each getter is read straight from Lua. An empty URL and an empty tag come back as empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(LuaHttpTest, ValuesSetFromLuaReadBack)
{
    ASSERT_EQ(run("r = CCHttpRequest()\n"
                  "r:setRequestType(1.9)\n"
                  "r:setUrl('http://127.0.0.1/x')\n"
                  "r:setTag('t\\0cut')\n"
                  "c = CCHttpClient:getInstance()\n"
                  "c:setTimeoutForConnect(3)\n"
                  "c:setTimeoutForRead(4)"),
              "");
    // setRequestType takes 1.9 as type 1.
    EXPECT_EQ(eval("r:getRequestType()"), "1");  // truncated, as numbers are
    // no type the client knows is no type at all
    for (const char* type : {"7.9", "-1", "5", "2^31 - 1"})
        expectRefused(std::string("r:setRequestType(") + type + ")", "setRequestType");
    // The refused calls leave the earlier type in place.
    EXPECT_EQ(eval("r:getRequestType()"), "1");
    EXPECT_EQ(eval("r:getUrl()"), "http://127.0.0.1/x");
    EXPECT_EQ(eval("r:getTag()"), "t");  // copied up to the first zero byte
    EXPECT_EQ(eval("c:getTimeoutForConnect()"), "3");
    EXPECT_EQ(eval("c:getTimeoutForRead()"), "4");
    // getInstance returns the same client each time.
    EXPECT_EQ(eval("CCHttpClient:getInstance() == c"), "true");
}

TEST_F(LuaHttpTest, RequestDataIsBoundedByTheBodyAndTheString)
{
    struct Case
    {
        const char* set;
        int size;
        // Compared inside Lua, so bytes after a zero byte count too.
        const char* bytes;  // the body as a Lua expression
    };
    const Case cases[] = {
        {"r:setRequestData('abcdef', 3)", 3, "'abc'"},
        {"r:setRequestData('ab\\0cd', 5)", 5, "'ab\\0cd'"},  // a zero byte inside the body
        {"r:setRequestData('abc', 1000)", 3, "'abc'"},       // never past the string
        {"r:setRequestData('abc', -1)", 0, "nil"},           // a negative size reads as 0
        {"r:setRequestData('', 0)", 0, "nil"},
        {"r:setRequestData(nil, 2)", 0, "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // A fresh request for each case, so no earlier body carries over.
        ASSERT_EQ(run(std::string("r = CCHttpRequest:new_local()\n") + c.set), "");
        EXPECT_EQ(number("r:getRequestDataSize()"), c.size);
        // The comparison is made in Lua rather than on eval's text. A body holding a zero byte is
        // therefore checked in full.
        EXPECT_EQ(eval(std::string("r:getRequestData() == ") + c.bytes), "true");
    }
    // A table is not a string, so no body is taken from it.
    expectRefused("CCHttpRequest:new_local():setRequestData({}, 2)", "setRequestData");
}

TEST_F(LuaHttpTest, HeadersAreACollectedCopyAndNilIsRefused)
{
    // Made and released from C++. The script only borrows it as the global native.
    CCHttpRequest* native = new CCHttpRequest();
    native->setHeaders({"X-A: 1", "X-B: 2"});
    setGlobalObject("native", native, "CCHttpRequest");
    ASSERT_EQ(run("list = native:getHeaders()\n"
                  "other = CCHttpRequest:new_local()\n"
                  "other:setHeaders(list)\n"
                  "kind = tolua.type(list)"),
              "");
    // Clearing the native list after the script read it tests the copy. other must still hold both
    // headers, which shows the script's list did not share native's storage.
    native->setHeaders({});
    EXPECT_EQ(eval("kind"), "vector<string>");
    CCHttpRequest* other = static_cast<CCHttpRequest*>(objectNamed("other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getHeaders(), (std::vector<std::string>{"X-A: 1", "X-B: 2"}));
    // Neither nil nor a single string is a list of strings.
    expectRefused("other:setHeaders(nil)", "setHeaders");
    expectRefused("other:setHeaders('X-C: 3')", "setHeaders");
    // The copy is freed by its collector (a leak or a mismatched free shows under the sanitizers).
    ASSERT_EQ(run("list = nil\ncollectgarbage()\ncollectgarbage()"), "");
    // Balances the new, now that the script holds nothing from native.
    native->release();
}

TEST_F(LuaHttpTest, PostFromLuaDeliversTheBodyAndNothingComesBack)
{
    HttpTestPeer peer;
    ASSERT_TRUE(peer.running());
    // #body counts the zero byte. "name=lantern&zero=" is 18 bytes, plus the zero byte and "end",
    // giving the 22 the peer must receive.
    ASSERT_EQ(run("r = CCHttpRequest:new_local()\n"
                  "r:setRequestType(CCHttpRequest.kHttpPost)\n"
                  "r:setUrl('" + peer.url("/post") + "')\n"
                  "body = 'name=lantern&zero=\\0end'\n"
                  "r:setRequestData(body, #body)\n"
                  "CCHttpClient:getInstance():send(r)"),
              "");
    ReceivedRequest received;
    ASSERT_TRUE(peer.nextRequest(&received));
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/post");
    EXPECT_EQ(received.body, std::string("name=lantern&zero=\0end", 22));
    CCHttpClient* client = CCHttpClient::getInstance();
    // Frames run until the client has nothing pending, so its response is dispatched before
    // teardown destroys the client.
    EXPECT_TRUE(framesUntil([client] { return client->getPendingCount() == 0; }));
}

TEST_F(LuaHttpTest, CollectedRequestStaysWithTheClientUntilDispatched)
{
    HttpTestPeer peer;
    ASSERT_TRUE(peer.running());
    ASSERT_EQ(run("r = CCHttpRequest:new_local()\n"
                  "r:setRequestType(CCHttpRequest.kHttpGet)\n"
                  "r:setUrl('" + peer.url("/hold") + "')\n"
                  "CCHttpClient:getInstance():send(r)"),
              "");
    CCHttpRequest* request = static_cast<CCHttpRequest*>(objectNamed("r"));
    ASSERT_NE(request, nullptr);
    // One reference comes from new_local's owner and one from the client for the send in flight.
    EXPECT_EQ(request->retainCount(), 2u);  // the script's and the client's
    ReceivedRequest received;
    ASSERT_TRUE(peer.nextRequest(&received));

    // The script lets go while the request is still pending with the client.
    ASSERT_EQ(run("r = nil\ncollectgarbage()\ncollectgarbage()"), "");
    EXPECT_EQ(request->retainCount(), 1u);  // the collector let go of the script's only
    peer.release();
    CCHttpClient* client = CCHttpClient::getInstance();
    // The client's own reference must keep the request alive until dispatch. This is what lets the
    // pending count reach 0 without touching a freed request.
    EXPECT_TRUE(framesUntil([client] { return client->getPendingCount() == 0; }));
}

TEST_F(LuaHttpTest, NullSelvesAndWrongArgumentsAreRefused)
{
    // Dot syntax with a nil self fails with an error naming the method.
    EXPECT_TRUE(contains(failure("CCHttpRequest.getUrl(nil)"), "getUrl"));
    expectRefused("CCHttpClient:getInstance():send('x')", "send");
    expectRefused("CCHttpRequest:new_local():setRequestType('post')", "setRequestType");
    // Destroying the client from Lua and asking again gives a new client with the default read
    // timeout.
    ASSERT_EQ(run("CCHttpClient:destroyInstance()\nc = CCHttpClient:getInstance()"), "");
    EXPECT_EQ(eval("c:getTimeoutForRead()"), "60");
}
