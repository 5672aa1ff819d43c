/*
 * Holds an item's selected and enabled flags, its native target and selector, and its script tap
 * handler id. A menu calls selected and unselected while it tracks a touch, and activate when the
 * touch ends. When the item is enabled, activate calls the selector on the target and then passes
 * the item to the script engine if a script type is set.
 */
#include "menu_nodes/CCMenuItem.h"

#include "script_support/CCScriptEngineManager.h"
#include "support/CCPointExtension.h"
#include "script_support/CCScriptEngineProtocol.h"

NS_CC_BEGIN

CCMenuItem::CCMenuItem()
    : m_bSelected(false)
    , m_bEnabled(false)
    , m_pListener(nullptr)
    , m_pfnSelector(nullptr)
    , m_nScriptTapHandler(0)
{
}

CCMenuItem::~CCMenuItem()
{
    // Hands any registered handler id back to the script engine.
    unregisterScriptTapHandler();
}

CCMenuItem* CCMenuItem::create()
{
    return create(nullptr, nullptr);
}

CCMenuItem* CCMenuItem::create(CCObject* rec, SEL_MenuHandler selector)
{
    CCMenuItem* item = new CCMenuItem();
    // initWithTarget returns true on every path, so its result needs no check.
    item->initWithTarget(rec, selector);
    item->autorelease();
    return item;
}

bool CCMenuItem::initWithTarget(CCObject* rec, SEL_MenuHandler selector)
{
    setAnchorPoint(ccp(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void CCMenuItem::selected()
{
    m_bSelected = true;
}

void CCMenuItem::unselected()
{
    m_bSelected = false;
}

void CCMenuItem::registerScriptTapHandler(int nHandler)
{
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void CCMenuItem::unregisterScriptTapHandler()
{
    if (!m_nScriptTapHandler)
    {
        return;
    }
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->removeScriptHandler(m_nScriptTapHandler);
    }
    // Cleared even when there is no script engine, so 0 stands for no handler from here on.
    m_nScriptTapHandler = 0;
}

void CCMenuItem::activate()
{
    if (!m_bEnabled)
    {
        return;
    }
    if (m_pListener && m_pfnSelector)
    {
        (m_pListener->*m_pfnSelector)(this);
    }
    if (m_eScriptType != kScriptTypeNone)
    {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        {
            engine->executeMenuItemEvent(this);
        }
    }
}

void CCMenuItem::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

bool CCMenuItem::isEnabled()
{
    return m_bEnabled;
}

bool CCMenuItem::isSelected()
{
    return m_bSelected;
}

CCRect CCMenuItem::rect()
{
    // Bottom-left corner is the position minus the anchor's share of the size: position (100, 50),
    // size 40 by 20 and anchor (0.5, 0.5) give (80, 40, 40, 20). Scale is not applied.
    return CCRectMake(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                      m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                      m_obContentSize.height);
}

void CCMenuItem::setTarget(CCObject* rec, SEL_MenuHandler selector)
{
    m_pListener = rec;
    m_pfnSelector = selector;
}

NS_CC_END
