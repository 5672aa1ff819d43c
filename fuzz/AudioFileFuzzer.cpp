// Reads the input as a sound effect file the way the sound engine loads one: libsndfile
// opens about a dozen formats by their content, whatever the extension, so the input goes
// through the WAV loader (an ".wav" name) and the loader of every other name (".caf").
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "LanternAudio/CDOpenALSupport.h"

namespace {

void load(const std::string& path)
{
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    char* data = LanternAudio::CDGetOpenALAudioData(path, &size, &format, &rate);
    lantern_fuzz::checkAndFree(reinterpret_cast<unsigned char*>(data), data ? size : 0);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load(lantern_fuzz::writeInput(data, size, ".wav"));
    load(lantern_fuzz::writeInput(data, size, ".caf"));
    return 0;
}
