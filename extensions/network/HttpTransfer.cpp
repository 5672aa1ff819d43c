/*
 * Runs one HttpJob on the calling thread through libcurl's easy interface and writes every outcome
 * back into the job. A refusal or a set-up failure is reported without any transfer. Otherwise the
 * header list and options are built and the request is performed. A TransferState shared with the
 * body and progress callbacks carries the abort flag in and a body-size overrun out. The error
 * buffer, header list and handle live on performHttpJob's stack, so they outlast the perform call
 * that uses them.
 */
#include "network/HttpTransfer.h"

#include <curl/curl.h>

#include <memory>
#include <string>

#include "network/CCHttpRequest.h"
#include "network/CurlEasyOptions.h"

NS_CC_EXT_BEGIN

namespace {

struct TransferState
{
    HttpJob* job;
    const std::atomic<bool>* abort;
    bool bodyTooLarge;
};

size_t writeBody(char* data, size_t size, size_t count, void* userData)
{
    TransferState* state = static_cast<TransferState*>(userData);
    const size_t bytes = size * count;
    std::vector<char>& body = state->job->responseData;
    // Comparing against the room left, rather than body.size() + bytes, cannot overflow, because
    // the body never grows past the limit. Returning fewer bytes than given makes libcurl end the
    // transfer with a write error, and the flag lets performHttpJob report the size instead. With
    // 10 bytes of room left, a 16-byte chunk is refused whole.
    if (bytes > kHttpMaxResponseBodyBytes - body.size())
    {
        state->bodyTooLarge = true;
        return 0;
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

size_t writeHeader(char* data, size_t size, size_t count, void* userData)
{
    std::vector<char>* header = static_cast<std::vector<char>*>(userData);
    const size_t bytes = size * count;
    header->insert(header->end(), data, data + bytes);
    return bytes;
}

// libcurl calls this during the transfer, and a nonzero return aborts it, so a set flag stops the
// job at the next call.
int progress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TransferState*>(userData)->abort->load() ? 1 : 0;
}

void setCommonOptions(CurlEasyOptions& options, HttpJob& job, char* errorBuffer, TransferState* state)
{
    options.set(CURLOPT_ERRORBUFFER, errorBuffer);
    options.set(CURLOPT_TIMEOUT, static_cast<long>(job.timeoutForRead));
    options.set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.timeoutForConnect));
    options.setVerifiedHttpOnly();
    if (!job.caFile.empty())
    {
        options.set(CURLOPT_CAINFO, job.caFile.c_str());
    }
    options.set(CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    // libcurl calls the xferinfo callback only while progress is turned on.
    options.set(CURLOPT_NOPROGRESS, 0L);
    options.set(CURLOPT_XFERINFOFUNCTION, progress);
    options.set(CURLOPT_XFERINFODATA, static_cast<void*>(state));
}

void setBody(CurlEasyOptions& options, HttpJob& job)
{
    // A null body would make libcurl read the body from standard input.
    options.set(CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    options.set(CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
}

void setTypeOptions(CurlEasyOptions& options, HttpJob& job)
{
    // Only GET and the fallback follow redirects, bounded by kHttpMaxRedirects; any type other
    // than the three named is sent as DELETE.
    switch (job.requestType)
    {
    case CCHttpRequest::kHttpGet:
        options.set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case CCHttpRequest::kHttpPost:
        options.set(CURLOPT_POST, 1L);
        setBody(options, job);
        break;
    case CCHttpRequest::kHttpPut:
        options.set(CURLOPT_CUSTOMREQUEST, "PUT");
        setBody(options, job);
        break;
    default:
        options.set(CURLOPT_CUSTOMREQUEST, "DELETE");
        options.set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    }
}

void fail(HttpJob& job, const std::string& error)
{
    job.succeed = false;
    job.responseCode = -1;
    job.errorBuffer = error;
}

}

void httpTransferGlobalInit()
{
    CurlEasyOptions::globalInit();
}

void performHttpJob(HttpJob& job, const std::atomic<bool>& abort)
{
    if (!job.refusal.empty())
    {
        fail(job, job.refusal);
        return;
    }
    CurlEasyOptions::Handle handle(curl_easy_init());
    if (!handle)
    {
        fail(job, "can not create a transfer");
        return;
    }
    CurlEasyOptions::HeaderList headerList;
    for (const std::string& line : job.headers)
    {
        curl_slist* extended = curl_slist_append(headerList.get(), line.c_str());
        if (!extended)
        {
            fail(job, "can not build the header list");
            return;
        }
        // For a non-empty list libcurl returns the same head it was given, so the holder lets go
        // of the old pointer instead of freeing the list that extended still starts.
        headerList.release();
        headerList.reset(extended);
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    TransferState state{&job, &abort, false};
    CurlEasyOptions options(handle.get());
    setCommonOptions(options, job, errorBuffer, &state);
    if (headerList)
    {
        options.set(CURLOPT_HTTPHEADER, headerList.get());
    }
    options.set(CURLOPT_URL, job.url.c_str());
    options.set(CURLOPT_WRITEFUNCTION, writeBody);
    options.set(CURLOPT_WRITEDATA, static_cast<void*>(&state));
    options.set(CURLOPT_HEADERFUNCTION, writeHeader);
    options.set(CURLOPT_HEADERDATA, static_cast<void*>(&job.responseHeader));
    setTypeOptions(options, job);
    // A result other than CURLE_OK means an option did not take, and the job fails without
    // contacting the server.
    if (options.result() != CURLE_OK)
    {
        fail(job, curl_easy_strerror(options.result()));
        return;
    }

    const CURLcode performed = curl_easy_perform(handle.get());
    // Read whatever happened: a transfer that failed after its status line keeps that status.
    long code = 0;
    const bool codeRead = curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
    if (performed != CURLE_OK || !codeRead)
    {
        // The size refusal surfaces from libcurl as a write error, so the flag picks the message
        // rather than libcurl's text.
        fail(job, state.bodyTooLarge ? "response body larger than " + std::to_string(kHttpMaxResponseBodyBytes) +
                                           " bytes"
                                     : std::string(errorBuffer));
        // libcurl reads 0 until a status line has come.
        job.responseCode = codeRead && code != 0 ? static_cast<int>(code) : -1;
        return;
    }
    job.responseCode = static_cast<int>(code);
    // Only status 200 counts as success; a 404, say, leaves responseCode 404 with succeed false
    // and the body kept.
    job.succeed = code == 200;
    job.errorBuffer = errorBuffer;
}

NS_CC_EXT_END
