#ifndef LANTERN_CCARRAY_H
#define LANTERN_CCARRAY_H

// The engine's retaining ordered collection (node children, pools, script arguments).
// Index operations refuse out-of-range indexes and null objects with a log line.

#include "support/data_support/ccCArray.h"

// Walks from index 0 to the count taken at the start, ending early at a null entry or
// when the array has shrunk below the index, so code that edits the array mid-walk is safe.
#define CCARRAY_FOREACH(__array__, __object__)                                              \
    if ((__array__) && (__array__)->data->num > 0)                                          \
        for (unsigned int __idx__ = 0, __end__ = (__array__)->data->num;                    \
             __idx__ < __end__ && __idx__ < (__array__)->data->num &&                       \
             ((__object__) = (__array__)->data->arr[__idx__]) != nullptr;                   \
             ++__idx__)

#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                      \
    if ((__array__) && (__array__)->data->num > 0)                                          \
        for (unsigned int __idx__ = (__array__)->data->num; __idx__ > 0 &&                  \
             __idx__ - 1 < (__array__)->data->num &&                                        \
             ((__object__) = (__array__)->data->arr[__idx__ - 1]) != nullptr;               \
             --__idx__)

NS_CC_BEGIN

class CC_DLL CCArray : public CCObject
{
public:
    CCArray();
    ~CCArray() override;

    static CCArray* create();
    // Objects up to the first null; null when the first object is null.
    static CCArray* create(CCObject* pObject, ...);
    static CCArray* createWithObject(CCObject* pObject);
    // Null, with a log line, above kMaxArrayCapacity or when the memory is not there.
    static CCArray* createWithCapacity(unsigned int capacity);
    // Element-wise copy of other.
    static CCArray* createWithArray(CCArray* otherArray);
    // An array read from a property-list file; empty when the file can not be read.
    static CCArray* createWithContentsOfFile(const char* pFileName);
    // The same with one reference owned by the caller, without touching the autorelease pool.
    static CCArray* createWithContentsOfFileThreadSafe(const char* pFileName);

    bool init();
    bool initWithObject(CCObject* pObject);
    bool initWithObjects(CCObject* pObject, ...);
    // False, the array unchanged, when no record of that capacity can be made.
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const;
    unsigned int capacity() const;
    unsigned int indexOfObject(CCObject* object) const;
    // Null when index is out of range.
    CCObject* objectAtIndex(unsigned int index);
    CCObject* lastObject();
    CCObject* randomObject();
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* pOtherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject(bool bReleaseObj = true);
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    // The replaced object is always released; the flag is kept for callers that pass it.
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    ccArray* data;

private:
    bool isValidIndex(unsigned int index, const char* operation) const;
    bool isValidObject(CCObject* object, const char* operation) const;
    bool resetData(unsigned int capacity);
};

NS_CC_END

#endif
