#ifndef LANTERN_CLIENTLAUNCHER_H
#define LANTERN_CLIENTLAUNCHER_H

// Starts the client: it sets the bundle and Documents folders and the locale, makes the GL
// view (headless or in a window) and runs the frame loop, then saves the last frame when
// asked and takes the engine down. A bundle whose Info.plist names a "Platform_Type" goes
// through the platform layer, which signs the player in and then runs the engine (frames
// count from launch; its exit ends the loop); any other bundle runs the engine at once.

#include <functional>
#include <memory>
#include <string>

#include "ClientOptions.h"

namespace lantern {
class GLSurface;
}

class ClientLauncher
{
public:
    static constexpr int kExitOk = 0;
    // No bundle, no GL, an exception, a screenshot that could not be written.
    static constexpr int kExitStartupFailure = 1;
    static constexpr int kExitUsage = 2;

    explicit ClientLauncher(const ClientOptions& options);

    // The process's exit code. A failure writes one line to standard error.
    int run();

    // The body's exit code; an exception that escapes it is written to standard error as
    // "exception: ..." and ends it as a start-up failure, never as a normal end.
    static int runCatchingExceptions(const std::function<int()>& body);

private:
    bool prepareFolders();
    // Info.plist names a platform delegate: the platform layer signs the player in first.
    bool startsThroughPlatform() const;
    std::unique_ptr<lantern::GLSurface> makeSurface();
    int fail(const std::string& message);

    ClientOptions m_options;
    std::string m_bundle;
    std::string m_documents;
};

#endif
