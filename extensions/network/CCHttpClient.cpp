/*
 * A lazily created client that copies each request into a job for a background worker and hands
 * finished jobs back on the main thread, at most one per scheduler tick. send retains the request,
 * counts it as pending and resumes the dispatch. The dispatch is scheduled at construction but
 * paused, and it pauses itself again once nothing is pending. A request is released either when
 * its response is built or when stopWorker takes back unfinished jobs.
 */
#include "network/CCHttpClient.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "network/HttpTransfer.h"
#include "network/HttpWorker.h"
#include "platform/CCCommon.h"

NS_CC_EXT_BEGIN

namespace {

const int kDefaultTimeoutForConnect = 30;
const int kDefaultTimeoutForRead = 60;

CCHttpClient* s_pHttpClient = nullptr;

lantern::CCScheduler* scheduler()
{
    return lantern::CCDirector::sharedDirector()->getScheduler();
}

// Either a lone CR or a lone LF counts as a break.
bool holdsLineBreak(const std::string& line)
{
    return line.find_first_of("\r\n") != std::string::npos;
}

// Why the request must not go out, or empty.
std::string refusalOf(const CCHttpRequest& request, const std::vector<std::string>& headers)
{
    // The range is kHttpGet through kHttpDelete. kHttpUnkown, or any number a script sets such as
    // -1, falls outside it.
    const int type = request.getRequestType();
    if (type < CCHttpRequest::kHttpGet || type > CCHttpRequest::kHttpDelete)
    {
        return "request type " + std::to_string(type) + " is not sent";
    }
    for (const std::string& line : headers)
    {
        if (holdsLineBreak(line))
        {
            return "header line holds a line break";
        }
    }
    return std::string();
}

}

CCHttpClient* CCHttpClient::getInstance()
{
    // The first call also runs the transfer library's global setup before building the client.
    if (!s_pHttpClient)
    {
        httpTransferGlobalInit();
        s_pHttpClient = new CCHttpClient();
    }
    return s_pHttpClient;
}

void CCHttpClient::destroyInstance()
{
    if (!s_pHttpClient)
    {
        return;
    }
    // The static is cleared first, so the destructor's check finds nothing to reset and a
    // getInstance from here on builds a new client.
    CCHttpClient* client = s_pHttpClient;
    s_pHttpClient = nullptr;
    // The dispatch is unscheduled before the worker stops, so no tick runs on a client that is
    // being released.
    scheduler()->unscheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), client);
    client->stopWorker();
    client->release();
}

CCHttpClient::CCHttpClient()
    : m_timeoutForConnect(kDefaultTimeoutForConnect), m_timeoutForRead(kDefaultTimeoutForRead), m_pendingCount(0)
{
    scheduler()->scheduleSelector(schedule_selector(CCHttpClient::dispatchResponseCallbacks), this, 0, false);
    scheduler()->pauseTarget(this);
}

// The static is cleared only if this object is the current instance.
CCHttpClient::~CCHttpClient()
{
    stopWorker();
    if (s_pHttpClient == this)
    {
        s_pHttpClient = nullptr;
    }
}

void CCHttpClient::send(CCHttpRequest* request)
{
    if (!request)
    {
        return;
    }
    // The worker is built on the first send, and again after stopWorker has reset it.
    if (!m_worker)
    {
        m_worker.reset(new HttpWorker());
    }
    std::unique_ptr<HttpJob> job(new HttpJob());
    job->request = request;
    job->requestType = request->getRequestType();
    job->url = request->getUrl();
    const char* body = request->getRequestData();
    job->body.assign(body, body + request->getRequestDataSize());
    job->headers = request->getHeaders();
    job->caFile = m_sslCaFile;
    job->timeoutForConnect = m_timeoutForConnect;
    job->timeoutForRead = m_timeoutForRead;
    // A refused job is still queued and counted, so it returns through the same dispatch path as a
    // sent one.
    job->refusal = refusalOf(*request, job->headers);
    if (!job->refusal.empty())
    {
        CCLog("HttpClient: %s not sent: %s", job->url.c_str(), job->refusal.c_str());
    }

    // This reference is held until the dispatch or stopWorker releases it; it always goes with one
    // pending count.
    request->retain();
    ++m_pendingCount;
    m_worker->push(std::move(job));
    // The dispatch polls while anything is pending; the worker never touches the scheduler.
    scheduler()->resumeTarget(this);
}

int CCHttpClient::getFinishedResponseCount() const
{
    return m_worker ? static_cast<int>(m_worker->finishedCount()) : 0;
}

void CCHttpClient::dispatchResponseCallbacks(float delta)
{
    std::unique_ptr<HttpJob> job = m_worker ? m_worker->takeFinished() : nullptr;
    // A target may destroy the client from its callback.
    retain();
    if (job)
    {
        // Pending falls on delivery, not when the worker finishes. For example, with two sent and
        // one finished, pending stays 2 until the dispatch takes it.
        --m_pendingCount;
        // The response retains the request, so dropping the send-time reference here keeps the
        // request alive through the callback.
        CCHttpResponse* response = new CCHttpResponse(job->request);
        job->request->release();
        response->setSucceed(job->succeed);
        response->setResponseCode(job->responseCode);
        response->setResponseData(std::move(job->responseData));
        response->setResponseHeader(std::move(job->responseHeader));
        response->setErrorBuffer(job->errorBuffer.c_str());

        CCHttpRequest* request = response->getHttpRequest();
        lantern::CCObject* target = request->getTarget();
        SEL_HttpResponse selector = request->getSelector();
        // Without a target or selector, the job is still counted off and released, just with no
        // callback.
        if (target && selector)
        {
            (target->*selector)(this, response);
        }
        response->release();
    }
    // A send made from inside the callback has already raised the count, so the dispatch keeps
    // running.
    if (m_pendingCount == 0)
    {
        scheduler()->pauseTarget(this);
    }
    // This may drop the last reference, so nothing after it touches members.
    release();
}

void CCHttpClient::stopWorker()
{
    if (!m_worker)
    {
        return;
    }
    // stop hands back the jobs that were never finished; their requests are released with no
    // response and no callback.
    for (std::unique_ptr<HttpJob>& job : m_worker->stop())
    {
        job->request->release();
    }
    m_worker.reset();
    m_pendingCount = 0;
}

NS_CC_EXT_END
