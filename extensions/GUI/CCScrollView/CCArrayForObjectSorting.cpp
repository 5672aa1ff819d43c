/*
 * Keeps sortable objects in ascending id order inside a CCArray, finding places with the linear
 * scan in indexOfSortedObject. Insert, remove, lookup and re-id all start from that scan. Remove
 * and lookup then check that the element found carries the id, because the scan also returns where
 * a missing id would go. Changing an id is a removal followed by a sorted insert.
 */
#include "GUI/CCScrollView/CCArrayForObjectSorting.h"

#include "GUI/CCScrollView/CCSortedObject.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_EXT_BEGIN

CCArrayForObjectSorting* CCArrayForObjectSorting::create()
{
    return createAutoreleased(new CCArrayForObjectSorting(),
                              [](CCArrayForObjectSorting* array) { return array->init(); });
}

CCSortableObject* CCArrayForObjectSorting::sortableAt(unsigned int index)
{
    // Out-of-range places and non-sortable elements both give null, so callers may pass the scan's
    // end index.
    if (index >= count())
    {
        return nullptr;
    }
    return dynamic_cast<CCSortableObject*>(objectAtIndex(index));
}

void CCArrayForObjectSorting::insertSortedObject(CCSortableObject* object)
{
    CCObject* pObject = dynamic_cast<CCObject*>(object);
    // The array holds CCObjects, so an object that is not one is not inserted.
    if (!pObject)
    {
        return;
    }
    insertObject(pObject, indexOfSortedObject(object));
}

void CCArrayForObjectSorting::removeSortedObject(CCSortableObject* object)
{
    if (!object || count() == 0)
    {
        return;
    }
    const unsigned int idx = indexOfSortedObject(object);
    if (idx >= count())
    {
        return;
    }
    CCSortableObject* found = sortableAt(idx);
    // The scan may land on a neighbour with a larger id; only an exact id match is removed.
    if (found && found->getObjectID() == object->getObjectID())
    {
        removeObjectAtIndex(idx);
    }
}

void CCArrayForObjectSorting::setObjectID_ofSortedObject(unsigned int tag, CCSortableObject* object)
{
    CCObject* pObject = dynamic_cast<CCObject*>(object);
    if (!pObject)
    {
        return;
    }
    const unsigned int idx = indexOfSortedObject(object);
    // Only an object found at its own sorted place is moved; otherwise nothing changes.
    if (idx >= count() || sortableAt(idx) != object)
    {
        return;
    }
    // Retained across the removal, which drops the array's reference, so the object survives until
    // it is inserted again.
    pObject->retain();
    removeObjectAtIndex(idx);
    object->setObjectID(tag);
    insertSortedObject(object);
    pObject->release();
}

CCSortableObject* CCArrayForObjectSorting::objectWithObjectID(unsigned int tag)
{
    if (count() == 0)
    {
        return nullptr;
    }
    // A temporary CCSortedObject carries the id, so the same scan can search by id alone.
    CCSortedObject key(tag);
    const unsigned int idx = indexOfSortedObject(&key);
    CCSortableObject* found = sortableAt(idx);
    return found && found->getObjectID() == tag ? found : nullptr;
}

unsigned int CCArrayForObjectSorting::indexOfSortedObject(CCSortableObject* object)
{
    if (!object)
    {
        return kInvalidIndex;
    }
    const unsigned int uOfSortObject = object->getObjectID();
    unsigned int prevObjectID = 0;
    const unsigned int n = count();
    for (unsigned int idx = 0; idx < n; ++idx)
    {
        CCSortableObject* element = sortableAt(idx);
        const unsigned int curObjectID = element ? element->getObjectID() : 0;
        // Example: ids 2, 5, 9 and object id 6. At 2, 6 < 2 fails; at 5, 6 < 5 fails; at 9, 5 <= 6
        // < 9 gives place 2. Id 5 matches at 1, and id 12 passes every element and gives the count
        // 3. An element that is not sortable counts as id 0.
        if (curObjectID == uOfSortObject || (uOfSortObject >= prevObjectID && uOfSortObject < curObjectID))
        {
            return idx;
        }
        prevObjectID = curObjectID;
    }
    return n;
}

NS_CC_EXT_END
