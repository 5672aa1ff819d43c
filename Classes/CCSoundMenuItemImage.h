#ifndef TALVOK_CCSOUNDMENUITEMIMAGE_H
#define TALVOK_CCSOUNDMENUITEMIMAGE_H

// An image menu item that plays its button sound, res/sound/btn/<id> as .wav, .mp3 or
// .ogg, when activated. A negative sound id plays nothing.

#include <string>

#include "menu_nodes/CCMenuItemImage.h"

class CCSoundMenuItemImage : public lantern::CCMenuItemImage
{
public:
    static CCSoundMenuItemImage* create();

    void activate() override;

    int getSoundId() const { return m_soundId; }
    void setSoundId(int soundId) { m_soundId = soundId; }
    // The file the sound id names: the first extension found, else the .ogg one.
    std::string soundPath() const;

private:
    int m_soundId = 1;
};

#endif
