#ifndef TALVOK_NATIVEPLATFORM_DELEGATE_H
#define TALVOK_NATIVEPLATFORM_DELEGATE_H

// What the application shell and the platform layer call to create and drive the engine:
// the GL view, the run, and the life-cycle notices. Notices that arrive when no director
// runs (before the run or after the end) change nothing.

#include <memory>

namespace lantern {
class EAGLView;
class GLSurface;
}

class NativePlatform_Delegate
{
public:
    // The engine's GL view over the surface (headless or a window), taking multiple touches.
    static std::unique_ptr<lantern::EAGLView> GetView(std::unique_ptr<lantern::GLSurface> surface);
    // Runs the shared application: its launch, then the display link.
    static int run();
    static void pause();
    static void resume();
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void purgeCachedData();
    static void SetRootViewTouchEnable(bool enable);
};

#endif
