/*
 * Implements the engine's ordered array as a wrapper over one ccArray record held in data. The
 * create functions build an array, run an init that swaps in a fresh record of the wanted
 * capacity, and hand the result to the autorelease pool. Most index and object operations first
 * pass isValidIndex or isValidObject, which log and refuse bad input. They then call the matching
 * ccArray routine on data.
 */
#include "cocoa/CCArray.h"

#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCNestedCopy.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <cstdarg>
#include <cstdlib>

NS_CC_BEGIN

CCArray::CCArray()
    : data(ccArrayNew(1))
{
}

CCArray::~CCArray()
{
    ccArrayFree(data);
}

CCArray* CCArray::create()
{
    CCArray* pArray = new CCArray();
    pArray->init();
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::create(CCObject* pObject, ...)
{
    // The array is made before the null check; when the first object is null it is left to the
    // autorelease pool and null is returned.
    CCArray* pArray = create();
    if (!pObject)
    {
        return nullptr;
    }
    va_list args;
    va_start(args, pObject);
    // Reads arguments until the first null, so the list must end with a null pointer; create(a, b,
    // nullptr) holds a then b.
    for (CCObject* i = pObject; i; i = va_arg(args, CCObject*))
    {
        pArray->addObject(i);
    }
    va_end(args);
    return pArray;
}

CCArray* CCArray::createWithObject(CCObject* pObject)
{
    CCArray* pArray = new CCArray();
    pArray->initWithObject(pObject);
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* pArray = new CCArray();
    // A failed init releases the only reference, so the half-made array is destroyed rather than
    // kept.
    if (!pArray->initWithCapacity(capacity))
    {
        pArray->release();
        return nullptr;
    }
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    if (!otherArray)
    {
        CCLog("CCArray::createWithArray: null array");
        return nullptr;
    }
    // The copy comes back with one reference held here; autorelease hands it to the pool, matching
    // the other create functions.
    CCObject* pCopy = otherArray->copy();
    pCopy->autorelease();
    return static_cast<CCArray*>(pCopy);
}

CCArray* CCArray::createWithContentsOfFile(const char* pFileName)
{
    // The thread-safe variant returns an owned reference that is given to the pool only here; a
    // null result passes through untouched.
    CCArray* pArray = createWithContentsOfFileThreadSafe(pFileName);
    if (pArray)
    {
        pArray->autorelease();
    }
    return pArray;
}

CCArray* CCArray::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    if (!pFileName)
    {
        CCLog("CCArray::createWithContentsOfFile: null file name");
        // A null name still yields an empty, caller-owned array rather than null.
        CCArray* pArray = new CCArray();
        pArray->init();
        return pArray;
    }
    return CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(pFileName);
}

bool CCArray::resetData(unsigned int capacity)
{
    // The new record is made before the old is freed, so on failure data still points at the old
    // record and false is returned.
    ccArray* fresh = ccArrayNew(capacity);
    if (!fresh)
    {
        return false;
    }
    ccArrayFree(data);
    data = fresh;
    return true;
}

bool CCArray::init()
{
    return resetData(1);
}

bool CCArray::initWithObject(CCObject* pObject)
{
    if (!resetData(1))
    {
        return false;
    }
    // A null object is logged and refused by addObject; the array stays empty and true is still
    // returned.
    addObject(pObject);
    return true;
}

bool CCArray::initWithObjects(CCObject* pObject, ...)
{
    // A null first object fails before the record is touched.
    if (!pObject)
    {
        return false;
    }
    if (!resetData(1))
    {
        return false;
    }
    va_list args;
    va_start(args, pObject);
    for (CCObject* i = pObject; i; i = va_arg(args, CCObject*))
    {
        addObject(i);
    }
    va_end(args);
    return true;
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    return resetData(capacity);
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    // Sized to the other array's count so the copied objects fit the new record; a null other
    // array gives capacity 1 and no objects.
    if (!resetData(otherArray ? otherArray->count() : 1))
    {
        return false;
    }
    addObjectsFromArray(otherArray);
    return true;
}

// Both checkers name the operation and the bad value in the log, so a refused call can be traced
// from the log alone.
bool CCArray::isValidIndex(unsigned int index, const char* operation) const
{
    if (index < data->num)
    {
        return true;
    }
    CCLog("CCArray::%s: index %u out of range (count %u)", operation, index, data->num);
    return false;
}

bool CCArray::isValidObject(CCObject* object, const char* operation) const
{
    if (object)
    {
        return true;
    }
    CCLog("CCArray::%s: null object refused", operation);
    return false;
}

unsigned int CCArray::count() const
{
    return data->num;
}

unsigned int CCArray::capacity() const
{
    return data->max;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    return ccArrayGetIndexOfObject(data, object);
}

CCObject* CCArray::objectAtIndex(unsigned int index)
{
    if (!isValidIndex(index, "objectAtIndex"))
    {
        return nullptr;
    }
    return data->arr[index];
}

CCObject* CCArray::lastObject()
{
    // On empty, num - 1 would wrap to the largest unsigned value, so null is returned first.
    if (data->num == 0)
    {
        return nullptr;
    }
    return data->arr[data->num - 1];
}

CCObject* CCArray::randomObject()
{
    if (data->num == 0)
    {
        return nullptr;
    }
    // Multiplying by 1/2^31 maps rand() into [0, 1], and float rounding can turn a value just
    // below 2^31 into exactly 1, which is folded back to 0.
    float r = static_cast<float>(rand()) * (1.0f / 2147483648.0f);
    if (r == 1.0f)
    {
        r = 0.0f;
    }
    // Example: count 4 and r 0.6 give 2.4, truncated to index 2.
    unsigned int index = static_cast<unsigned int>(static_cast<int>(data->num * r));
    // rand() is at most RAND_MAX, but float rounding could still land on count.
    if (index >= data->num)
    {
        index = data->num - 1;
    }
    return data->arr[index];
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccArrayContainsObject(data, object);
}

bool CCArray::isEqualToArray(CCArray* pOtherArray)
{
    if (!pOtherArray)
    {
        return false;
    }
    for (unsigned int i = 0; i < data->num; ++i)
    {
        // A shorter other array cannot hold an equal object at i.
        if (i >= pOtherArray->data->num)
        {
            return false;
        }
        // Elements are compared by their own isEqual, not by pointer.
        if (!data->arr[i]->isEqual(pOtherArray->data->arr[i]))
        {
            return false;
        }
    }
    return true;
}

void CCArray::addObject(CCObject* object)
{
    if (!isValidObject(object, "addObject"))
    {
        return;
    }
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (!otherArray)
    {
        return;
    }
    ccArrayAppendArrayWithResize(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    if (!isValidObject(object, "insertObject"))
    {
        return;
    }
    // index may equal count, which appends; only larger indexes are refused, unlike isValidIndex,
    // which requires index < count.
    if (index > data->num)
    {
        CCLog("CCArray::insertObject: index %u out of range (count %u)", index, data->num);
        return;
    }
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    // An empty array is logged and left alone; this also keeps num - 1 from wrapping.
    if (data->num == 0)
    {
        CCLog("CCArray::removeLastObject: the array is empty");
        return;
    }
    ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    // Passed straight to ccArrayRemoveObject, with no logging for a null or absent object.
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    if (!isValidIndex(index, "removeObjectAtIndex"))
    {
        return;
    }
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    if (!otherArray)
    {
        return;
    }
    ccArrayRemoveArray(data, otherArray->data);
}

void CCArray::removeAllObjects()
{
    ccArrayRemoveAllObjects(data);
}

void CCArray::fastRemoveObject(CCObject* object)
{
    ccArrayFastRemoveObject(data, object);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    if (!isValidIndex(index, "fastRemoveObjectAtIndex"))
    {
        return;
    }
    ccArrayFastRemoveObjectAtIndex(data, index);
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    // Both objects must be found; if either is missing, nothing moves.
    unsigned int index1 = ccArrayGetIndexOfObject(data, object1);
    if (index1 == CC_INVALID_INDEX)
    {
        return;
    }
    unsigned int index2 = ccArrayGetIndexOfObject(data, object2);
    if (index2 == CC_INVALID_INDEX)
    {
        return;
    }
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    // The || stops at the first failure, so when both indexes are bad only the first is logged.
    if (!isValidIndex(index1, "exchangeObjectAtIndex") || !isValidIndex(index2, "exchangeObjectAtIndex"))
    {
        return;
    }
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject)
{
    CC_UNUSED_PARAM(bReleaseObject);
    if (!isValidObject(pObject, "replaceObjectAtIndex") || !isValidIndex(uIndex, "replaceObjectAtIndex"))
    {
        return;
    }
    // The new object is inserted first, and the old one, now shifted to uIndex + 1, is removed
    // only when the insert reports success; [a, b, c] with x at 1 goes through [a, x, b, c] to [a,
    // x, c].
    if (ccArrayInsertObjectAtIndex(data, pObject, uIndex))
    {
        ccArrayRemoveObjectAtIndex(data, uIndex + 1);
    }
}

void CCArray::reverseObjects()
{
    // Fewer than two objects are already in reverse order.
    if (data->num < 2)
    {
        return;
    }
    // Swaps pairs from both ends toward the middle; for count 5, half is 2, swapping 0 with 4 and
    // 1 with 3 and leaving 2 in place.
    unsigned int half = static_cast<unsigned int>(data->num * 0.5f);
    unsigned int last = data->num - 1;
    for (unsigned int i = 0; i < half; ++i)
    {
        ccArraySwapObjectsAtIndexes(data, i, last - i);
    }
}

void CCArray::reduceMemoryFootprint()
{
    ccArrayShrink(data);
}

CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    // Kept in scope until return, so every CCNestedCopy::copyOf call below runs while it exists.
    const CCNestedCopy level;
    CCArray* pArray = new CCArray();
    // The capacity is the source count, at least 1, so the record is sized for every element up
    // front.
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);
    for (unsigned int i = 0; i < data->num; ++i)
    {
        CCObject* pCopy = CCNestedCopy::copyOf(data->arr[i]);
        // An element of a class that cannot be copied is shared rather than dropped,
        // so the copy keeps the original's length and order.
        if (!pCopy)
        {
            pArray->addObject(data->arr[i]);
            continue;
        }
        pArray->addObject(pCopy);
        // The copy arrives with its own reference, which is dropped once the new array holds it,
        // so the array's hold is what keeps it alive.
        pCopy->release();
    }
    return pArray;
}

void CCArray::acceptVisitor(CCDataVisitor& visitor)
{
    // The visitor's CCArray overload is chosen by the static type of this.
    visitor.visit(this);
}

NS_CC_END
