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

NS_CC_EXT_END
