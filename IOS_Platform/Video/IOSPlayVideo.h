#ifndef TALVOK_IOSPLAYVIDEO_H
#define TALVOK_IOSPLAYVIDEO_H

// The entry to the intro movie: each call plays the named bundle movie with a controller
// of its own, which lives as long as the movie's window. Main thread.

#include <string>

class IOSVideoController;

class IOSPlayVideo
{
public:
    static void playVideoForIOS(const char* name);
    // The controller of the movie shown last, while its window is up; else null.
    static const IOSVideoController* current();
    // Lets go of every controller (tests).
    static void purge();
};

#endif
