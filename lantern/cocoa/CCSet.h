#ifndef LANTERN_CCSET_H
#define LANTERN_CCSET_H

// A retaining collection of distinct objects, walked in address order (not insertion order).
// It never holds null: adding null does nothing.

#include <set>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

typedef std::set<CCObject*>::iterator CCSetIterator;
typedef std::set<CCObject*>::const_iterator CCSetConstIterator;

class CC_DLL CCSet : public CCObject
{
public:
    CCSet();
    // The same members, each retained once more.
    CCSet(const CCSet& rSetObject);
    CCSet& operator=(const CCSet&) = delete;
    ~CCSet() override;

    // New sets with one reference owned by the caller (not autoreleased).
    CCSet* copy();
    CCSet* mutableCopy();

    int count() const;
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject) const;
    // The member with the lowest address; null when empty.
    CCObject* anyObject() const;

    CCSetIterator begin();
    CCSetIterator end();
    CCSetConstIterator begin() const;
    CCSetConstIterator end() const;

    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    std::set<CCObject*> m_set;
};

NS_CC_END

#endif
