#ifndef LANTERN_CCCARRAY_H
#define LANTERN_CCCARRAY_H

// Growable vectors under CCArray and the dispatchers: ccArray retains what it holds,
// ccCArray stores untyped values as they are.

#include "cocoa/CCObject.h"

#include <climits>

NS_CC_BEGIN

// Returned by the index searches when the object is absent.
static const unsigned int CC_INVALID_INDEX = 0xffffffff;

// Most slots one record may have (128 MiB of pointers), far beyond any scene's needs: a
// capacity from a script or a file can not ask for gigabytes, and doubling never wraps.
static const unsigned int kMaxArrayCapacity = 1u << 24;

struct ccArray
{
    unsigned int num;  // objects stored
    unsigned int max;  // slots, never 0
    CCObject** arr;
};

// Null, with a log line, when the capacity is above kMaxArrayCapacity or the slots can not
// be allocated.
ccArray* ccArrayNew(unsigned int capacity);
void ccArrayFree(ccArray*& arr);
// Growth stops at kMaxArrayCapacity. False, with a log line and the record unchanged, when
// no room can be made; the appending and inserting functions then store nothing.
bool ccArrayDoubleCapacity(ccArray* arr);
bool ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);
void ccArrayShrink(ccArray* arr);
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
// The same, answered at once when the object stands at likelyIndex (which may be past the end).
unsigned int ccArrayGetIndexOfObjectNear(ccArray* arr, CCObject* object, unsigned int likelyIndex);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);
void ccArrayAppendObject(ccArray* arr, CCObject* object);
bool ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
bool ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
bool ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2);
void ccArrayRemoveAllObjects(ccArray* arr);
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj = true);
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index);
void ccArrayFastRemoveObject(ccArray* arr, CCObject* object);
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj = true);
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr);

struct ccCArray
{
    unsigned int num;
    unsigned int max;
    void** arr;
};

// Same limit and failures as ccArrayNew.
ccCArray* ccCArrayNew(unsigned int capacity);
void ccCArrayFree(ccCArray* arr);
void ccCArrayRemoveAllValues(ccCArray* arr);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
// False, storing nothing, when the record is full and can not grow.
bool ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
bool ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayRemoveValue(ccCArray* arr, void* value);

NS_CC_END

#endif
