/*
 * A response retains the request it answers for its whole life; it starts unsucceeded with status
 * -1.
 */
#include "network/CCHttpResponse.h"

NS_CC_EXT_BEGIN

CCHttpResponse::CCHttpResponse(CCHttpRequest* request)
    : m_pHttpRequest(request), m_succeed(false), m_responseCode(-1)
{
    CC_SAFE_RETAIN(m_pHttpRequest);
}

CCHttpResponse::~CCHttpResponse()
{
    CC_SAFE_RELEASE(m_pHttpRequest);
}

NS_CC_EXT_END
