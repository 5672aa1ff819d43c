#ifndef LANTERN_AUDIO_CDUTILITIES_H
#define LANTERN_AUDIO_CDUTILITIES_H

// Path help for the audio loaders: a relative path names a file of the application bundle,
// and a sound file is opened only when it is a regular one.

#include <sndfile.h>

#include <string>

namespace LanternAudio {

class CDUtilities
{
public:
    // An absolute path unchanged; otherwise the bundle's file of that relative path when it
    // exists, else the path as given.
    static std::string fullPathFromRelativePath(const std::string& path);
    // The sound file at the path, open for reading (sf_close closes it); null with why in
    // error. A script names the file: a FIFO would hold the open for ever and a device would
    // never end, so only a regular file is opened and libsndfile reads that descriptor.
    static SNDFILE* openSoundFile(const std::string& path, SF_INFO* info, std::string* error);
};

}

#endif
