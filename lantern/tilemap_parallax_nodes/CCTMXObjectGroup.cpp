/*
 * Stores one TMX object group: an offset, a dictionary of properties and an array of object
 * dictionaries, each held from construction until the destructor releases it. Both name lookups
 * return the first match or null. Properties are found by key, and objects by searching in order
 * for a matching "name" entry.
 */
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"

#include <cstring>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

NS_CC_BEGIN

CCTMXObjectGroup::CCTMXObjectGroup()
    : m_tPositionOffset(CCPointZero)
    , m_pProperties(new CCDictionary())
    , m_pObjects(CCArray::create())
{
    // The dictionary comes from new, which already gives the group a reference. create() hands
    // back an autoreleased array, so this retain gives the group the reference that the destructor
    // releases.
    m_pObjects->retain();
}

CCTMXObjectGroup::~CCTMXObjectGroup()
{
    CC_SAFE_RELEASE(m_pObjects);
    CC_SAFE_RELEASE(m_pProperties);
}

void CCTMXObjectGroup::setProperties(CCDictionary* properties)
{
    ccReplaceRetained(m_pProperties, properties);
}

void CCTMXObjectGroup::setObjects(CCArray* objects)
{
    ccReplaceRetained(m_pObjects, objects);
}

CCString* CCTMXObjectGroup::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties)
    {
        return nullptr;
    }
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* objectName)
{
    if (!objectName || !m_pObjects)
    {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pObjects, pObject)
    {
        CCDictionary* object = dynamic_cast<CCDictionary*>(pObject);
        if (!object)
        {
            continue;
        }
        CCString* name = dynamic_cast<CCString*>(object->objectForKey(std::string("name")));
        if (name && strcmp(name->getCString(), objectName) == 0)
        {
            return object;
        }
    }
    return nullptr;
}

NS_CC_END
