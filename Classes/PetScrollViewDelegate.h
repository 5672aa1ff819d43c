#ifndef TALVOK_PETSCROLLVIEWDELEGATE_H
#define TALVOK_PETSCROLLVIEWDELEGATE_H

// Lays a scroll view's items out as a carousel: each item's size, place, opacity and depth
// follow its distance from the centre of the view. When a different item settles in the
// centre (the view no longer moving) the scripts' global UpdateSelectPet is called.

#include "GUI/CCScrollView/CCScrollViewDelegate.h"
#include "base_nodes/CCNode.h"

namespace lantern {
class CCArray;
}

class PetScrollViewDelegate : public lantern::extension::CCScrollViewDelegate, public lantern::CCNode
{
public:
    ~PetScrollViewDelegate() override;

    static PetScrollViewDelegate* create();
    bool init() override;

    // Takes the container's children, sorted by tag (equal tags keep their order).
    void setScrollViewChildren(lantern::extension::CCScrollView* view);
    void scrollViewDidScroll(lantern::extension::CCScrollView* view) override;
    void scrollViewDidZoom(lantern::extension::CCScrollView* view) override;
    // The content offset x that centres the item of greatest weight at offset x.
    float getOffset(float x);

    int getSelectedIdx() const { return m_selectedIdx; }
    int getSpacing() const { return m_spacing; }
    lantern::CCArray* getItems() const { return m_items; }

private:
    // Weight of item i at offset x: 1 at the centre, 0 beyond spreadItems places.
    float weightAt(float x, unsigned int i) const;
    unsigned int bestAt(float x) const;

    // No item has been reported yet: the first one that settles always is.
    int m_selectedIdx = -1;
    lantern::CCArray* m_items = nullptr;
    int m_spacing = 300;
    int m_spreadItems = 3;
    float m_scaleFactor = 0.5f;
    float m_pullX = 320.0f;
    float m_liftY = 100.0f;
    float m_baseY = 300.0f;
};

#endif
