/*
 * Sends one form POST through libcurl and keeps its outcome on the object. transfer clears the
 * previous result, builds the body with formBody, sets the options and runs the call. writeReply
 * collects the reply into a Reply, up to kMaxReplyBytes. On success the reply goes through
 * decodeFromPercentEscapeString into m_responseString; on failure, the text from failure goes into
 * m_error. The clock that the limits use is a single process-wide value, set through setClock
 * before later calls.
 */
#include "ZVHttpMethod.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <memory>

#include "network/CurlEasyOptions.h"

using lantern::extension::CurlEasyOptions;

namespace {

const char* const kContentType = "Content-Type: application/x-www-form-urlencoded; charset=utf-8";
const char kHexDigits[] = "0123456789ABCDEF";

// A function-local static, so the clock exists on first use whatever the order of static
// initialisation. It starts empty, and transfer passes only a non-empty one to the options.
ZVHttpMethod::Clock& callClock()
{
    static ZVHttpMethod::Clock s_clock;
    return s_clock;
}

bool isAlphanumeric(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Escapes byte by byte as "%" plus the two nibbles in hex, and lets letters, digits and bytes
// found in kept pass through. Example: with kept "-_.~", "a b~" gives "a%20b~", and the UTF-8 pair
// C3 A9 gives "%C3%A9". A NUL byte is always escaped, as %00. The reserve covers the worst case of
// three characters per byte.
std::string escapeExcept(const std::string& text, const char* kept)
{
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (unsigned char c : text)
    {
        if (isAlphanumeric(c) || (c != '\0' && std::char_traits<char>::find(kept, std::char_traits<char>::length(kept),
                                                                              static_cast<char>(c))))
        {
            escaped += static_cast<char>(c);
            continue;
        }
        escaped += '%';
        escaped += kHexDigits[c >> 4];
        escaped += kHexDigits[c & 0x0F];
    }
    return escaped;
}

// Gives the value of one hex digit in either case, or -1 for anything else; the decoder treats -1
// as an invalid escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(const std::string& bytes)
{
    // Walks one sequence at a time. i always points at a lead byte, and each step moves it past
    // the lead and its continuation bytes.
    size_t i = 0;
    while (i < bytes.size())
    {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned int low = 0x80;
        unsigned int high = 0xBF;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // Lead bytes C0, C1 and F5 to FF, and a continuation byte 80 to BF found in lead position,
        // all fall to the else branch and fail.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 2;
            // Only the first continuation byte is narrowed. After E0 it must be A0 or above (lower
            // would be overlong); after ED it must be 9F or below (higher would be a surrogate);
            // after F0 it must be 90 or above, and after F4 8F or below. Example: ED A0 80 fails
            // at its second byte.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            return false;
        }
        // i is below the size, so the subtraction cannot wrap. It counts the bytes after the lead,
        // so a sequence cut off at the end of the text fails.
        if (bytes.size() - i - 1 < length)
        {
            return false;
        }
        for (size_t k = 1; k <= length; ++k)
        {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            const unsigned int min = k == 1 ? low : 0x80;
            const unsigned int max = k == 1 ? high : 0xBF;
            if (c < min || c > max)
            {
                return false;
            }
        }
        i += length + 1;
    }
    return true;
}

// Filled by writeReply. tooLarge tells failure that the size cap ended the call, not the network.
struct Reply
{
    std::string body;
    bool tooLarge = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* userData)
{
    Reply* reply = static_cast<Reply*>(userData);
    const size_t bytes = size * count;
    // body.size() never goes above kMaxReplyBytes, so the difference cannot wrap. Returning fewer
    // bytes than were handed over makes libcurl abort with a write error. Example: with 10 bytes
    // of room left, a 20-byte chunk is refused whole.
    if (bytes > ZVHttpMethod::kMaxReplyBytes - reply->body.size())
    {
        reply->tooLarge = true;
        return 0;
    }
    reply->body.append(data, bytes);
    return bytes;
}

// What the log says of a failed call: the limit that ended it, where one did.
std::string failure(CurlEasyOptions::Limit limit, bool tooLarge, const char* errorBuffer, CURLcode performed)
{
    // tooLarge is tested first because the refused write also makes perform return an error. Next
    // comes the limit that ended the call. Otherwise the message is libcurl's own: the error
    // buffer if it was filled, else the text for the result code.
    if (tooLarge)
    {
        return "reply larger than " + std::to_string(ZVHttpMethod::kMaxReplyBytes) + " bytes";
    }
    if (limit == CurlEasyOptions::Limit::kTotal)
    {
        return "not done " + std::to_string(ZVHttpMethod::kTotalLimitSeconds) + " s after it began";
    }
    if (limit == CurlEasyOptions::Limit::kSilence)
    {
        return "no byte for " + std::to_string(ZVHttpMethod::kSilenceLimitSeconds) + " s";
    }
    return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(performed));
}

}

void ZVHttpMethod::setClock(Clock clock)
{
    callClock() = std::move(clock);
}

std::string ZVHttpMethod::encodeToPercentEscapeString(const std::string& text)
{
    return escapeExcept(text, "-_.~");
}

std::optional<std::string> ZVHttpMethod::decodeFromPercentEscapeString(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '+')
        {
            bytes += ' ';
            continue;
        }
        if (c != '%')
        {
            bytes += c;
            continue;
        }
        // Fewer than two characters after the "%", or a non-hex digit, rejects the whole text:
        // "%4" and "%G1" give nothing, while "%41" gives "A". A "+" that arrives escaped as %2B
        // stays a "+".
        if (text.size() - i < 3 || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
        {
            return std::nullopt;
        }
        bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    // The check runs on the decoded bytes, so "%C3%A9" passes and "%FF" gives nothing.
    if (!isUtf8(bytes))
    {
        return std::nullopt;
    }
    return bytes;
}

std::string ZVHttpMethod::formBody(const ZVHttpParameters& parameters)
{
    std::string body;
    for (const auto& entry : parameters.entries())
    {
        if (!body.empty())
        {
            body += '&';
        }
        // The form encoding escapes the tilde too; everything the first escape made is
        // letters, digits, "-", "_", "." and "%", so its percent signs travel as %25.
        body += escapeExcept(entry.first, "-_.");
        body += '=';
        // Example: the value "a b" becomes "a%20b" and then "a%2520b". The key is escaped only
        // once.
        body += escapeExcept(encodeToPercentEscapeString(entry.second), "-_.");
    }
    return body;
}

void ZVHttpMethod::syncPOST(const std::string& url, const ZVHttpParameters& parameters)
{
    transfer(url, parameters);
    // The TLS library keeps state per thread until the thread ends; pool workers live until
    // exit, after the library's own clean-up, so each request lets go of it at once.
    OPENSSL_thread_stop();
}

void ZVHttpMethod::transfer(const std::string& url, const ZVHttpParameters& parameters)
{
    // Reset on every call, so a reused object never shows an earlier request's result next to this
    // one's.
    m_values = parameters;
    m_requestURL = url;
    m_responseString.reset();
    m_error.reset();
    CurlEasyOptions::globalInit();

    CurlEasyOptions::Handle handle(curl_easy_init());
    CurlEasyOptions::HeaderList headers(curl_slist_append(nullptr, kContentType));
    // If either allocation fails, the call ends before any option is set.
    if (!handle || !headers)
    {
        m_error = "can not create a transfer";
        return;
    }
    const std::string body = formBody(parameters);
    // Zeroed so that failure can tell whether libcurl wrote a message into it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Reply reply;
    CurlEasyOptions options(handle.get());
    options.set(CURLOPT_ERRORBUFFER, errorBuffer);
    options.set(CURLOPT_URL, url.c_str());
    options.setVerifiedHttpOnly();
    options.set(CURLOPT_FOLLOWLOCATION, 0L);
    options.setSilenceLimit(kSilenceLimitSeconds);
    options.setTotalLimit(kTotalLimitSeconds);
    if (callClock())
    {
        options.setClock(callClock());
    }
    options.set(CURLOPT_POST, 1L);
    // libcurl does not copy CURLOPT_POSTFIELDS, so body has to stay alive until perform returns;
    // as a local here, it does.
    options.set(CURLOPT_POSTFIELDS, body.c_str());
    // With the size given, libcurl does not measure the body with strlen.
    options.set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    options.set(CURLOPT_HTTPHEADER, headers.get());
    options.set(CURLOPT_WRITEFUNCTION, writeReply);
    options.set(CURLOPT_WRITEDATA, static_cast<void*>(&reply));
    // result() is read once, after all the set calls. If it reports a failure, perform is skipped.
    if (options.result() != CURLE_OK)
    {
        m_error = curl_easy_strerror(options.result());
        return;
    }
    const CURLcode performed = options.perform();
    if (performed != CURLE_OK)
    {
        m_error = failure(options.limitReached(), reply.tooLarge, errorBuffer, performed);
        return;
    }
    // A reply with invalid escapes or bytes that are not UTF-8 leaves both the response and the
    // error empty.
    m_responseString = decodeFromPercentEscapeString(reply.body);
}
