/*
 * Implements reference counting: an object starts owned by its creator and is deleted when its
 * count reaches 0. On destruction it leaves the autorelease pools and the script host.
 */
#include "cocoa/CCObject.h"

#include "cocoa/CCPoolManager.h"
#include "cocoa/CCDataVisitor.h"
#include "script_support/CCScriptEngineManager.h"
#include "script_support/CCScriptEngineProtocol.h"

NS_CC_BEGIN

namespace {

// Incremented before use, so the first object gets 1.
unsigned int s_uObjectCount = 0;

}

// The count starts at 1, the creator's reference, which a release or autorelease must give up.
CCObject::CCObject()
    : m_uID(++s_uObjectCount)
    , m_nLuaID(0)
    , m_uReference(1)
    , m_uAutoReleaseCount(0)
{
}

CCObject::~CCObject()
{
    // Only an over-release destroys an object that a pool still lists.
    if (m_uAutoReleaseCount > 0)
    {
        CCPoolManager::sharedPoolManager()->removeObject(this);
    }

    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!pEngine)
    {
        return;
    }
    // A Lua engine is told only of objects it has pushed; a JavaScript engine is told of every
    // object.
    if (m_nLuaID || pEngine->getScriptType() == kScriptTypeJavascript)
    {
        pEngine->removeScriptObjectByCCObject(this);
    }
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

void CCObject::release()
{
    --m_uReference;
    if (m_uReference == 0)
    {
        delete this;
    }
}

void CCObject::retain()
{
    ++m_uReference;
}

CCObject* CCObject::autorelease()
{
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool CCObject::isSingleReference() const
{
    return m_uReference == 1;
}

unsigned int CCObject::retainCount() const
{
    return m_uReference;
}

bool CCObject::isEqual(const CCObject* pObject)
{
    // Identity only, unless a subclass overrides it.
    return this == pObject;
}

void CCObject::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visitObject(this);
}

NS_CC_END
