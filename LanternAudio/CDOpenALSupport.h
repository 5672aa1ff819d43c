#ifndef LANTERN_AUDIO_CDOPENALSUPPORT_H
#define LANTERN_AUDIO_CDOPENALSUPPORT_H

// Decoders of whole audio files into PCM for OpenAL buffers. A WAV file keeps its 8 or 16
// bits; any other file libsndfile reads becomes 16-bit, float data saturating at full scale.
// Files open through CDSoundFile, whose header checks refuse what would cost the decoders
// dear. Each returns a new[] buffer that the caller frees with delete[], or null after one
// log line saying why.

#include <AL/al.h>

#include <string>

#include "LanternAudio/CDBuildLimits.h"

namespace LanternAudio {

// The largest decoded effect: a header may claim any length.
const ALsizei kMaxDecodedBytes = 32 * 1024 * 1024 / LANTERN_SOUND_LIMIT_DIVISOR;

// A path without extension, or ending in ".wav" (any case), goes to the WAV loader.
char* CDGetOpenALAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                           ALsizei* outSampleRate);
char* CDloadWaveAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate);
char* CDloadCafAudioData(const std::string& path, ALsizei* outDataSize, ALenum* outDataFormat,
                         ALsizei* outSampleRate);

}

#endif
