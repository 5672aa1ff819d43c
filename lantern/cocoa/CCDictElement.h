#ifndef LANTERN_CCDICTELEMENT_H
#define LANTERN_CCDICTELEMENT_H

// One entry of a CCDictionary: its key (text or integer), its object and the hash
// table's link. Code that walks a dictionary reads entries through the getters.

#include <uthash.h>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCDictElement
{
public:
    // Longer key texts keep their last kMaxKeyLength characters.
    static const unsigned int kMaxKeyLength = 256;

    // The caller has retained pObject. A null key text is taken as empty.
    CCDictElement(const char* pszKey, CCObject* pObject);
    CCDictElement(int iKey, CCObject* pObject);
    CCDictElement(const CCDictElement&) = delete;
    // The part of a key text an element keeps: its last kMaxKeyLength characters.
    static const char* storedKeyText(const char* pszKey);
    CCDictElement& operator=(const CCDictElement&) = delete;

    // Empty for an integer-keyed element.
    const char* getStrKey() const { return m_szKey; }
    // 0 for a string-keyed element.
    int getIntKey() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }

private:
    char m_szKey[kMaxKeyLength + 1];
    int m_iKey;
    CCObject* m_pObject;

public:
    // uthash's per-element record; its next link is the insertion order.
    UT_hash_handle hh;

    friend class CCDictionary;
};

NS_CC_END

#endif
