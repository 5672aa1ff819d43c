/*
 * Hands out sound-engine buffer ids by file path. A loaded path returns its id; a new path takes
 * the most recently freed id, or else the next unused one. Releasing a path unloads its buffer and
 * puts its id on the free list.
 */
#include "LanternAudio/CDBufferManager.h"

#include "LanternAudio/CDSoundBudget.h"
#include "LanternAudio/CDSoundEngine.h"
#include "platform/CCCommon.h"

using lantern::CCLog;

namespace LanternAudio {

int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    const auto found = loadedBuffers.find(filePath);
    if (found != loadedBuffers.end())
    {
        return found->second;
    }
    if (!create)
    {
        return -1;
    }
    // The document playing it spent its sounds' budget: refused unread, its line given.
    if (CDSoundBudget::spent())
    {
        return -1;
    }
    int soundId;
    if (!freedBuffers.empty())
    {
        soundId = freedBuffers.back();
        freedBuffers.pop_back();
        CCLog("LanternAudio::CDBufferManager reusing buffer id %i", soundId);
    }
    else
    {
        soundId = nextBufferId++;
        CCLog("LanternAudio::CDBufferManager generating new buffer id %i", soundId);
    }
    // A failed load puts the id back on the free list, so an unreadable file uses up no id and the
    // next request tries that same id.
    if (!soundEngine->loadBuffer(soundId, filePath))
    {
        freedBuffers.push_back(soundId);
        return -1;
    }
    CCLog("LanternAudio::CDBufferManager buffer loaded %i %s", soundId, filePath.c_str());
    loadedBuffers[filePath] = soundId;
    return soundId;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const auto found = loadedBuffers.find(filePath);
    if (found == loadedBuffers.end())
    {
        return;
    }
    const int soundId = found->second;
    soundEngine->unloadBuffer(soundId);
    loadedBuffers.erase(found);
    freedBuffers.push_back(soundId);
}

}
