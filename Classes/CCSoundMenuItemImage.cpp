/*
 * Image menu item that, after the base item's activation, plays a button sound picked by its
 * integer id, trying the .wav, .mp3 and .ogg files of that id in order.
 */
#include "CCSoundMenuItemImage.h"

#include <cstdio>

#include "GameSound.h"
#include "platform/CCFileUtils.h"

USING_NS_CC;

CCSoundMenuItemImage* CCSoundMenuItemImage::create()
{
    CCSoundMenuItemImage* item = new CCSoundMenuItemImage();
    if (!item->init())
    {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

std::string CCSoundMenuItemImage::soundPath() const
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    char path[64];
    for (const char* extension : {".wav", ".mp3", ".ogg"})
    {
        // The 14-character prefix, an int of at most 11 characters and a 4-character extension
        // stay well under the 64-byte buffer.
        snprintf(path, sizeof(path), "res/sound/btn/%d%s", m_soundId, extension);
        if (files->isFileExist(files->fullPathForFilename(path)))
        {
            return path;
        }
    }
    return path;
}

void CCSoundMenuItemImage::activate()
{
    CCMenuItemImage::activate();
    if (m_soundId >= 0)
    {
        playGameEffect(soundPath());
    }
}
