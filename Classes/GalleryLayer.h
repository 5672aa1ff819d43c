#ifndef TALVOK_GALLERYLAYER_H
#define TALVOK_GALLERYLAYER_H

// A horizontal picker that pages a scroll view of its own one item at a time under the
// finger: items are scaled and faded by their distance from the current one, and snap to
// it with a short scale animation when the finger lifts. Children added to the layer are
// its items.

#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace lantern {
class CCArray;
}

class GalleryLayer : public lantern::CCLayer
{
public:
    GalleryLayer();
    ~GalleryLayer() override;

    static GalleryLayer* create();
    bool init() override;

    // Values of 0 or less are refused: the page index divides by the width.
    void setWidth(int width);
    int getShowIdx() const { return m_showIdx; }
    void updateScrollView();
    void scrollToIdx(int index);
    const lantern::CCPoint& getTouchBeganPoint() const { return m_touchBeganPoint; }
    lantern::extension::CCScrollView* getScrollView() const { return m_scrollView; }
    lantern::CCArray* getItems() const { return m_items; }

    void setContentSize(const lantern::CCSize& size) override;
    void addChild(lantern::CCNode* child) override;
    void addChild(lantern::CCNode* child, int zOrder) override;
    void addChild(lantern::CCNode* child, int zOrder, int tag) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchCancelled(lantern::CCTouch* touch, lantern::CCEvent* event) override;

private:
    void adjustScrollView(float dx);
    void runAnim();
    // The indexes shown around the current item, clipped to the items.
    int firstShown() const;
    int lastShown() const;
    float offsetX() const;

    lantern::extension::CCScrollView* m_scrollView = nullptr;
    lantern::CCPoint m_lastTouchPoint;
    lantern::CCPoint m_touchBeganPoint;
    int m_showIdx = 0;
    float m_baseScale = 0.5f;
    float m_pageStartX = 0;
    lantern::CCArray* m_items = nullptr;
    int m_width = 60;
    int m_sideCount = 4;
};

#endif
