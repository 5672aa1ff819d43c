#ifndef LANTERN_CCMENUITEMATLASFONT_H
#define LANTERN_CCMENUITEMATLASFONT_H

// A label item over a char-map label.

#include "menu_nodes/CCMenuItemLabel.h"

NS_CC_BEGIN

class CC_DLL CCMenuItemAtlasFont : public CCMenuItemLabel
{
public:
    // Null when the char-map label can not be made.
    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startCharMap);
    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startCharMap, CCObject* target, SEL_MenuHandler selector);
    bool initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, CCObject* target, SEL_MenuHandler selector);
};

NS_CC_END

#endif
