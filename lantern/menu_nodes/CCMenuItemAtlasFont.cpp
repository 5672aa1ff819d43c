/*
 * Builds a char-map label from the string, map file, cell size and first character, then hands it
 * to the label item's init along with the target and selector. The factory deletes an item whose
 * init fails and returns null.
 */
#include "menu_nodes/CCMenuItemAtlasFont.h"

#include "label_nodes/CCLabelAtlas.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap)
{
    // No target or selector, so activation reaches only a script handler.
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap, CCObject* target,
                                                 SEL_MenuHandler selector)
{
    CCMenuItemAtlasFont* item = new CCMenuItemAtlasFont();
    if (!item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector))
    {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool CCMenuItemAtlasFont::initWithString(const char* value, const char* charMapFile, int itemWidth,
                                         int itemHeight, char startCharMap, CCObject* target,
                                         SEL_MenuHandler selector)
{
    // Checked before the unsigned casts below, where -1 would become 4294967295.
    if (itemWidth <= 0 || itemHeight <= 0)
    {
        CCLog("CCMenuItemAtlasFont: cells of %d x %d refused", itemWidth, itemHeight);
        return false;
    }
    // The first character goes through unsigned char, so a char above 127 stays in 128 to 255
    // instead of turning negative.
    CCLabelAtlas* label = CCLabelAtlas::create(value, charMapFile, static_cast<unsigned int>(itemWidth),
                                               static_cast<unsigned int>(itemHeight),
                                               static_cast<unsigned char>(startCharMap));
    if (!label)
    {
        return false;
    }
    return initWithLabel(label, target, selector);
}

NS_CC_END
