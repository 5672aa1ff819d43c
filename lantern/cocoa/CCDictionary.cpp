/*
 * Implements the retaining map on a uthash table of CCDictElement entries that share one hh link,
 * so string and integer entries sit in one table whose next links keep insertion order. setObject
 * and the remove calls funnel into addElement and removeElement. Those two own each stored
 * object's retain and release and each element's new and delete. Copies go through CCNestedCopy,
 * so self-containing or deeply nested values stop at its limits.
 */
#include "cocoa/CCDictionary.h"

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCNestedCopy.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <cstring>

NS_CC_BEGIN

namespace {

CCDictElement* nextElement(const CCDictElement* pElement)
{
    return static_cast<CCDictElement*>(pElement->hh.next);
}

const CCString* stringOrEmpty(CCObject* pObject)
{
    CCString* pStr = dynamic_cast<CCString*>(pObject);
    // The empty string is created fresh on each miss or non-string value, not shared.
    return pStr ? pStr : CCString::create("");
}

}

CCDictionary::CCDictionary()
    : m_pElements(nullptr)
    , m_eDictType(kCCDictUnknown)
{
}

CCDictionary::~CCDictionary()
{
    removeAllObjects();
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* pRet = new CCDictionary();
    // The reference that new made is handed to the autorelease pool; keep the result by retaining
    // it.
    pRet->autorelease();
    return pRet;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    if (!srcDict)
    {
        CCLog("CCDictionary::createWithDictionary: null dictionary");
        return nullptr;
    }
    // copy() returns one reference owned here, which autorelease then hands to the pool.
    CCObject* pCopy = srcDict->copy();
    pCopy->autorelease();
    return static_cast<CCDictionary*>(pCopy);
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* pRet = createWithContentsOfFileThreadSafe(pFileName);
    // A failed read gives null, which must not be autoreleased.
    if (pRet)
    {
        pRet->autorelease();
    }
    return pRet;
}

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    if (!pFileName)
    {
        CCLog("CCDictionary::createWithContentsOfFile: null file name");
        return nullptr;
    }
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName);
}

unsigned int CCDictionary::count() const
{
    return HASH_COUNT(m_pElements);
}

// Nothing is stored while the key kind is unset, so lookups then answer null as well.
CCDictElement* CCDictionary::findElement(const std::string& key) const
{
    // Searched as a C string, as it was stored: a 300-character key does not find
    // the entry stored under its last 256 characters.
    const char* pszKey = key.c_str();
    CCDictElement* pElement = nullptr;
    HASH_FIND(hh, m_pElements, pszKey, static_cast<unsigned>(strlen(pszKey)), pElement);
    return pElement;
}

CCDictElement* CCDictionary::findElement(int key) const
{
    CCDictElement* pElement = nullptr;
    // HASH_FIND_INT hashes the int's bytes, matched against the m_iKey field that HASH_ADD_INT
    // keyed on.
    HASH_FIND_INT(m_pElements, &key, pElement);
    return pElement;
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(int key)
{
    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    return stringOrEmpty(objectForKey(key));
}

const CCString* CCDictionary::valueForKey(int key)
{
    return stringOrEmpty(objectForKey(key));
}

void CCDictionary::setKindIfUnset(CCDictType type)
{
    // Only the first store sets the kind; later stores of the other key kind still go in but leave
    // it unchanged.
    if (m_eDictType == kCCDictUnknown)
    {
        m_eDictType = type;
    }
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    if (!pObject)
    {
        CCLog("CCDictionary::setObject: null object refused for key \"%s\"", key.c_str());
        return;
    }
    setKindIfUnset(kCCDictStr);
    // Looked up as it will be stored, so a key longer than the limit replaces the entry
    // under its last characters instead of adding a second one with the same key.
    CCDictElement* pOld = findElement(std::string(CCDictElement::storedKeyText(key.c_str())));
    // Storing the same object again keeps the entry and its place in insertion order, and skips a
    // retain and release.
    if (pOld && pOld->m_pObject == pObject)
    {
        return;
    }
    // The element gets the untrimmed key and trims it itself, which yields the same text the
    // lookup above used.
    replaceElement(pOld, new CCDictElement(key.c_str(), pObject), kCCDictStr);
}

void CCDictionary::setObject(CCObject* pObject, int key)
{
    if (!pObject)
    {
        CCLog("CCDictionary::setObject: null object refused for key %d", key);
        return;
    }
    setKindIfUnset(kCCDictInt);
    CCDictElement* pOld = findElement(key);
    if (pOld && pOld->m_pObject == pObject)
    {
        return;
    }
    replaceElement(pOld, new CCDictElement(key, pObject), kCCDictInt);
}

void CCDictionary::replaceElement(CCDictElement* pOld, CCDictElement* pNew, CCDictType keyKind)
{
    if (!pOld)
    {
        addElement(pNew, keyKind);
        return;
    }
    // The old object is held until the new entry is in: it may own the new object.
    CCObject* pOldObject = pOld->m_pObject;
    pOldObject->retain();
    removeElement(pOld);
    addElement(pNew, keyKind);
    pOldObject->release();
}

void CCDictionary::addElement(CCDictElement* pElement, CCDictType keyKind)
{
    // Each stored object gets one retain here, matched by the release in removeElement.
    pElement->m_pObject->retain();
    if (keyKind == kCCDictInt)
    {
        HASH_ADD_INT(m_pElements, m_iKey, pElement);
        return;
    }
    const char* pszKey = pElement->m_szKey;
    // The key pointer is the element's own buffer, so it lives exactly as long as the entry; its
    // length is strlen, as in findElement, so both hash the same bytes.
    HASH_ADD_KEYPTR(hh, m_pElements, pszKey, static_cast<unsigned>(strlen(pszKey)), pElement);
}

void CCDictionary::removeElement(CCDictElement* pElement)
{
    // Unlinked before the release, so code that the release runs, and that reads or edits this
    // dictionary, no longer reaches the element being deleted.
    HASH_DEL(m_pElements, pElement);
    pElement->m_pObject->release();
    delete pElement;
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    CCDictElement* pElement = findElement(key);
    if (pElement)
    {
        removeElement(pElement);
    }
}

void CCDictionary::removeObjectForKey(int key)
{
    CCDictElement* pElement = findElement(key);
    if (pElement)
    {
        removeElement(pElement);
    }
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    if (!pKeyArray)
    {
        return;
    }
    // The array may be one of this dictionary's values and lose its last owner here.
    pKeyArray->retain();
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pKeyArray, pObject)
    {
        CCString* pKey = dynamic_cast<CCString*>(pObject);
        if (pKey)
        {
            removeObjectForKey(std::string(pKey->getCString()));
        }
    }
    pKeyArray->release();
}

void CCDictionary::removeAllObjects()
{
    // Always the current head: a release that edits this dictionary cannot leave
    // the loop holding a deleted element.
    while (m_pElements)
    {
        removeElement(m_pElements);
    }
}

void CCDictionary::appendKey(CCArray* pArray, const CCDictElement* pElement) const
{
    CCObject* pKey = nullptr;
    if (m_eDictType == kCCDictInt)
    {
        pKey = new CCInteger(pElement->m_iKey);
    }
    else
    {
        pKey = new CCString(pElement->m_szKey);
    }
    pArray->addObject(pKey);
    // Drops the reference new made, once the array has the key.
    pKey->release();
}

CCArray* CCDictionary::allKeys()
{
    if (!m_pElements)
    {
        // An empty dictionary gives null, not an empty array; callers must test for it.
        return nullptr;
    }
    CCArray* pArray = CCArray::createWithCapacity(count());
    for (CCDictElement* pElement = m_pElements; pElement; pElement = nextElement(pElement))
    {
        appendKey(pArray, pElement);
    }
    return pArray;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object)
{
    if (!m_pElements)
    {
        return nullptr;
    }
    // Matched by pointer, not isEqual; a nonempty dictionary with no match gives an empty array,
    // unlike the null for an empty one.
    CCArray* pArray = CCArray::create();
    for (CCDictElement* pElement = m_pElements; pElement; pElement = nextElement(pElement))
    {
        if (pElement->m_pObject == object)
        {
            appendKey(pArray, pElement);
        }
    }
    return pArray;
}

void CCDictionary::storeCopyOf(const CCDictElement* pElement, CCDictionary* pTarget) const
{
    CCObject* pCopy = CCNestedCopy::copyOf(pElement->m_pObject);
    // An object of a class that cannot be copied is shared, as in an array's copy.
    CCObject* pStored = pCopy ? pCopy : pElement->m_pObject;
    // The key kind follows this dictionary's kind, as in appendKey, so the copy's first setObject
    // gives it the same kind.
    if (m_eDictType == kCCDictInt)
    {
        pTarget->setObject(pStored, pElement->m_iKey);
    }
    else
    {
        pTarget->setObject(pStored, std::string(pElement->m_szKey));
    }
    // Drops copyOf's own reference, leaving the target's setObject as the holder; when the object
    // was shared it is null, which CC_SAFE_RELEASE skips.
    CC_SAFE_RELEASE(pCopy);
}

CCObject* CCDictionary::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    // One level spans the whole loop, so each element's copy, nested containers included, counts
    // against the depth and element limits; the level closes on return.
    const CCNestedCopy level;
    // Returned with the one reference from new, which copy()'s caller owns. An empty source leaves
    // the copy's kind unset.
    CCDictionary* pNew = new CCDictionary();
    // Walking insertion order and storing through setObject gives the copy the same order.
    for (CCDictElement* pElement = m_pElements; pElement; pElement = nextElement(pElement))
    {
        storeCopyOf(pElement, pNew);
    }
    return pNew;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor)
{
    // Resolves to the CCDictionary overload, which unless overridden forwards to visitObject
    // without walking the entries.
    visitor.visit(this);
}

NS_CC_END
