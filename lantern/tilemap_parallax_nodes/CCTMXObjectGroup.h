#ifndef LANTERN_CCTMXOBJECTGROUP_H
#define LANTERN_CCTMXOBJECTGROUP_H

// A named group of map objects: each object a dictionary of string values ("name",
// "type", "width", "height", "gid", "x", "y", and "points" for a polygon), with the
// group's own properties and its offset in pixels.

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;
class CCString;

class CC_DLL CCTMXObjectGroup : public CCObject
{
public:
    CCTMXObjectGroup();
    CCTMXObjectGroup(const CCTMXObjectGroup&) = delete;
    CCTMXObjectGroup& operator=(const CCTMXObjectGroup&) = delete;
    ~CCTMXObjectGroup() override;

    virtual const CCPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);
    virtual CCArray* getObjects() { return m_pObjects; }
    virtual void setObjects(CCArray* objects);

    const char* getGroupName() { return m_sGroupName.c_str(); }
    void setGroupName(const char* groupName) { m_sGroupName = groupName ? groupName : ""; }

    // The property value under the name, or null.
    CCString* propertyNamed(const char* propertyName);
    // The first object whose "name" equals the name, or null (also for a null name).
    CCDictionary* objectNamed(const char* objectName);

private:
    CCPoint m_tPositionOffset;
    CCDictionary* m_pProperties;
    CCArray* m_pObjects;
    std::string m_sGroupName;
};

NS_CC_END

#endif
