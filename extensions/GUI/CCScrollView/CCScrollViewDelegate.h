#ifndef LANTERN_EXT_CCSCROLLVIEWDELEGATE_H
#define LANTERN_EXT_CCSCROLLVIEWDELEGATE_H

// Hears every change of a scroll view's content offset and zoom scale.

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

class CCScrollView;

class CC_DLL CCScrollViewDelegate
{
public:
    virtual ~CCScrollViewDelegate() {}
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

NS_CC_EXT_END

#endif
