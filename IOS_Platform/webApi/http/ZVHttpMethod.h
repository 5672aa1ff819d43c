#ifndef TALVOK_ZVHTTPMETHOD_H
#define TALVOK_ZVHTTPMETHOD_H

// One synchronous form post to the account server over libcurl, on the calling thread:
// each value percent-escaped, then form-encoded (so its escapes travel as %25), no retry,
// no redirect followed, http and https only with TLS verified. A connection that cannot
// be made within kSilenceLimitSeconds, or a reply that stays silent that long (no byte of
// it arriving), fails, and so does a call not done kTotalLimitSeconds after it began.
// The reply is read by turning "+" into a space and decoding the escapes.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ZVHttpParameters.h"

class ZVHttpMethod
{
public:
    static const long kSilenceLimitSeconds = 10;
    // A call ends this long after it began, however steadily its reply trickles in.
    static const long kTotalLimitSeconds = 60;
    // A reply beyond this is a transport failure, not an allocation without end.
    static const size_t kMaxReplyBytes = 16u * 1024u * 1024u;

    typedef std::function<std::chrono::steady_clock::time_point()> Clock;

    void syncPOST(const std::string& url, const ZVHttpParameters& parameters);
    // The clock every later call's limits are read against; an empty one is the steady clock.
    static void setClock(Clock clock);

    // Every byte but letters, digits and "-", "_", ".", "~" as %XX (upper-case hex).
    static std::string encodeToPercentEscapeString(const std::string& text);
    // "+" as a space, %XX as its byte; nothing for an invalid escape or bytes that are no
    // UTF-8.
    static std::optional<std::string> decodeFromPercentEscapeString(const std::string& text);
    // The application/x-www-form-urlencoded body of a parameter map.
    static std::string formBody(const ZVHttpParameters& parameters);

    const ZVHttpParameters& values() const { return m_values; }
    const std::string& requestURL() const { return m_requestURL; }
    // Set only when the request succeeded (and still nothing for an undecodable reply).
    const std::optional<std::string>& responseString() const { return m_responseString; }
    // Set only when the request failed.
    const std::optional<std::string>& error() const { return m_error; }

private:
    void transfer(const std::string& url, const ZVHttpParameters& parameters);

    ZVHttpParameters m_values;
    std::string m_requestURL;
    std::optional<std::string> m_responseString;
    std::optional<std::string> m_error;
};

#endif
