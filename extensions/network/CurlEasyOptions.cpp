/*
 * Sets up and runs a libcurl easy transfer, skipping further options after the first refusal. With
 * no positive limit, perform just blocks in curl_easy_perform. Otherwise it attaches socket
 * tracking and drives the handle through a multi handle. After each step it measures time since
 * the start and since bytes last moved, and checks both against the limits. It waits on the
 * sockets for no more than 100 ms between checks.
 */
#include "network/CurlEasyOptions.h"

#include <algorithm>
#include <chrono>

#include "network/TransferSockets.h"

NS_CC_EXT_BEGIN

namespace {

// The transfer's callbacks (a cancel among them) run when the loop wakes: at least this
// often.
const std::chrono::milliseconds kLongestPoll(100);

struct MultiCleanup
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
typedef std::unique_ptr<CURLM, MultiCleanup> MultiHandle;

// Bytes sent and received so far, headers included.
curl_off_t bytesMoved(CURL* handle)
{
    // Only a change in this sum counts as movement, never its size.
    curl_off_t sent = 0;
    curl_off_t received = 0;
    long headers = 0;
    curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headers);
    return sent + received + headers;
}

CURLcode finishedResult(CURLM* multi)
{
    int left = 0;
    // Messages other than DONE are skipped.
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        if (message->msg == CURLMSG_DONE)
        {
            return message->data.result;
        }
    }
    return CURLE_RECV_ERROR;
}

}

const char* const CurlEasyOptions::kAllowedProtocols = "http,https";

void CurlEasyOptions::globalInit()
{
    // The function-local static runs curl_global_init exactly once, even across threads, and its
    // result is ignored.
    static const CURLcode s_result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)s_result;
}

void CurlEasyOptions::setVerifiedHttpOnly()
{
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
}

void CurlEasyOptions::setSilenceLimit(long seconds)
{
    set(CURLOPT_CONNECTTIMEOUT, seconds);
    // libcurl enforces the connect time itself; the seconds are also kept so perform can watch for
    // silence.
    m_silenceSeconds = seconds;
}

CURLcode CurlEasyOptions::perform()
{
    // Reset so limitReached reports only this run.
    m_limitReached = Limit::kNone;
    // A zero or negative value disables a limit; with both disabled, no socket tracking is
    // attached.
    if (m_silenceSeconds <= 0 && m_totalSeconds <= 0)
    {
        return curl_easy_perform(m_handle);
    }
    TransferSockets sockets;
    sockets.attach(m_handle);
    const CURLcode result = performWatched(sockets);
    TransferSockets::release(m_handle);
    return result;
}

CURLcode CurlEasyOptions::performWatched(TransferSockets& sockets)
{
    MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), m_handle) != CURLM_OK)
    {
        // A failure to create the multi handle or to add the easy handle is reported as out of
        // memory.
        return CURLE_OUT_OF_MEMORY;
    }
    typedef std::chrono::milliseconds Milliseconds;
    const Milliseconds silenceLimit(m_silenceSeconds * 1000);
    const Milliseconds totalLimit(m_totalSeconds * 1000);
    const std::chrono::steady_clock::time_point began = m_clock();
    std::chrono::steady_clock::time_point lastMove = began;
    // Starting at -1 makes the first check count as movement, so lastMove becomes that check's
    // time.
    curl_off_t moved = -1;
    CURLcode result = CURLE_OK;
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
        {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0)
        {
            result = finishedResult(multi.get());
            break;
        }
        const std::chrono::steady_clock::time_point now = m_clock();
        // Bytes the kernel has received count too, so a header line that is still partly arriving
        // resets the silence clock.
        const curl_off_t movedNow = bytesMoved(m_handle) + sockets.received();
        if (movedNow != moved)
        {
            moved = movedNow;
            lastMove = now;
        }
        const Milliseconds spent = std::chrono::duration_cast<Milliseconds>(now - began);
        const Milliseconds silent = std::chrono::duration_cast<Milliseconds>(now - lastMove);
        // The total limit is tested first, so when both are reached at the same check, kTotal is
        // reported.
        m_limitReached = m_totalSeconds > 0 && spent >= totalLimit        ? Limit::kTotal
                         : m_silenceSeconds > 0 && silent >= silenceLimit ? Limit::kSilence
                                                                          : Limit::kNone;
        if (m_limitReached != Limit::kNone)
        {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // The wait is the smallest of 100 ms and the time left on each limit. For example, with a
        // 5 s silence limit and 4.97 s silent, wait is 30 ms.
        Milliseconds wait = kLongestPoll;
        if (m_silenceSeconds > 0)
        {
            wait = std::min(wait, silenceLimit - silent);
        }
        if (m_totalSeconds > 0)
        {
            wait = std::min(wait, totalLimit - spent);
        }
        // The extra millisecond keeps the timeout above zero and lets the next check land past the
        // limit.
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    // The easy handle is detached before MultiHandle's cleanup runs, leaving it to its owner.
    curl_multi_remove_handle(multi.get(), m_handle);
    return result;
}

NS_CC_EXT_END
