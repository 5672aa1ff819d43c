#ifndef LANTERN_LUASCROLLVIEWDELEGATE_H
#define LANTERN_LUASCROLLVIEWDELEGATE_H

// A scroll view's delegate on behalf of scripts: each scroll and zoom calls the view's Lua
// handler of that kind with one argument, the empty string.

#include "GUI/CCScrollView/CCScrollViewDelegate.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class LuaScrollViewDelegate : public CCObject, public extension::CCScrollViewDelegate
{
public:
    void scrollViewDidScroll(extension::CCScrollView* view) override;
    void scrollViewDidZoom(extension::CCScrollView* view) override;
};

NS_CC_END

#endif
