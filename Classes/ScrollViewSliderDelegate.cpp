#include "ScrollViewSliderDelegate.h"

#include <algorithm>

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

const int kTrackTag = 1;
const int kThumbTag = 2;
const float kTrackPadding = 6;

}

ScrollViewSliderDelegate* ScrollViewSliderDelegate::create()
{
    ScrollViewSliderDelegate* delegate = new ScrollViewSliderDelegate();
    if (!delegate->init())
    {
        delete delegate;
        return nullptr;
    }
    delegate->autorelease();
    return delegate;
}

void ScrollViewSliderDelegate::SetSliderNode(CCNode* slider)
{
    if (!slider)
    {
        return;
    }
    removeFromParentAndCleanup(false);
    slider->addChild(this);
}

void ScrollViewSliderDelegate::scrollViewDidScroll(CCScrollView* view)
{
    // The slider is this delegate's parent: a pointer of its own would outlive a slider
    // that is gone, and a reference of its own would keep both alive for good.
    CCNode* slider = getParent();
    if (!view || !slider)
    {
        return;
    }
    CCScale9Sprite* track = dynamic_cast<CCScale9Sprite*>(slider->getChildByTag(kTrackTag));
    CCScale9Sprite* thumb = dynamic_cast<CCScale9Sprite*>(slider->getChildByTag(kThumbTag));
    if (!track || !thumb)
    {
        return;
    }
    const CCSize viewSize = view->getViewSize();
    const CCSize content = view->getContentSize();
    const CCPoint offset = view->getContentOffset();
    const float trackHeight = track->getContentSize().height;
    // Content of no height: the whole track is thumb, and it stays in place.
    const bool empty = !(content.height > 0);
    const float share = empty ? 1.0f : std::min(1.0f, viewSize.height / content.height);
    const float thumbHeight = trackHeight * share;
    thumb->setContentSize(CCSize(thumb->getContentSize().width, thumbHeight));
    const float h = (trackHeight - thumbHeight) / 2;
    const float y = empty ? 0.0f : -(h + (trackHeight + kTrackPadding) * offset.y / content.height);
    thumb->setPosition(CCPoint(offset.x, std::max(-h, std::min(h, y))));
}

void ScrollViewSliderDelegate::scrollViewDidZoom(CCScrollView* view)
{
    (void)view;
}
