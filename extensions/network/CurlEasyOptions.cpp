#include "network/CurlEasyOptions.h"

NS_CC_EXT_BEGIN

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
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, seconds);
}

NS_CC_EXT_END
