#ifndef LANTERN_CCOBJECT_H
#define LANTERN_CCOBJECT_H

// The reference-counted base of every engine object: a process-unique id, the id under
// which the Lua host knows it, and retain/release/autorelease ownership.

#include "cocoa/CCCopying.h"

NS_CC_BEGIN

class CCDataVisitor;

class CC_DLL CCObject : public CCCopying
{
public:
    // Process-unique, from 1 upward; never reused.
    unsigned int m_uID;
    // Set by the Lua host when it first pushes the object; non-zero means Lua may refer to it.
    int m_nLuaID;

protected:
    unsigned int m_uReference;
    unsigned int m_uAutoReleaseCount;

public:
    CCObject();
    virtual ~CCObject();
    // A value copy would duplicate the id and the reference count: copies go through copy().
    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

    void release();
    void retain();
    CCObject* autorelease();
    CCObject* copy();
    bool isSingleReference() const;
    unsigned int retainCount() const;
    virtual bool isEqual(const CCObject* pObject);

    virtual void acceptVisitor(CCDataVisitor& visitor);

    virtual void update(float dt) { CC_UNUSED_PARAM(dt); }

    friend class CCAutoreleasePool;
};

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(class CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(class CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) (SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (SEL_MenuHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (SEL_Compare)(&_SELECTOR)

// Points the field at the value, retaining it before releasing the old one, so a value only
// the field held survives being set again. The release comes last: the old value may hold the
// last reference to the field's owner (a node that is its own user object), which it frees.
template <typename T, typename U>
void ccReplaceRetained(T*& field, U* value)
{
    if (field == value)
    {
        return;
    }
    CC_SAFE_RETAIN(value);
    T* old = field;
    field = value;
    CC_SAFE_RELEASE(old);
}

NS_CC_END

#endif
