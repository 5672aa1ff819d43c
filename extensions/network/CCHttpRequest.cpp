/*
 * Holds a request's settings; the response target is the only engine object it keeps a reference
 * to.
 */
#include "network/CCHttpRequest.h"

NS_CC_EXT_BEGIN

CCHttpRequest::CCHttpRequest()
    : m_eRequestType(kHttpUnkown), m_pTarget(nullptr), m_pSelector(nullptr), m_pUserData(nullptr)
{
}

CCHttpRequest::~CCHttpRequest()
{
    // Drops the target retained through setResponseCallback.
    CC_SAFE_RELEASE(m_pTarget);
}

void CCHttpRequest::setRequestData(const char* buffer, unsigned int len)
{
    // A null buffer empties the body whatever len says.
    if (!buffer)
    {
        m_requestData.clear();
        return;
    }
    m_requestData.assign(buffer, buffer + len);
}

void CCHttpRequest::setResponseCallback(lantern::CCObject* pTarget, SEL_HttpResponse pSelector)
{
    lantern::ccReplaceRetained(m_pTarget, pTarget);
    m_pSelector = pSelector;
}

NS_CC_EXT_END
