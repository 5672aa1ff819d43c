#ifndef LANTERN_TEST_LOOPBACKDEVICE_H
#define LANTERN_TEST_LOOPBACKDEVICE_H

// The device the audio cases mix themselves: OpenAL Soft's loopback device, which plays
// nothing until a case renders it, so the sound moves on by exactly the frames rendered
// whatever the machine's load. Mono 16-bit at 44.1 kHz, without the output limiter: what it
// renders is what a listener would have heard.

#include <AL/alc.h>

#include <vector>

namespace lantern_test {

class LoopbackDevice
{
public:
    static const int kRate = 44100;

    // Engines created afterwards open a loopback device, and every context on it (the
    // music players' too) mixes in its format; uninstall gives OpenAL's own back.
    static void install();
    static void uninstall();

    // Mixes the next frames of the device's sound onto the end of heard.
    static void render(ALCdevice* device, int frames, std::vector<short>* heard);
};

}

#endif
