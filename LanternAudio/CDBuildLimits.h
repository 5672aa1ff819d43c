#ifndef LANTERN_AUDIO_CDBUILDLIMITS_H
#define LANTERN_AUDIO_CDBUILDLIMITS_H

// How many times smaller than the client's a build's sound limits are: the fuzz build sets it
// to how much slower it decodes, so an input at a limit costs it what one costs the client.
#ifndef LANTERN_SOUND_LIMIT_DIVISOR
#define LANTERN_SOUND_LIMIT_DIVISOR 1
#endif

#endif
