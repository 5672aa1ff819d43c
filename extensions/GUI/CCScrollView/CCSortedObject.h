/*
 * Stores one unsigned id, 0 unless given, read and replaced through CCSortableObject; as a
 * CCObject it can sit in the arrays whose elements it is compared with.
 */
#ifndef LANTERN_EXT_CCSORTEDOBJECT_H
#define LANTERN_EXT_CCSORTEDOBJECT_H

// A bare object id: the search key of a CCArrayForObjectSorting.

#include "GUI/CCScrollView/CCSortableObject.h"
#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CC_DLL CCSortedObject : public CCObject, public CCSortableObject
{
public:
    explicit CCSortedObject(unsigned int objectID = 0) : m_uObjectID(objectID) {}

    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID;
};

NS_CC_EXT_END

#endif
