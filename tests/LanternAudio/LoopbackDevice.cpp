/*
 * Points the sound engine's device and context hooks at an OpenAL Soft loopback device and a
 * context in one fixed format, then lets a case pull mixed samples on demand. install must run
 * before an engine opens its device, and uninstall passes null for both hooks.
 */
#include "LoopbackDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include "LanternAudio/CDSoundEngine.h"

namespace lantern_test {

namespace {

ALCdevice* openLoopback(const ALCchar*)
{
    // The requested device name is ignored, and a loopback device is opened in its place.
    return alcLoopbackOpenDeviceSOFT(nullptr);
}

// A loopback device takes its format from each context's attributes, which the engine and
// the players leave to the device.
ALCcontext* createInFormat(ALCdevice* device, const ALCint*)
{
    // The caller's attributes are ignored as well. The list ends in the zero that alcCreateContext
    // needs as its terminator.
    const ALCint attributes[] = {ALC_FREQUENCY,        LoopbackDevice::kRate,
                                 ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 0};
    return alcCreateContext(device, attributes);
}

}

void LoopbackDevice::install()
{
    LanternAudio::CDSoundEngine::setDeviceOpener(openLoopback);
    LanternAudio::CDSoundEngine::setContextCreator(createInFormat);
}

void LoopbackDevice::uninstall()
{
    LanternAudio::CDSoundEngine::setDeviceOpener(nullptr);
    LanternAudio::CDSoundEngine::setContextCreator(nullptr);
}

void LoopbackDevice::render(ALCdevice* device, int frames, std::vector<short>* heard)
{
    const size_t start = heard->size();
    // Grows heard first so the mixer writes straight into its tail. There is one short per frame
    // because the format is mono: 441 frames add 441 samples after those already there.
    heard->resize(start + static_cast<size_t>(frames));
    alcRenderSamplesSOFT(device, heard->data() + start, frames);
}

}
