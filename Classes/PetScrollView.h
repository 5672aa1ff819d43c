#ifndef TALVOK_PETSCROLLVIEW_H
#define TALVOK_PETSCROLLVIEW_H

// A horizontal carousel: a scroll view laid out by its PetScrollViewDelegate, whose fling
// decelerates and then snaps to the item nearest the centre, and which plays a sound when
// a drag starts. The view holds its delegate.

#include <string>

#include "GUI/CCScrollView/CCScrollView.h"

class PetScrollViewDelegate;

class PetScrollView : public lantern::extension::CCScrollView
{
public:
    ~PetScrollView() override;

    static PetScrollView* create();

    void setScrollViewChildren();
    // The item settled in the centre, counted from 1 (0 before any).
    int getShowIdx();
    void scrollToIdx(int index);
    // Adds the delegate's node face to the node; null is ignored.
    void setDelegateParent(lantern::CCNode* parent);
    // Null is ignored.
    void setSoundPath(const char* path);
    std::string GetSoudPath() const { return m_soundPath; }
    const lantern::CCPoint& getTouchBeganPoint() const { return m_touchBeganPoint; }

    PetScrollViewDelegate* getPetDelegate() const { return m_petDelegate; }
    // How far the container moves each frame while a fling decelerates.
    const lantern::CCPoint& getScrollStep() const { return m_tScrollDistance; }

    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;

private:
    void deaccelerateTest(float dt);
    void settle();

    lantern::CCPoint m_touchBeganPoint;
    std::string m_soundPath;
    bool m_soundPlayed = false;
    PetScrollViewDelegate* m_petDelegate = nullptr;
};

#endif
