#ifndef LANTERN_LAUNCHERPLATFORM_H
#define LANTERN_LAUNCHERPLATFORM_H

// The launcher's stand-in for the platform layer: it fills the two Platform_CallBack slots
// that start-up reads, the resource folder (the Documents root) and the locale; the other
// slots stay empty.

class LauncherPlatform
{
public:
    static void fill();
};

#endif
