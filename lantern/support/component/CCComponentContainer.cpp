/*
 * Keeps a node's components in a dictionary keyed by name, created on the first add. add sets the
 * owner, stores the component and calls onEnter. remove and removeAll call onExit, clear the owner
 * and drop the dictionary's reference. visit forwards the frame delta to every component still
 * attached. The owner pointer on each component marks it as attached, so a component can sit in
 * only one container at a time.
 */
#include "support/component/CCComponentContainer.h"

#include <vector>

#include "base_nodes/CCNode.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "support/component/CCComponent.h"

NS_CC_BEGIN

CCComponentContainer::CCComponentContainer(CCNode* pNode)
    : m_pComponents(nullptr)
    , m_pOwner(pNode)
{
}

CCComponentContainer::~CCComponentContainer()
{
    // Releases the dictionary and, with it, its references; onExit is not called here.
    CC_SAFE_RELEASE(m_pComponents);
}

CCComponent* CCComponentContainer::get(const char* pName) const
{
    if (!pName || !m_pComponents)
    {
        return nullptr;
    }
    // Entries that are not components give null.
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(pName));
}

bool CCComponentContainer::add(CCComponent* pCom)
{
    if (!pCom)
    {
        CCLog("CCComponentContainer: can not add a null component");
        return false;
    }
    // A set owner marks a component as attached to some container.
    if (pCom->getOwner())
    {
        CCLog("CCComponentContainer: component \"%s\" is already attached to a node", pCom->getName());
        return false;
    }
    if (!m_pComponents)
    {
        m_pComponents = CCDictionary::create();
        m_pComponents->retain();
        // Schedules the owner's update, through which the components are updated each frame.
        m_pOwner->scheduleUpdate();
    }
    // Checked by name, so a duplicate leaves the existing component in place.
    if (get(pCom->getName()))
    {
        return false;
    }
    // The owner is set before onEnter, so the hook can reach its node.
    pCom->setOwner(m_pOwner);
    m_pComponents->setObject(pCom, pCom->getName());
    pCom->onEnter();
    return true;
}

void CCComponentContainer::detach(CCComponent* pCom)
{
    // onExit runs while the owner is still set, so the hook can still reach its node.
    pCom->onExit();
    pCom->setOwner(nullptr);
}

bool CCComponentContainer::remove(const char* pName)
{
    CCComponent* pCom = get(pName);
    if (!pCom)
    {
        return false;
    }
    // Kept alive until the dictionary has let it go.
    pCom->retain();
    detach(pCom);
    m_pComponents->removeObjectForKey(pName);
    pCom->release();
    return true;
}

void CCComponentContainer::removeAll()
{
    if (!m_pComponents)
    {
        return;
    }
    // Takes the first element each round instead of iterating, since each removal changes the
    // dictionary.
    while (CCDictElement* pElement = m_pComponents->firstElement())
    {
        CCObject* pObject = pElement->getObject();
        // Retained so that removal from the dictionary cannot destroy the object before it is
        // detached.
        pObject->retain();
        m_pComponents->removeObjectForKey(pElement->getStrKey());
        if (CCComponent* pCom = dynamic_cast<CCComponent*>(pObject))
        {
            detach(pCom);
        }
        pObject->release();
    }
    // The owner's script update handler runs through the same update entry: keep both.
    if (m_pOwner->getUpdateScriptHandler() == 0)
    {
        m_pOwner->unscheduleUpdate();
    }
}

void CCComponentContainer::visit(float fDelta)
{
    if (isEmpty())
    {
        return;
    }
    // A component's update may add or remove components: walk a retained snapshot and
    // skip those detached meanwhile.
    std::vector<CCComponent*> snapshot;
    snapshot.reserve(m_pComponents->count());
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(m_pComponents, pElement)
    {
        if (CCComponent* pCom = dynamic_cast<CCComponent*>(pElement->getObject()))
        {
            // Retained so that a component removed by an earlier update stays valid until its turn
            // comes.
            pCom->retain();
            snapshot.push_back(pCom);
        }
    }
    for (CCComponent* pCom : snapshot)
    {
        if (pCom->getOwner() == m_pOwner)
        {
            pCom->update(fDelta);
        }
        pCom->release();
    }
}

bool CCComponentContainer::isEmpty() const
{
    return !m_pComponents || m_pComponents->count() == 0;
}

NS_CC_END
