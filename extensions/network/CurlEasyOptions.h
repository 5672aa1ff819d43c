#ifndef LANTERN_EXT_CURLEASYOPTIONS_H
#define LANTERN_EXT_CURLEASYOPTIONS_H

// libcurl's easy interface as every HTTP user of the client sets it up: handles and header
// lists owned, options set in order with the first refusal kept, http and https only.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class TransferSockets;

class CurlEasyOptions
{
public:
    struct HandleCleanup
    {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    struct HeaderListCleanup
    {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    typedef std::unique_ptr<CURL, HandleCleanup> Handle;
    typedef std::unique_ptr<curl_slist, HeaderListCleanup> HeaderList;

    // What the transfer's limits are read against; the steady clock unless set.
    typedef std::function<std::chrono::steady_clock::time_point()> Clock;

    // For the protocol and redirect-protocol options.
    static const char* const kAllowedProtocols;

    // Once per process, before the first handle; later calls do nothing.
    static void globalInit();

    explicit CurlEasyOptions(CURL* handle) : m_handle(handle) {}

    // After the first refusal the rest are skipped.
    template <typename T>
    void set(CURLoption option, T value)
    {
        if (m_result == CURLE_OK)
        {
            m_result = curl_easy_setopt(m_handle, option, value);
        }
    }
    CURLcode result() const { return m_result; }

    // http and https only (redirects too), the peer and its host name verified, and no
    // signals, which time-outs would otherwise raise on a worker thread.
    void setVerifiedHttpOnly();
    // The transfer ends when the connection is not made within seconds, or once perform
    // has seen nothing move either way for that long: a request sent and no reply, or a
    // reply that stops. (libcurl's own low-speed limit averages the bytes sent into its
    // speed, so a silent reply to a quick request took half as long again to fail.)
    void setSilenceLimit(long seconds);

    // The transfer ends that long after perform begins, however steadily bytes arrive.
    void setTotalLimit(long seconds) { m_totalSeconds = seconds; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Runs the transfer on the calling thread, holding it to the limits that are set; its
    // result as curl_easy_perform gives it, CURLE_OPERATION_TIMEDOUT for a limit. Every byte
    // the kernel receives on the transfer's sockets is a sign of life, a header line still
    // arriving too.
    CURLcode perform();

    enum class Limit
    {
        kNone,
        kSilence,
        kTotal,
    };
    // The limit that ended the last perform, if one did.
    Limit limitReached() const { return m_limitReached; }

private:
    // The transfer on a multi handle, its limits read between waits for its sockets.
    CURLcode performWatched(TransferSockets& sockets);

    CURL* m_handle;
    CURLcode m_result = CURLE_OK;
    long m_silenceSeconds = 0;
    long m_totalSeconds = 0;
    Clock m_clock = std::chrono::steady_clock::now;
    Limit m_limitReached = Limit::kNone;
};

NS_CC_EXT_END

#endif
