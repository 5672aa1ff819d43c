#ifndef LANTERN_EXT_CCARRAYFOROBJECTSORTING_H
#define LANTERN_EXT_CCARRAYFOROBJECTSORTING_H

// An array of sortable objects kept in ascending object id, searched linearly: the table
// view's shown and freed cells. Every element must be a CCSortableObject.

#include "GUI/CCScrollView/CCSortableObject.h"
#include "cocoa/CCArray.h"

NS_CC_EXT_BEGIN

class CC_DLL CCArrayForObjectSorting : public CCArray
{
public:
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    static CCArrayForObjectSorting* create();

    void insertSortedObject(CCSortableObject* object);
    // Removes the element at the object's place when it carries the object's id.
    void removeSortedObject(CCSortableObject* object);
    // Moves the object to the place its new id sorts to.
    void setObjectID_ofSortedObject(unsigned int tag, CCSortableObject* object);
    CCSortableObject* objectWithObjectID(unsigned int tag);
    // The first place whose id equals the object's, or where previous id <= object id <
    // element id; the count when there is none; the invalid index for null.
    unsigned int indexOfSortedObject(CCSortableObject* object);

    // The element at a place as a sortable object (null when it is none).
    CCSortableObject* sortableAt(unsigned int index);
};

NS_CC_EXT_END

#endif
