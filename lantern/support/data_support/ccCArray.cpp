/*
 * Two growable arrays of pointers share one record layout (num, max, arr) and the same allocation
 * helpers. ccArray holds CCObjects, retaining each one it stores and releasing it on removal.
 * ccCArray holds raw pointers that it neither retains nor frees. Capacity starts at one slot or
 * more, doubles up to kMaxArrayCapacity and can shrink back to the element count. Functions
 * without a resize step expect the caller to have made room and to pass valid indexes.
 */
#include "support/data_support/ccCArray.h"

#include "platform/CCCommon.h"

#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

template <typename T>
T* allocateSlots(unsigned int count)
{
    // calloc zero-fills, so unused slots read as null.
    T* slots = static_cast<T*>(calloc(count, sizeof(T)));
    if (!slots)
    {
        CCLog("ccArray: can not allocate %u slots", count);
    }
    return slots;
}

// Moves the slots into an allocation of newCount; false, slots untouched, when that fails.
template <typename T>
bool resizeSlots(T*& slots, unsigned int oldCount, unsigned int newCount)
{
    T* resized = allocateSlots<T>(newCount);
    if (!resized)
    {
        return false;
    }
    // Copies only as many slots as both sizes hold; when shrinking, the dropped slots lie past
    // num.
    memcpy(resized, slots, sizeof(T) * (oldCount < newCount ? oldCount : newCount));
    free(slots);
    slots = resized;
    return true;
}

template <typename Record, typename T>
Record* newRecord(unsigned int capacity)
{
    if (capacity == 0)
    {
        // A zero request still gets one slot, so doubling always has something to double.
        capacity = 1;
    }
    if (capacity > kMaxArrayCapacity)
    {
        CCLog("ccArray: a capacity of %u is above the limit of %u", capacity, kMaxArrayCapacity);
        return nullptr;
    }
    T* slots = allocateSlots<T>(capacity);
    // The record is allocated only once the slots exist; if it fails, the slots are freed as well.
    Record* arr = slots ? static_cast<Record*>(malloc(sizeof(Record))) : nullptr;
    if (!arr)
    {
        free(slots);
        return nullptr;
    }
    arr->num = 0;
    arr->max = capacity;
    arr->arr = slots;
    return arr;
}

// Doubles the capacity, stopping at the limit.
template <typename Record>
bool growRecord(Record* arr)
{
    if (arr->max >= kMaxArrayCapacity)
    {
        CCLog("ccArray: can not grow past the limit of %u slots", kMaxArrayCapacity);
        return false;
    }
    // For example, max 6 becomes 12, while a max past half the limit jumps straight to the limit.
    const unsigned int newMax = arr->max <= kMaxArrayCapacity / 2 ? arr->max * 2 : kMaxArrayCapacity;
    if (!resizeSlots(arr->arr, arr->max, newMax))
    {
        return false;
    }
    arr->max = newMax;
    return true;
}

}

ccArray* ccArrayNew(unsigned int capacity)
{
    return newRecord<ccArray, CCObject*>(capacity);
}

void ccArrayFree(ccArray*& arr)
{
    if (!arr)
    {
        return;
    }
    // Every object is released before the storage is freed, and the caller's pointer is then set
    // to null through the reference.
    ccArrayRemoveAllObjects(arr);
    free(arr->arr);
    free(arr);
    arr = nullptr;
}

bool ccArrayDoubleCapacity(ccArray* arr)
{
    return growRecord(arr);
}

bool ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra)
{
    // Summed in 64 bits, so a large extra cannot wrap past the limit check. Example: max 4, num 4,
    // extra 5 gives needed 9, and the array grows to 8, then 16.
    const unsigned long long needed = static_cast<unsigned long long>(arr->num) + extra;
    if (needed > kMaxArrayCapacity)
    {
        CCLog("ccArray: %llu slots are above the limit of %u", needed, kMaxArrayCapacity);
        return false;
    }
    while (arr->max < needed)
    {
        if (!growRecord(arr))
        {
            return false;
        }
    }
    return true;
}

void ccArrayShrink(ccArray* arr)
{
    // Nothing to do when no slot is spare, or when an empty array already has its minimum single
    // slot.
    if (arr->max <= arr->num || (arr->num == 0 && arr->max == 1))
    {
        return;
    }
    // An empty array keeps one slot, matching the minimum newRecord allocates.
    unsigned int newSize = arr->num ? arr->num : 1;
    if (resizeSlots(arr->arr, arr->max, newSize))
    {
        arr->max = newSize;
    }
}

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object)
{
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        // Compares pointer identity, and the first match wins.
        if (arr->arr[i] == object)
        {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

unsigned int ccArrayGetIndexOfObjectNear(ccArray* arr, CCObject* object, unsigned int likelyIndex)
{
    // Tries the hinted index first, then falls back to a linear scan from the start.
    return likelyIndex < arr->num && arr->arr[likelyIndex] == object ? likelyIndex : ccArrayGetIndexOfObject(arr, object);
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object)
{
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

void ccArrayAppendObject(ccArray* arr, CCObject* object)
{
    // No capacity check is made here: the caller must have made room, as the WithResize form does.
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

bool ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object)
{
    if (!ccArrayEnsureExtraCapacity(arr, 1))
    {
        return false;
    }
    ccArrayAppendObject(arr, object);
    return true;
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

bool ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr)
{
    if (!ccArrayEnsureExtraCapacity(arr, plusArr->num))
    {
        return false;
    }
    ccArrayAppendArray(arr, plusArr);
    return true;
}

bool ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    if (!ccArrayEnsureExtraCapacity(arr, 1))
    {
        return false;
    }
    // index must be at most num; an index equal to num appends, with nothing to shift.
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(CCObject*) * remaining);
    }
    object->retain();
    arr->arr[index] = object;
    arr->num++;
    return true;
}

void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2)
{
    // Reference counts are untouched, since both objects stay in the array.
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
    // With bReleaseObj false, the caller takes over the array's reference.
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
    // The last element fills the gap, so order is lost but nothing is shifted.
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
    // The live num is rechecked each round, so the loop stays within minusArr when removals shrink
    // it, as they do when it is arr itself.
    for (unsigned int i = 0; i < count && i < minusArr->num; ++i)
    {
        ccArrayRemoveObject(arr, minusArr->arr[i]);
    }
}

ccCArray* ccCArrayNew(unsigned int capacity)
{
    return newRecord<ccCArray, void*>(capacity);
}

void ccCArrayFree(ccCArray* arr)
{
    if (!arr)
    {
        return;
    }
    // Values are not owned, so resetting the count is all the cleanup there is.
    ccCArrayRemoveAllValues(arr);
    free(arr->arr);
    free(arr);
}

void ccCArrayRemoveAllValues(ccCArray* arr)
{
    // Stored pointers are left in place and are neither freed nor cleared.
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

bool ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    // A failed growth may still leave the last slot free.
    if (arr->num + 1 >= arr->max && !growRecord(arr) && arr->num >= arr->max)
    {
        return false;
    }
    // For example, with max 4 and num 3 the array grows to 8 before the insert. index must be at
    // most num.
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }
    arr->arr[index] = value;
    arr->num++;
    return true;
}

bool ccCArrayAppendValue(ccCArray* arr, void* value)
{
    // Full only when the growth after the last append failed.
    if (arr->num >= arr->max && !growRecord(arr))
    {
        return false;
    }
    arr->arr[arr->num] = value;
    arr->num++;
    // A free slot remains after an append whenever the record can grow.
    if (arr->num >= arr->max)
    {
        growRecord(arr);
    }
    return true;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    // Later values shift down one slot, so the order is kept.
    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        memmove(&arr->arr[index], &arr->arr[index + 1], sizeof(void*) * remaining);
    }
}

void ccCArrayRemoveValue(ccCArray* arr, void* value)
{
    // Only the first match is removed.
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
