/*
 * Plays a sound effect through a replaceable function: when one is set it receives the path,
 * otherwise the shared audio engine plays the path once, not looping.
 */
#include "GameSound.h"

#include "LanternAudio/SimpleAudioEngine.h"

namespace {

std::function<void(const std::string&)>& effectPlayer()
{
    // A function-local static, so the player exists before first use wherever it is called from;
    // it starts empty, which selects the engine.
    static std::function<void(const std::string&)> player;
    return player;
}

}

void playGameEffect(const std::string& path)
{
    if (effectPlayer())
    {
        effectPlayer()(path);
        return;
    }
    LanternAudio::SimpleAudioEngine::sharedEngine()->playEffect(path.c_str(), false);
}

void setGameEffectPlayer(std::function<void(const std::string&)> player)
{
    effectPlayer() = std::move(player);
}
