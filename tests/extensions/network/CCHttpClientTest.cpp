/*
 * Exercises the shared HTTP client against a local test peer. Requests run on a worker, and their
 * responses reach the target only when scheduled frames run. The fixture numbers frames in
 * m_frame, and the recorder stamps each response with the frame it came in, so cases can check
 * order and pacing. The helpers either run frames until enough responses arrive or wait on the
 * worker's finished count without running frames; kHangLimit bounds both. Cases cover methods,
 * status handling, timeouts, refusals, redirects, body limits, request copying, teardown of the
 * instance and certificate trust.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestPeer.h"
#include "network/CCHttpClient.h"
#include "network/HttpTransfer.h"
#include "support/FileTestFolders.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::HttpTestPeer;
using lantern_test::ReceivedRequest;

namespace {

// Only a hang should reach this: a 64 MiB body through a sanitized build on a loaded
// machine can take well over half a minute.
constexpr std::chrono::seconds kHangLimit(180);

// A copy of what one response carried, kept after the response itself is gone; frame is the frame
// number at delivery.
struct Delivered
{
    bool succeed;
    int code;
    std::string body;
    std::string header;
    std::string error;
    std::string tag;
    int frame;
};

// The target of the responses: keeps what each one carried and the frame it came in.
class ResponseRecorder : public CCObject
{
public:
    // Reads the fixture's counter at each delivery, so the counter must outlive the recorder's
    // callbacks.
    explicit ResponseRecorder(const int* frame) : m_frame(frame) {}

    void onResponse(CCHttpClient*, CCHttpResponse* response)
    {
        const std::vector<char>& body = *response->getResponseData();
        const std::vector<char>& header = *response->getResponseHeader();
        // Bytes are copied by range, so embedded zero bytes survive in body and header.
        delivered.push_back(Delivered{response->isSucceed(), response->getResponseCode(),
                                      std::string(body.begin(), body.end()),
                                      std::string(header.begin(), header.end()), response->getErrorBuffer(),
                                      response->getHttpRequest()->getTag(), *m_frame});
    }

    std::vector<Delivered> delivered;

private:
    const int* m_frame;
};

class HttpClientTest : public lantern_test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(m_peer.running());
        // Made only after the peer check, which is why TearDown tests for null.
        m_recorder = new ResponseRecorder(&m_frame);
    }

    void TearDown() override
    {
        // The client goes first, before the recorder it answers to is released.
        CCHttpClient::destroyInstance();
        // SetUp stops before making the recorder when the peer did not start.
        if (m_recorder)
        {
            m_recorder->release();
        }
        SceneTest::TearDown();
    }

    static CCHttpClient* client() { return CCHttpClient::getInstance(); }

    // A new request (the caller's reference) answered to the recorder.
    CCHttpRequest* makeRequest(CCHttpRequest::HttpRequestType type, const std::string& url,
                               const std::string& tag = "")
    {
        // The caller owns this reference; send is expected to take its own.
        CCHttpRequest* request = new CCHttpRequest();
        request->setRequestType(type);
        request->setUrl(url.c_str());
        request->setTag(tag.c_str());
        request->setResponseCallback(m_recorder, httpresponse_selector(ResponseRecorder::onResponse));
        return request;
    }

    void send(CCHttpRequest::HttpRequestType type, const std::string& url, const std::string& tag = "",
              const std::vector<std::string>& headers = {}, const std::string& body = "")
    {
        CCHttpRequest* request = makeRequest(type, url, tag);
        request->setHeaders(headers);
        // The explicit length keeps any bytes after an embedded zero.
        request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
        client()->send(request);
        request->release();
    }

    // Runs frames until the condition holds; the bound only stops a broken case.
    bool runFramesUntil(const std::function<bool()>& done)
    {
        // Wall-clock bound, independent of the frame count.
        const auto limit = std::chrono::steady_clock::now() + kHangLimit;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
            {
                return false;
            }
            // Incremented before the tick, so a delivery during the tick is stamped with the new
            // number.
            ++m_frame;
            tick(1.0f / 60);
            // Gives the worker a millisecond between frames.
            usleep(1000);
        }
        return true;
    }

    bool waitForDeliveries(size_t count)
    {
        return runFramesUntil([this, count] { return m_recorder->delivered.size() >= count; });
    }

    // Waits, without running frames, until the worker has finished count responses.
    static bool waitForFinished(int count)
    {
        const auto limit = std::chrono::steady_clock::now() + kHangLimit;
        // No frames run, so finished responses wait here without being delivered.
        while (client()->getFinishedResponseCount() < count)
        {
            if (std::chrono::steady_clock::now() > limit)
            {
                return false;
            }
            usleep(1000);
        }
        return true;
    }

    const Delivered& only()
    {
        // Checks that exactly one response came, then returns the first.
        EXPECT_EQ(1u, m_recorder->delivered.size());
        return m_recorder->delivered.front();
    }

    HttpTestPeer m_peer;
    ResponseRecorder* m_recorder = nullptr;
    int m_frame = 0;
};

struct MethodCase
{
    CCHttpRequest::HttpRequestType type;
    const char* method;
    // Whether the body is expected to reach the peer.
    bool carriesBody;
};

// Names the parameter in gtest output by its method.
void PrintTo(const MethodCase& c, std::ostream* os)
{
    *os << c.method;
}

class HttpClientMethods : public HttpClientTest, public ::testing::WithParamInterface<MethodCase>
{
};

TEST_P(HttpClientMethods, SendsMethodHeadersAndBodyAsGiven)
{
    const MethodCase& c = GetParam();
    // 12 bytes with a zero at index 6; the length argument keeps "b&x=1" after it.
    const std::string body("name=a\0b&x=1", 12);
    send(c.type, m_peer.url("/echo"), "t", {"X-Test: one", "Accept: text/plain"}, body);

    ReceivedRequest received;
    ASSERT_TRUE(m_peer.nextRequest(&received));
    EXPECT_EQ(c.method, received.method);
    EXPECT_EQ("/echo", received.path);
    EXPECT_EQ("one", received.header("X-Test"));
    EXPECT_EQ("text/plain", received.header("Accept"));
    // GET and DELETE are expected to arrive without the body.
    EXPECT_EQ(c.carriesBody ? body : std::string(), received.body);

    ASSERT_TRUE(waitForDeliveries(1));
    const Delivered& response = only();
    EXPECT_TRUE(response.succeed);
    EXPECT_EQ(200, response.code);
    EXPECT_EQ("ok", response.body);
    // The header text must begin with the status line.
    EXPECT_EQ(0u, response.header.find("HTTP/1.1 200 OK\r\n")) << response.header;
    EXPECT_EQ("", response.error);
    EXPECT_EQ("t", response.tag);
    EXPECT_EQ(0, client()->getPendingCount());
}

INSTANTIATE_TEST_SUITE_P(Table, HttpClientMethods,
                         ::testing::Values(MethodCase{CCHttpRequest::kHttpGet, "GET", false},
                                           MethodCase{CCHttpRequest::kHttpPost, "POST", true},
                                           MethodCase{CCHttpRequest::kHttpPut, "PUT", true},
                                           MethodCase{CCHttpRequest::kHttpDelete, "DELETE", false}),
                         [](const ::testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.method); });

TEST_F(HttpClientTest, NotFoundFailsWithItsStatusAndBodyAndNoErrorText)
{
    // The peer answers 404 with the body "status 404".
    send(CCHttpRequest::kHttpGet, m_peer.url("/status/404"));
    ASSERT_TRUE(waitForDeliveries(1));
    const Delivered& response = only();
    EXPECT_FALSE(response.succeed);
    EXPECT_EQ(404, response.code);
    EXPECT_EQ("status 404", response.body);
    EXPECT_EQ("", response.error);
}

TEST_F(HttpClientTest, OnlyStatus200Succeeds)
{
    send(CCHttpRequest::kHttpGet, m_peer.url("/status/201"));
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_FALSE(only().succeed);
    EXPECT_EQ(201, only().code);
}

TEST_F(HttpClientTest, TwoResponsesFinishedInOneFrameArriveInConsecutiveFrames)
{
    send(CCHttpRequest::kHttpGet, m_peer.url("/a"), "first");
    send(CCHttpRequest::kHttpGet, m_peer.url("/b"), "second");
    // Both finish before any frame runs, so only the delivery pacing can separate them.
    ASSERT_TRUE(waitForFinished(2));

    ASSERT_TRUE(waitForDeliveries(2));
    const std::vector<Delivered>& delivered = m_recorder->delivered;
    EXPECT_EQ("first", delivered[0].tag);
    EXPECT_EQ("second", delivered[1].tag);
    // Finished responses are handed out one per frame, in sending order.
    EXPECT_EQ(delivered[0].frame + 1, delivered[1].frame);
}

TEST_F(HttpClientTest, RequestWithoutTargetIsPendingUntilItsResponseIsTaken)
{
    // No target is set, so the response has nobody to reach.
    CCHttpRequest* request = new CCHttpRequest();
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setUrl(m_peer.url("/quiet").c_str());
    client()->send(request);
    EXPECT_EQ(1, client()->getPendingCount());
    // One reference is the caller's and one is the client's.
    EXPECT_EQ(2u, request->retainCount());

    ASSERT_TRUE(waitForFinished(1));
    // Finished on the worker, the response still counts as pending until a frame takes it.
    EXPECT_EQ(1, client()->getPendingCount());
    ASSERT_TRUE(runFramesUntil([] { return client()->getPendingCount() == 0; }));
    EXPECT_EQ(0, client()->getFinishedResponseCount());
    // Once the response is taken, the client's reference is dropped.
    EXPECT_EQ(1u, request->retainCount());
    request->release();
}

TEST_F(HttpClientTest, ReadTimeOutEndsAStalledTransfer)
{
    // One second; /hold never answers.
    client()->setTimeoutForRead(1);
    send(CCHttpRequest::kHttpGet, m_peer.url("/hold"));
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_FALSE(only().succeed);
    // No status line arrived, so the code is -1.
    EXPECT_EQ(-1, only().code);
    EXPECT_NE(std::string::npos, only().error.find("timed out")) << only().error;
}

TEST_F(HttpClientTest, ATransferThatFailsAfterItsStatusLineKeepsTheStatus)
{
    client()->setTimeoutForRead(1);
    // /hold-body sends its status and then stalls.
    send(CCHttpRequest::kHttpGet, m_peer.url("/hold-body"));
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_FALSE(only().succeed);
    EXPECT_EQ(200, only().code);
    EXPECT_NE(std::string::npos, only().error.find("timed out")) << only().error;
}

TEST_F(HttpClientTest, TimeoutsStartAt30And60)
{
    EXPECT_EQ(30, client()->getTimeoutForConnect());
    EXPECT_EQ(60, client()->getTimeoutForRead());
    client()->setTimeoutForConnect(5);
    CCHttpClient::destroyInstance();
    // A new instance starts from the defaults again.
    EXPECT_EQ(30, client()->getTimeoutForConnect());
}

// Requests that must not go out fail with code -1 and reach nobody, or stop at the peer.
struct RefusalCase
{
    const char* name;
    CCHttpRequest::HttpRequestType type;
    std::string path;
    std::vector<std::string> headers;
    const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpClientRefusals : public HttpClientTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(HttpClientRefusals, FailWithoutSending)
{
    const RefusalCase& c = GetParam();
    // A path holding "://" is used as the whole URL; otherwise it goes to the peer.
    const std::string url = c.path.find("://") == std::string::npos ? m_peer.url(c.path) : c.path;
    ::testing::internal::CaptureStdout();
    send(c.type, url, "refused", c.headers);
    ASSERT_TRUE(waitForDeliveries(1));
    ::testing::internal::GetCapturedStdout();
    const Delivered& response = only();
    EXPECT_FALSE(response.succeed);
    EXPECT_EQ(-1, response.code);
    EXPECT_NE(std::string::npos, response.error.find(c.error)) << response.error;
    EXPECT_EQ("", response.body);

    // The next request the peer sees is the one sent after.
    send(CCHttpRequest::kHttpGet, m_peer.url("/after"), "after");
    ReceivedRequest received;
    ASSERT_TRUE(m_peer.nextRequest(&received));
    EXPECT_EQ("/after", received.path);
    ASSERT_TRUE(waitForDeliveries(2));
}

// 4 is kHttpUnkown; 9 lies past every declared type.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpClientRefusals,
    ::testing::Values(
        RefusalCase{"UnknownType", CCHttpRequest::kHttpUnkown, "/x", {}, "request type 4 is not sent"},
        RefusalCase{"TypeOutOfRange", static_cast<CCHttpRequest::HttpRequestType>(9), "/x", {},
                    "request type 9 is not sent"},
        RefusalCase{"HeaderWithCRLF", CCHttpRequest::kHttpGet, "/x", {"X-A: 1\r\nX-Injected: yes"},
                    "header line holds a line break"},
        RefusalCase{"HeaderWithLF", CCHttpRequest::kHttpPost, "/x", {"X-Ok: 1", "X-A: 1\nX-B: 2"},
                    "header line holds a line break"},
        RefusalCase{"FileScheme", CCHttpRequest::kHttpGet, "file:///etc/hostname", {}, "file"},
        RefusalCase{"FtpScheme", CCHttpRequest::kHttpGet, "ftp://127.0.0.1:9/", {}, "ftp"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RedirectToAFileIsRefused)
{
    // The peer answers 302 pointing at a file URL.
    send(CCHttpRequest::kHttpGet, m_peer.url("/redirect?to=file:///etc/hostname"));
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_FALSE(only().succeed);
    // The redirect's own status came before the refusal: it stays.
    EXPECT_EQ(302, only().code);
    EXPECT_NE(std::string::npos, only().error.find("file")) << only().error;
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit)
{
    // Each hop redirects to the next; the chain is one hop longer than the limit.
    std::string url = m_peer.url("/end");
    // Runs kHttpMaxRedirects + 1 times; with a limit of 2, hops 0, 1 and 2 add three redirects.
    for (long hop = 0; hop <= kHttpMaxRedirects; ++hop)
    {
        url = m_peer.url("/redirect?to=" + url);
    }
    send(CCHttpRequest::kHttpGet, url);
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_FALSE(only().succeed);
    EXPECT_NE(std::string::npos, only().error.find("redirects")) << only().error;

    // A chain within the limit ends at its target.
    url = m_peer.url("/end");
    // Adds kHttpMaxRedirects - 1 redirects, one hop fewer than the limit.
    for (long hop = 1; hop < kHttpMaxRedirects; ++hop)
    {
        url = m_peer.url("/redirect?to=" + url);
    }
    send(CCHttpRequest::kHttpGet, url);
    ASSERT_TRUE(waitForDeliveries(2));
    EXPECT_TRUE(m_recorder->delivered[1].succeed) << m_recorder->delivered[1].error;
}

TEST_F(HttpClientTest, BodyBeyondTheLimitFails)
{
    // Exactly the limit must pass, and one byte more must fail.
    send(CCHttpRequest::kHttpGet, m_peer.url("/big?bytes=" + std::to_string(kHttpMaxResponseBodyBytes)));
    send(CCHttpRequest::kHttpGet, m_peer.url("/big?bytes=" + std::to_string(kHttpMaxResponseBodyBytes + 1)));
    ASSERT_TRUE(waitForDeliveries(2));
    const std::vector<Delivered>& delivered = m_recorder->delivered;
    EXPECT_TRUE(delivered[0].succeed);
    EXPECT_EQ(kHttpMaxResponseBodyBytes, delivered[0].body.size());
    EXPECT_FALSE(delivered[1].succeed);
    // The status line had come: it stays.
    EXPECT_EQ(200, delivered[1].code);
    // The message spells the limit out in bytes.
    EXPECT_EQ("response body larger than 67108864 bytes", delivered[1].error);
}

TEST_F(HttpClientTest, SendCopiesTheRequestSoLaterChangesDoNotGoOut)
{
    // The worker is busy with a held request while the script changes the one it queued.
    send(CCHttpRequest::kHttpGet, m_peer.url("/hold"), "held");
    ReceivedRequest received;
    // Confirms the worker is busy with the held request before the next one is queued.
    ASSERT_TRUE(m_peer.nextRequest(&received));

    CCHttpRequest* request = makeRequest(CCHttpRequest::kHttpPost, m_peer.url("/first"), "copied");
    request->setRequestData("one", 3);
    request->setHeaders({"X-V: 1"});
    client()->send(request);
    // Changes made after send while the request waits in the queue.
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setUrl(m_peer.url("/second").c_str());
    request->setRequestData("two!", 4);
    request->setHeaders({"X-V: 2"});
    request->release();

    // Lets the held request finish so the worker takes the queued one.
    m_peer.release();
    ASSERT_TRUE(m_peer.nextRequest(&received));
    EXPECT_EQ("POST", received.method);
    EXPECT_EQ("/first", received.path);
    EXPECT_EQ("one", received.body);
    // The header and body are from the first version; the later changes did not go out.
    EXPECT_EQ("1", received.header("X-V"));
    ASSERT_TRUE(waitForDeliveries(2));
}

TEST_F(HttpClientTest, DestroyInstanceDropsQueuedAndRunningRequestsAndANewClientWorks)
{
    CCHttpRequest* running = makeRequest(CCHttpRequest::kHttpGet, m_peer.url("/hold"), "running");
    CCHttpRequest* queued = makeRequest(CCHttpRequest::kHttpPost, m_peer.url("/queued"), "queued");
    client()->send(running);
    client()->send(queued);
    ReceivedRequest received;
    // The first request is running at the peer while the second waits in the queue.
    ASSERT_TRUE(m_peer.nextRequest(&received));
    EXPECT_EQ("/hold", received.path);

    CCHttpClient::destroyInstance();
    // Both requests are back to their caller references alone, so the client holds neither.
    EXPECT_EQ(1u, running->retainCount());
    EXPECT_EQ(1u, queued->retainCount());
    running->release();
    queued->release();

    // getInstance makes a fresh client, which sends and delivers normally.
    send(CCHttpRequest::kHttpGet, m_peer.url("/again"), "again");
    ASSERT_TRUE(m_peer.nextRequest(&received));
    EXPECT_EQ("/again", received.path);
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_EQ("again", only().tag);
    EXPECT_TRUE(only().succeed);
}

TEST_F(HttpClientTest, DestroyInstanceDropsFinishedResponsesNotYetDelivered)
{
    CCHttpRequest* request = makeRequest(CCHttpRequest::kHttpGet, m_peer.url("/done"));
    client()->send(request);
    // Finished but not yet delivered when the instance goes.
    ASSERT_TRUE(waitForFinished(1));
    CCHttpClient::destroyInstance();
    EXPECT_EQ(1u, request->retainCount());
    request->release();
    tick(1.0f / 60);
    // The frame after teardown delivers nothing.
    EXPECT_TRUE(m_recorder->delivered.empty());
}

// Uses file folders without the scene fixture, so the case drives the scheduler itself and purges
// the director at the end.
class HttpsClientTest : public lantern_test::FileTestFolders
{
};

TEST_F(HttpsClientTest, SelfSignedCertificateIsRefusedUnlessItsOwnCAIsTrusted)
{
    std::string certificate;
    std::string key;
    // Writes a certificate and key under the case's folder.
    ASSERT_TRUE(lantern_test::makeSelfSignedCertificate(m_root, &certificate, &key));
    HttpTestPeer peer(certificate, key);
    ASSERT_TRUE(peer.running());

    int frame = 0;
    ResponseRecorder* recorder = new ResponseRecorder(&frame);
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Sends one GET and pumps the scheduler until a new delivery arrives or the limit passes.
    auto getOnce = [&] {
        CCHttpRequest* request = new CCHttpRequest();
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setUrl(peer.url("/secure").c_str());
        request->setResponseCallback(recorder, httpresponse_selector(ResponseRecorder::onResponse));
        const size_t before = recorder->delivered.size();
        CCHttpClient::getInstance()->send(request);
        request->release();
        const auto limit = std::chrono::steady_clock::now() + kHangLimit;
        while (recorder->delivered.size() == before && std::chrono::steady_clock::now() < limit)
        {
            scheduler->update(1.0f / 60);
            usleep(1000);
        }
        // On a timeout, a value-initialised Delivered is returned: succeed false and code 0, which
        // fails the checks below.
        return recorder->delivered.size() > before ? recorder->delivered.back() : Delivered{};
    };

    const Delivered refused = getOnce();
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(-1, refused.code);
    EXPECT_EQ("SSL certificate problem: self-signed certificate", refused.error);

    // Trusting the certificate itself as the CA lets the same peer pass.
    CCHttpClient::getInstance()->setSslCaFile(certificate);
    const Delivered trusted = getOnce();
    EXPECT_TRUE(trusted.succeed) << trusted.error;
    EXPECT_EQ("ok", trusted.body);

    // The client goes first, then the recorder it answered to, then the director.
    CCHttpClient::destroyInstance();
    recorder->release();
    CCDirector::sharedDirector()->purgeDirector();
}

}
