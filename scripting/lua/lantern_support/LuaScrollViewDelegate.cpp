/*
 * Forwards a scroll view's scroll and zoom callbacks to the Lua handler that the view registered
 * for that kind, through the current script engine.
 */
#include "LuaScrollViewDelegate.h"

#include "GUI/CCScrollView/CCScrollView.h"
#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

namespace {

void callKind(extension::CCScrollView* view, int kind)
{
    if (!view)
    {
        return;
    }
    const int nHandler = view->getScriptHandler(kind);
    // Zero means no handler of that kind, and then nothing is called, as for a null view or no
    // engine.
    if (!nHandler)
    {
        return;
    }
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->executeEvent(nHandler, "");
    }
}

}

void LuaScrollViewDelegate::scrollViewDidScroll(extension::CCScrollView* view)
{
    callKind(view, extension::kScrollViewScroll);
}

void LuaScrollViewDelegate::scrollViewDidZoom(extension::CCScrollView* view)
{
    callKind(view, extension::kScrollViewZoom);
}

NS_CC_END
