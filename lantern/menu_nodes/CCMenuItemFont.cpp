/*
 * Keeps a process-wide default font name and size, which each item copies when it is initialised,
 * so later changes to the defaults leave existing items unchanged. The per-item setters store a
 * new name or size and rebuild the TTF label with its current text through recreateLabel.
 */
#include "menu_nodes/CCMenuItemFont.h"

#include "label_nodes/CCLabelTTF.h"

NS_CC_BEGIN

namespace {

unsigned int s_defaultFontSize = 32;
std::string& defaultFontName()
{
    // A function-local static is built on first use, so the name exists even when this is called
    // during another file's static initialisation.
    static std::string name = "Marker Felt";
    return name;
}

}

void CCMenuItemFont::setFontSize(unsigned int s)
{
    s_defaultFontSize = s;
}

unsigned int CCMenuItemFont::fontSize()
{
    return s_defaultFontSize;
}

void CCMenuItemFont::setFontName(const char* name)
{
    defaultFontName() = name ? name : "";
}

const char* CCMenuItemFont::fontName()
{
    return defaultFontName().c_str();
}

CCMenuItemFont::CCMenuItemFont()
    : m_uFontSize(0)
{
}

CCMenuItemFont::~CCMenuItemFont() = default;

CCMenuItemFont* CCMenuItemFont::create(const char* value)
{
    return create(value, nullptr, nullptr);
}

CCMenuItemFont* CCMenuItemFont::create(const char* value, CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemFont* item = new CCMenuItemFont();
    if (!item->initWithString(value, target, selector))
    {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool CCMenuItemFont::initWithString(const char* value, CCObject* target, SEL_MenuHandler selector)
{
    m_strFontName = defaultFontName();
    m_uFontSize = s_defaultFontSize;
    CCLabelTTF* label = CCLabelTTF::create(value, m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    if (!label)
    {
        return false;
    }
    return initWithLabel(label, target, selector);
}

void CCMenuItemFont::recreateLabel()
{
    // A label that is not a CCLabelTTF gives no text, so the rebuilt label is empty.
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(m_pLabel);
    CCLabelTTF* rebuilt = CCLabelTTF::create(label ? label->getString() : "", m_strFontName.c_str(),
                                             static_cast<float>(m_uFontSize));
    // If the rebuild fails the old label stays, though the new name or size is already stored.
    if (rebuilt)
    {
        setLabel(rebuilt);
    }
}

void CCMenuItemFont::setFontSizeObj(unsigned int s)
{
    m_uFontSize = s;
    recreateLabel();
}

unsigned int CCMenuItemFont::fontSizeObj()
{
    return m_uFontSize;
}

void CCMenuItemFont::setFontNameObj(const char* name)
{
    m_strFontName = name ? name : "";
    recreateLabel();
}

const char* CCMenuItemFont::fontNameObj()
{
    return m_strFontName.c_str();
}

NS_CC_END
