#ifndef TALVOK_GAMESOUND_H
#define TALVOK_GAMESOUND_H

// The one place the game's widgets play a sound effect from: once, not looping, through
// the audio facade. Tests put a recorder in its place.

#include <functional>
#include <string>

void playGameEffect(const std::string& path);

// Replaces the audio facade as the player; an empty function puts the facade back.
void setGameEffectPlayer(std::function<void(const std::string&)> player);

#endif
