/*
 * Builds dictionary entries, keeping only the last kMaxKeyLength characters of a text key.
 */
#include "cocoa/CCDictElement.h"

#include <cstring>

NS_CC_BEGIN

CCDictElement::CCDictElement(const char* pszKey, CCObject* pObject)
    : m_szKey()
    , m_iKey(0)
    , m_pObject(pObject)
    , hh()
{
    const char* pszText = storedKeyText(pszKey ? pszKey : "");
    // No terminator is copied: m_szKey() zero-filled all 257 bytes, and at most 256 are written.
    memcpy(m_szKey, pszText, strlen(pszText));
}

const char* CCDictElement::storedKeyText(const char* pszKey)
{
    size_t len = strlen(pszKey);
    // A 300-character key keeps its text from offset 44 on.
    return len > kMaxKeyLength ? pszKey + (len - kMaxKeyLength) : pszKey;
}

CCDictElement::CCDictElement(int iKey, CCObject* pObject)
    : m_szKey()
    , m_iKey(iKey)
    , m_pObject(pObject)
    , hh()
{
}

NS_CC_END
