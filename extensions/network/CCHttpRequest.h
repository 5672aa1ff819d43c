#ifndef LANTERN_EXT_CCHTTPREQUEST_H
#define LANTERN_EXT_CCHTTPREQUEST_H

// A request for the HTTP client: type, address, body, header lines and the target that
// receives the response. The client copies what it sends, so the request may change after.

#include <string>
#include <vector>

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CCHttpClient;
class CCHttpResponse;

typedef void (lantern::CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);
#define httpresponse_selector(_SELECTOR) (lantern::extension::SEL_HttpResponse)(&_SELECTOR)

class CC_DLL CCHttpRequest : public lantern::CCObject
{
public:
    // The spelling "kHttpUnkown" is what scripts know. Scripts may set any number, so the
    // type holds every int.
    enum HttpRequestType : int
    {
        kHttpGet,
        kHttpPost,
        kHttpPut,
        kHttpDelete,
        kHttpUnkown,
    };

    CCHttpRequest();
    ~CCHttpRequest() override;

    void setRequestType(HttpRequestType type) { m_eRequestType = type; }
    HttpRequestType getRequestType() const { return m_eRequestType; }

    void setUrl(const char* url) { m_sUrl = url ? url : ""; }
    const char* getUrl() const { return m_sUrl.c_str(); }

    void setRequestData(const char* buffer, unsigned int len);
    // Null while the body is empty; otherwise getRequestDataSize() bytes, no terminating zero.
    char* getRequestData() { return m_requestData.empty() ? nullptr : m_requestData.data(); }
    int getRequestDataSize() const { return static_cast<int>(m_requestData.size()); }

    void setTag(const char* tag) { m_sTag = tag ? tag : ""; }
    const char* getTag() const { return m_sTag.c_str(); }

    void setUserData(void* pUserData) { m_pUserData = pUserData; }
    void* getUserData() const { return m_pUserData; }

    // Retains the target until the request goes or another target replaces it.
    void setResponseCallback(lantern::CCObject* pTarget, SEL_HttpResponse pSelector);
    lantern::CCObject* getTarget() const { return m_pTarget; }
    SEL_HttpResponse getSelector() const { return m_pSelector; }

    // Each line is one whole header; lines holding a line break are refused at send.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    std::vector<std::string> getHeaders() const { return m_headers; }

private:
    HttpRequestType m_eRequestType;
    std::string m_sUrl;
    std::vector<char> m_requestData;
    std::string m_sTag;
    lantern::CCObject* m_pTarget;
    SEL_HttpResponse m_pSelector;
    void* m_pUserData;
    std::vector<std::string> m_headers;
};

NS_CC_EXT_END

#endif
