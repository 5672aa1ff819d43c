#ifndef LANTERN_EXT_HTTPJOB_H
#define LANTERN_EXT_HTTPJOB_H

// One request as the worker thread sees it: the copy taken at send, and what the transfer
// brought back. The worker touches no engine object; the request pointer is only carried
// back to the main thread.

#include <string>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class CCHttpRequest;

struct HttpJob
{
    // Retained by the main thread from send until the response is built.
    CCHttpRequest* request = nullptr;

    int requestType = 0;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    std::string caFile;
    int timeoutForConnect = 0;
    int timeoutForRead = 0;
    // Set at send when the request must not go out; the transfer then only reports it.
    std::string refusal;

    bool succeed = false;
    int responseCode = -1;
    std::vector<char> responseData;
    std::vector<char> responseHeader;
    std::string errorBuffer;
};

NS_CC_EXT_END

#endif
