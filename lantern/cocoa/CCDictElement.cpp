#include "cocoa/CCDictElement.h"

#include <cstring>

NS_CC_BEGIN

CCDictElement::CCDictElement(const char* pszKey, CCObject* pObject)
    : m_szKey()
    , m_iKey(0)
    , m_pObject(pObject)
    , hh()
{
    const char* pszText = pszKey ? pszKey : "";
    size_t len = strlen(pszText);
    if (len > kMaxKeyLength)
    {
        pszText += len - kMaxKeyLength;
        len = kMaxKeyLength;
    }
    memcpy(m_szKey, pszText, len);
}

CCDictElement::CCDictElement(int iKey, CCObject* pObject)
    : m_szKey()
    , m_iKey(iKey)
    , m_pObject(pObject)
    , hh()
{
}

NS_CC_END
