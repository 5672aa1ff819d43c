#include "network/CurlEasyOptions.h"

NS_CC_EXT_BEGIN

const char* const CurlEasyOptions::kAllowedProtocols = "http,https";

void CurlEasyOptions::globalInit()
{
    static const CURLcode s_result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)s_result;
}

NS_CC_EXT_END
