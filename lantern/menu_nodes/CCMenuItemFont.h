#ifndef LANTERN_CCMENUITEMFONT_H
#define LANTERN_CCMENUITEMFONT_H

// A label item over a TTF label, in a class-wide default font ("Marker Felt" 32 at start)
// that applies to the items made afterwards.

#include <string>

#include "menu_nodes/CCMenuItemLabel.h"

NS_CC_BEGIN

class CC_DLL CCMenuItemFont : public CCMenuItemLabel
{
public:
    CCMenuItemFont();
    ~CCMenuItemFont() override;

    static void setFontSize(unsigned int s);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    static CCMenuItemFont* create(const char* value);
    static CCMenuItemFont* create(const char* value, CCObject* target, SEL_MenuHandler selector);
    bool initWithString(const char* value, CCObject* target, SEL_MenuHandler selector);

    // The item's own font; the label is rebuilt with the same text at once.
    void setFontSizeObj(unsigned int s);
    unsigned int fontSizeObj();
    void setFontNameObj(const char* name);
    const char* fontNameObj();

protected:
    void recreateLabel();

    unsigned int m_uFontSize;
    std::string m_strFontName;
};

NS_CC_END

#endif
