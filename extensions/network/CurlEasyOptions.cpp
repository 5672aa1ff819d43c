#include "network/CurlEasyOptions.h"

#include <algorithm>
#include <chrono>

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
    m_silenceSeconds = seconds;
}

CURLcode CurlEasyOptions::perform()
{
    if (m_silenceSeconds <= 0)
    {
        return curl_easy_perform(m_handle);
    }
    MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), m_handle) != CURLM_OK)
    {
        return CURLE_OUT_OF_MEMORY;
    }
    const std::chrono::milliseconds limit(m_silenceSeconds * 1000);
    std::chrono::steady_clock::time_point lastMove = m_clock();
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
        const curl_off_t movedNow = bytesMoved(m_handle);
        if (movedNow != moved)
        {
            moved = movedNow;
            lastMove = now;
        }
        const std::chrono::milliseconds silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastMove);
        if (silent >= limit)
        {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        const std::chrono::milliseconds wait = std::min(limit - silent, kLongestPoll);
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()) + 1, nullptr);
    }
    curl_multi_remove_handle(multi.get(), m_handle);
    return result;
}

NS_CC_EXT_END
