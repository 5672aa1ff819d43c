#include "support/data_support/ccCArray.h"

#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

template <typename T>
T* allocateSlots(unsigned int count)
{
    return static_cast<T*>(calloc(count, sizeof(T)));
}

template <typename T>
T* growSlots(T* slots, unsigned int oldCount, unsigned int newCount)
{
    T* grown = allocateSlots<T>(newCount);
    memcpy(grown, slots, sizeof(T) * (oldCount < newCount ? oldCount : newCount));
    free(slots);
    return grown;
}

}

ccArray* ccArrayNew(unsigned int capacity)
{
    if (capacity == 0)
    {
        capacity = 1;
    }
    ccArray* arr = static_cast<ccArray*>(malloc(sizeof(ccArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocateSlots<CCObject*>(capacity);
    return arr;
}

void ccArrayFree(ccArray*& arr)
{
    if (!arr)
    {
        return;
    }
    ccArrayRemoveAllObjects(arr);
    free(arr->arr);
    free(arr);
    arr = nullptr;
}

void ccArrayDoubleCapacity(ccArray* arr)
{
    arr->arr = growSlots(arr->arr, arr->max, arr->max * 2);
    arr->max *= 2;
}

void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra)
    {
        ccArrayDoubleCapacity(arr);
    }
}

void ccArrayShrink(ccArray* arr)
{
    if (arr->max <= arr->num || (arr->num == 0 && arr->max == 1))
    {
        return;
    }
    unsigned int newSize = arr->num ? arr->num : 1;
    arr->arr = growSlots(arr->arr, arr->max, newSize);
    arr->max = newSize;
}

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object)
{
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        if (arr->arr[i] == object)
        {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object)
{
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

void ccArrayAppendObject(ccArray* arr, CCObject* object)
{
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

void ccArrayAppendArray(ccArray* arr, ccArray* plusArr)
{
    // Counted once: appending an array to itself copies each element once.
    unsigned int count = plusArr->num;
    for (unsigned int i = 0; i < count; ++i)
    {
        ccArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr)
{
    ccArrayEnsureExtraCapacity(arr, plusArr->num);
    ccArrayAppendArray(arr, plusArr);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(CCObject*) * remaining);
    }
    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2)
{
    CCObject* object1 = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = object1;
}

void ccArrayRemoveAllObjects(ccArray* arr)
{
    // Each object leaves the array before it is released, last first.
    while (arr->num > 0)
    {
        arr->num--;
        CCObject* object = arr->arr[arr->num];
        arr->arr[arr->num] = nullptr;
        CC_SAFE_RELEASE(object);
    }
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj)
{
    CCObject* object = arr->arr[index];
    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index], &arr->arr[index + 1], sizeof(CCObject*) * remaining);
    }
    arr->arr[arr->num] = nullptr;
    // Released after it has left the array, so a destructor that walks the array sees it gone.
    if (bReleaseObj)
    {
        CC_SAFE_RELEASE(object);
    }
}

void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index)
{
    CCObject* object = arr->arr[index];
    unsigned int last = --arr->num;
    arr->arr[index] = arr->arr[last];
    arr->arr[last] = nullptr;
    CC_SAFE_RELEASE(object);
}

void ccArrayFastRemoveObject(ccArray* arr, CCObject* object)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
    {
        ccArrayFastRemoveObjectAtIndex(arr, index);
    }
}

void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
    {
        ccArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr)
{
    unsigned int count = minusArr->num;
    for (unsigned int i = 0; i < count && i < minusArr->num; ++i)
    {
        ccArrayRemoveObject(arr, minusArr->arr[i]);
    }
}

ccCArray* ccCArrayNew(unsigned int capacity)
{
    if (capacity == 0)
    {
        capacity = 1;
    }
    ccCArray* arr = static_cast<ccCArray*>(malloc(sizeof(ccCArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocateSlots<void*>(capacity);
    return arr;
}

void ccCArrayFree(ccCArray* arr)
{
    if (!arr)
    {
        return;
    }
    ccCArrayRemoveAllValues(arr);
    free(arr->arr);
    free(arr);
}

void ccCArrayRemoveAllValues(ccCArray* arr)
{
    arr->num = 0;
}

bool ccCArrayContainsValue(ccCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        if (arr->arr[i] == value)
        {
            return true;
        }
    }
    return false;
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    if (arr->num + 1 >= arr->max)
    {
        arr->arr = growSlots(arr->arr, arr->max, arr->max * 2);
        arr->max *= 2;
    }
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }
    arr->arr[index] = value;
    arr->num++;
}

void ccCArrayAppendValue(ccCArray* arr, void* value)
{
    arr->arr[arr->num] = value;
    arr->num++;
    // A free slot always remains after an append.
    if (arr->num >= arr->max)
    {
        arr->arr = growSlots(arr->arr, arr->max, arr->max * 2);
        arr->max *= 2;
    }
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index], &arr->arr[index + 1], sizeof(void*) * remaining);
    }
}

void ccCArrayRemoveValue(ccCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        if (arr->arr[i] == value)
        {
            ccCArrayRemoveValueAtIndex(arr, i);
            return;
        }
    }
}

NS_CC_END
