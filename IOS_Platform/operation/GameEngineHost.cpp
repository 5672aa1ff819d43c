/*
 * The default engine host: run, touch control and exit each write only a log line, and a subclass
 * can override them.
 */
#include "GameEngineHost.h"

#include "platform/CCCommon.h"

void GameEngineHost::run()
{
    lantern::CCLog("platform: game started");
}

void GameEngineHost::setRootViewTouchEnable(bool enable)
{
    lantern::CCLog("platform: game touches %s", enable ? "on" : "off");
}

void GameEngineHost::exitApplication()
{
    lantern::CCLog("platform: application ends");
}
