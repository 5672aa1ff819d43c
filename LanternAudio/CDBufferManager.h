#ifndef LANTERN_AUDIO_CDBUFFERMANAGER_H
#define LANTERN_AUDIO_CDBUFFERMANAGER_H

// Maps effect files to the sound engine's buffer ids; ids of released files are reused,
// last released first.

#include <map>
#include <string>
#include <vector>

namespace LanternAudio {

class CDSoundEngine;

class CDBufferManager
{
public:
    // The engine is not owned and must outlive the manager.
    explicit CDBufferManager(CDSoundEngine* soundEngine) : soundEngine(soundEngine) {}

    // The file's buffer id, loading it when create is true; -1 when absent or not loadable.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    CDSoundEngine* soundEngine;
    std::map<std::string, int> loadedBuffers;
    std::vector<int> freedBuffers;
    int nextBufferId = 0;
};

}

#endif
