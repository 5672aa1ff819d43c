#ifndef LANTERN_CCDICTIONARY_H
#define LANTERN_CCDICTIONARY_H

// The engine's retaining map from string or integer keys to objects: what property
// lists are read into and what scripts get for structured data. Walks follow insertion order.

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictElement.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCString.h"

// Walks the elements of a dictionary (may be null) in insertion order. The next element
// is read before the body runs, so the body may remove the element it visits; removing
// any other element of the walked dictionary during the walk is not supported.
#define CCDICT_FOREACH(__dict__, __el__)                                                     \
    for (::lantern::CCDictElement* __dict_next__ =                                           \
             ((__el__) = (__dict__) ? (__dict__)->firstElement() : nullptr)                  \
                 ? static_cast<::lantern::CCDictElement*>((__el__)->hh.next) : nullptr;      \
         (__el__) != nullptr;                                                                \
         (__el__) = __dict_next__,                                                           \
         __dict_next__ = (__el__) ? static_cast<::lantern::CCDictElement*>((__el__)->hh.next) \
                                  : nullptr)

NS_CC_BEGIN

class CC_DLL CCDictionary : public CCObject
{
public:
    // Fixed by the first setObject; kept when the dictionary is emptied.
    enum CCDictType
    {
        kCCDictUnknown = 0,
        kCCDictStr,
        kCCDictInt
    };

    CCDictionary();
    CCDictionary(const CCDictionary&) = delete;
    CCDictionary& operator=(const CCDictionary&) = delete;
    ~CCDictionary() override;

    static CCDictionary* create();
    // other's copy, autoreleased; null for a null other.
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // A dictionary read from a property-list file; null when the file is missing or its
    // root is not a dictionary.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    // The same with one reference owned by the caller, without touching the autorelease pool.
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count() const;
    CCDictType getDictType() const { return m_eDictType; }
    // The first element in insertion order, null when empty; for walks (CCDICT_FOREACH).
    CCDictElement* firstElement() const { return m_pElements; }

    // Null when the key is absent (always, while nothing has been stored yet).
    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(int key);
    // The entry's object when it is a CCString, otherwise a new empty string; never null.
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(int key);

    // A null object is refused with a log line. Storing another object under a present
    // key moves the key to the end of the insertion order.
    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, int key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    // Removes the key of each CCString of the array; other entries are skipped.
    void removeObjectsForKeys(CCArray* pKeyArray);
    void removeAllObjects();

    // Keys in insertion order, in the dictionary's kind (CCString or CCInteger); an entry
    // of the other kind is reported as "" or 0. Null when the dictionary is empty.
    CCArray* allKeys();
    CCArray* allKeysForObject(CCObject* object);

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    void setKindIfUnset(CCDictType type);
    CCDictElement* findElement(const std::string& key) const;
    CCDictElement* findElement(int key) const;
    // Stores pNew (keyed by its text or its integer, as keyKind says) in place of pOld, if any.
    void replaceElement(CCDictElement* pOld, CCDictElement* pNew, CCDictType keyKind);
    void addElement(CCDictElement* pElement, CCDictType keyKind);
    void removeElement(CCDictElement* pElement);
    // Appends the element's key in this dictionary's kind (CCString or CCInteger).
    void appendKey(CCArray* pArray, const CCDictElement* pElement) const;
    void storeCopyOf(const CCDictElement* pElement, CCDictionary* pTarget) const;

    CCDictElement* m_pElements;
    CCDictType m_eDictType;
};

NS_CC_END

#endif
