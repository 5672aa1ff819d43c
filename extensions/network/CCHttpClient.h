#ifndef LANTERN_EXT_CCHTTPCLIENT_H
#define LANTERN_EXT_CCHTTPCLIENT_H

// The engine's asynchronous HTTP client: send queues a copy of a request for a worker
// thread; on the main thread, at most one response per frame reaches the request's target.
// Only the main thread touches the scheduler and the engine objects.

#include <atomic>
#include <memory>
#include <string>

#include "network/CCHttpRequest.h"
#include "network/CCHttpResponse.h"

NS_CC_EXT_BEGIN

class HttpWorker;

class CC_DLL CCHttpClient : public lantern::CCObject
{
public:
    static CCHttpClient* getInstance();
    // Stops the response dispatch, aborts a running transfer, waits for the worker and drops
    // every request not yet answered; a later getInstance starts afresh.
    static void destroyInstance();

    // Null is ignored. Refused requests (an unknown type, a header line holding a line
    // break) are not sent and come back as failures.
    void send(CCHttpRequest* request);

    void setTimeoutForConnect(int value) { m_timeoutForConnect = value; }
    int getTimeoutForConnect() const { return m_timeoutForConnect; }
    void setTimeoutForRead(int value) { m_timeoutForRead = value; }
    int getTimeoutForRead() const { return m_timeoutForRead; }

    // Native only: a file of certificates trusted for https instead of the system's, for
    // requests sent from now on. Empty gives the system's back.
    void setSslCaFile(const std::string& path) { m_sslCaFile = path; }
    const std::string& getSslCaFile() const { return m_sslCaFile; }

    // Requests sent and not yet delivered to the main thread.
    int getPendingCount() const { return m_pendingCount; }
    // Responses the worker has finished that the dispatch has not delivered yet.
    int getFinishedResponseCount() const;

    ~CCHttpClient() override;

private:
    CCHttpClient();
    void dispatchResponseCallbacks(float delta);
    void stopWorker();

    std::atomic<int> m_timeoutForConnect;
    std::atomic<int> m_timeoutForRead;
    std::string m_sslCaFile;
    int m_pendingCount;
    std::unique_ptr<HttpWorker> m_worker;
};

NS_CC_EXT_END

#endif
