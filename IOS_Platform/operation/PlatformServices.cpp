/*
 * Keeps one process-wide set of service pointers. Each pointer starts at a base object held here,
 * or at the resource update singleton. The accessors dereference whatever is installed, and reset
 * points every one back.
 */
#include "PlatformServices.h"

#include "DownLoadManager.h"
#include "GameEngineHost.h"
#include "PlatformScreens.h"
#include "ResourceUpdater.h"
#include "StatisticsDelegate.h"

namespace {

struct Installed
{
    PlatformScreens baseScreens;
    GameEngineHost baseEngine;
    PlatformScreens* screens = &baseScreens;
    // None: the facade the property list names.
    StatisticsDelegate* statistics = nullptr;
    ResourceUpdater* updater = DownLoadManager::shared();
    GameEngineHost* engine = &baseEngine;
};

Installed& installed()
{
    static Installed s_installed;
    return s_installed;
}

}

PlatformScreens& PlatformServices::screens() { return *installed().screens; }
StatisticsDelegate& PlatformServices::statistics()
{
    // Resolved on each call, in this order: an installed facade, then the one the property list
    // names, then a base that ignores every event. The result is therefore never null.
    if (StatisticsDelegate* statistics = installed().statistics)
    {
        return *statistics;
    }
    if (StatisticsDelegate* named = StatisticsDelegate::GetNowDelegate())
    {
        return *named;
    }
    // Reports to no facade are dropped.
    static StatisticsDelegate s_dropping;
    return s_dropping;
}
ResourceUpdater& PlatformServices::updater() { return *installed().updater; }
GameEngineHost& PlatformServices::engine() { return *installed().engine; }

void PlatformServices::install(PlatformScreens* screens, StatisticsDelegate* statistics, ResourceUpdater* updater,
                               GameEngineHost* engine)
{
    Installed& current = installed();
    current.screens = screens ? screens : current.screens;
    current.statistics = statistics ? statistics : current.statistics;
    current.updater = updater ? updater : current.updater;
    current.engine = engine ? engine : current.engine;
}

void PlatformServices::reset()
{
    Installed& current = installed();
    // A fresh base screens object clears its login-form flag. The engine base is not replaced. The
    // updater singleton is reset before the pointer is set back to it.
    current.baseScreens = PlatformScreens();
    DownLoadManager::shared()->reset();
    current.screens = &current.baseScreens;
    current.statistics = nullptr;
    current.updater = DownLoadManager::shared();
    current.engine = &current.baseEngine;
}
