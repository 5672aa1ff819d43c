#ifndef LANTERN_AUDIO_CDUTILITIES_H
#define LANTERN_AUDIO_CDUTILITIES_H

// Path help for the audio loaders: a relative path names a file of the application bundle.

#include <string>

namespace LanternAudio {

class CDUtilities
{
public:
    // An absolute path unchanged; otherwise the bundle's file of that relative path when it
    // exists, else the path as given.
    static std::string fullPathFromRelativePath(const std::string& path);
};

}

#endif
