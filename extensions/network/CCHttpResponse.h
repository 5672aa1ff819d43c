#ifndef LANTERN_EXT_CCHTTPRESPONSE_H
#define LANTERN_EXT_CCHTTPRESPONSE_H

// What the HTTP client hands a request's target: whether it succeeded (status 200), the
// status, the body and raw header bytes received, and libcurl's error text on failure.

#include <string>
#include <vector>

#include "network/CCHttpRequest.h"

NS_CC_EXT_BEGIN

class CC_DLL CCHttpResponse : public lantern::CCObject
{
public:
    // Retains the request it answers.
    explicit CCHttpResponse(CCHttpRequest* request);
    ~CCHttpResponse() override;

    CCHttpRequest* getHttpRequest() const { return m_pHttpRequest; }
    bool isSucceed() const { return m_succeed; }
    std::vector<char>* getResponseData() { return &m_responseData; }
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }
    // -1 when no status was read.
    int getResponseCode() const { return m_responseCode; }
    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }

    void setSucceed(bool value) { m_succeed = value; }
    void setResponseData(std::vector<char> data) { m_responseData = std::move(data); }
    void setResponseHeader(std::vector<char> data) { m_responseHeader = std::move(data); }
    void setResponseCode(int value) { m_responseCode = value; }
    void setErrorBuffer(const char* value) { m_errorBuffer = value ? value : ""; }

private:
    CCHttpRequest* m_pHttpRequest;
    bool m_succeed;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_responseCode;
    std::string m_errorBuffer;
};

NS_CC_EXT_END

#endif
