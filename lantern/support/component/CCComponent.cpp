/*
 * A component whose hooks do nothing, so subclasses override only what they need.
 */
#include "support/component/CCComponent.h"

NS_CC_BEGIN

CCComponent::CCComponent()
    : m_pOwner(nullptr)
{
}

CCComponent::~CCComponent()
{
}

CCComponent* CCComponent::create()
{
    CCComponent* pRet = new CCComponent();
    // On a failed init the object is deleted; otherwise the caller gets it autoreleased.
    if (!pRet->init())
    {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool CCComponent::init()
{
    return true;
}

void CCComponent::onEnter()
{
}

void CCComponent::onExit()
{
}

void CCComponent::update(float delta)
{
    CC_UNUSED_PARAM(delta);
}

void CCComponent::setName(const char* pName)
{
    m_strName = pName ? pName : "";
}

NS_CC_END
