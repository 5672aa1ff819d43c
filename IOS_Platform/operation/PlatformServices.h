#ifndef TALVOK_PLATFORMSERVICES_H
#define TALVOK_PLATFORMSERVICES_H

// Where the platform layer finds the screens, the statistics facade, the updater and the
// engine host in use. Each starts as its logging base, the statistics as the facade the
// property list names, the updater as the resource update itself; the launcher and tests
// install their own (not owned, kept until replaced or reset). Installing is for the main
// thread; statistics() answers any thread.

class GameEngineHost;
class PlatformScreens;
class ResourceUpdater;
class StatisticsDelegate;

class PlatformServices
{
public:
    static PlatformScreens& screens();
    static StatisticsDelegate& statistics();
    static ResourceUpdater& updater();
    static GameEngineHost& engine();

    // A null argument keeps what is installed.
    static void install(PlatformScreens* screens, StatisticsDelegate* statistics, ResourceUpdater* updater,
                        GameEngineHost* engine);
    // Back to the logging bases and the resource update, in their first state (an update
    // still running is cancelled and waited for).
    static void reset();
};

#endif
